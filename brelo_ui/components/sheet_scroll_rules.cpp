#include "brelo_ui/components/sheet_scroll_rules.h"

#include <algorithm>
#include <cmath>

namespace brelo::ui {

void SheetScrollRules::apply(double offset, double minExtent, double maxExtent) {
    if (std::isnan(offset) || std::isnan(minExtent) || std::isnan(maxExtent)) return;
    if (maxExtent - minExtent <= kFitSlack) {
        set(false, false);
        return;
    }
    const double clamped = std::clamp(offset, minExtent, maxExtent);
    set(clamped > minExtent + 0.5, clamped < maxExtent - 0.5);
}

void SheetScrollRules::reset() { set(false, false); }

void SheetScrollRules::set(bool above, bool below) {
    if (above != _above) {
        _above = above;
        Q_EMIT contentAboveChanged();
    }
    if (below != _below) {
        _below = below;
        Q_EMIT contentBelowChanged();
    }
}

void SheetCompletion::complete(const QVariant& result) {
    if (_done) return;
    _done = true;
    _result = result;
    Q_EMIT completed(_result);
}

}  // namespace brelo::ui
