#include "brelo_ui/components/resizable_panes.h"

#include <algorithm>
#include <cmath>

namespace brelo::ui {

namespace ResizablePaneRules {

double clampFraction(double fraction) { return std::clamp(fraction, kMinFraction, kMaxFraction); }

std::pair<int, int> flexFactors(double fraction) {
    const int first = static_cast<int>(std::lround(fraction * 1000));
    const int second = static_cast<int>(std::lround((1 - fraction) * 1000));
    return {std::max(1, first), std::max(1, second)};
}

std::optional<double> draggedFraction(double fraction, double dx, double width) {
    if (!(width > kHandleThickness)) return std::nullopt;
    return clampFraction(fraction + dx / (width - kHandleThickness));
}

}  // namespace ResizablePaneRules

void ResizablePaneModel::setInitialFraction(double fraction) {
    if (_initialSet) return;
    _initialSet = true;
    _initial = fraction;
    _fraction = ResizablePaneRules::clampFraction(fraction);
    Q_EMIT fractionChanged();
}

void ResizablePaneModel::setAvailableWidth(double width) {
    if (width == _width) return;
    _width = width;
    Q_EMIT availableWidthChanged();
}

void ResizablePaneModel::dragUpdate(double dx) {
    const auto next = ResizablePaneRules::draggedFraction(_fraction, dx, _width);
    if (!next || *next == _fraction) return;
    _fraction = *next;
    Q_EMIT fractionChanged();
}

void ResizablePaneModel::dragEnd() { Q_EMIT committed(_fraction); }

ResizableTwoPaneCubit::ResizableTwoPaneCubit(QObject* parent)
    : QObject(parent), _state(std::make_shared<const ResizableTwoPaneState>()) {}

void ResizableTwoPaneCubit::updateBreakpoints(Breakpoint first, Breakpoint second) {
    _state = std::make_shared<const ResizableTwoPaneState>(_state->copyWith(first, second));
    Q_EMIT stateChanged();
}

bool ResizableTwoPaneCubit::layout(double width, double fraction) {
    if (!(width > 0)) return false;
    const Breakpoint first = BreakpointUtility::matchWidth(width * fraction);
    const Breakpoint second = BreakpointUtility::matchWidth(width * (1 - fraction));
    if (first == _state->first && second == _state->second) return false;
    updateBreakpoints(first, second);
    return true;
}

namespace {
QString resizableBreakpointName(Breakpoint b) {
    const std::string s = toString(b);
    return QString::fromStdString(s.substr(s.find('.') + 1));
}
}  // namespace

QString ResizableTwoPaneCubit::firstBreakpoint() const { return resizableBreakpointName(_state->first); }
QString ResizableTwoPaneCubit::secondBreakpoint() const { return resizableBreakpointName(_state->second); }

}  // namespace brelo::ui
