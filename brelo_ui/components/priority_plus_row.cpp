#include "brelo_ui/components/priority_plus_row.h"

#include <algorithm>
#include <limits>

namespace brelo::ui {

namespace PriorityPlusRules {

double span(const std::vector<double>& widths, const std::vector<int>& indices) {
    if (indices.empty()) return 0;
    double total = kSpacing * static_cast<double>(indices.size() - 1);
    for (int i : indices) total += widths[static_cast<size_t>(i)];
    return total;
}

Fit fit(const std::vector<double>& widths, double moreWidth, double maxWidth, std::optional<int> pinnedIndex) {
    const int count = static_cast<int>(widths.size());
    Fit result;
    std::vector<int> all(widths.size());
    for (int i = 0; i < count; ++i) all[static_cast<size_t>(i)] = i;
    if (span(widths, all) <= maxWidth) {
        result.shown = std::move(all);
        return result;
    }
    const double room = maxWidth - moreWidth - kSpacing;
    std::vector<int> taken;
    for (int i = 0; i < count; ++i) {
        taken.push_back(i);
        if (span(widths, taken) > room) {
            taken.pop_back();
            break;
        }
    }
    if (pinnedIndex && *pinnedIndex >= 0 && *pinnedIndex < count &&
        std::find(taken.begin(), taken.end(), *pinnedIndex) == taken.end()) {
        const auto withPinned = [&] {
            std::vector<int> v = taken;
            v.push_back(*pinnedIndex);
            return v;
        };
        while (!taken.empty() && span(widths, withPinned()) > room) taken.pop_back();
        taken.push_back(*pinnedIndex);
        std::sort(taken.begin(), taken.end());
    }
    result.shown = taken;
    for (int i = 0; i < count; ++i) {
        if (!std::binary_search(taken.begin(), taken.end(), i)) result.hidden.push_back(i);
    }
    return result;
}

}  // namespace PriorityPlusRules

bool PriorityPlusCatchUp::report(const std::vector<int>& hidden, double maxWidth) {
    if (!_lastMaxWidth || *_lastMaxWidth != maxWidth) {
        _lastMaxWidth = maxWidth;
        _attempts = 0;
    }
    if (hidden == _hidden || _attempts > 2) {
        _pending.reset();
        return false;
    }
    const bool schedule = !_pending.has_value();
    _pending = hidden;
    return schedule;
}

bool PriorityPlusCatchUp::applyPending() {
    if (!_pending) return false;
    std::vector<int> next = std::move(*_pending);
    _pending.reset();
    ++_attempts;
    const bool changed = next != _hidden;
    _hidden = std::move(next);
    return changed;
}

PriorityPlusRow::PriorityPlusRow(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, false);
}

void PriorityPlusRow::setMoreButton(QQuickItem* button) {
    if (_more == button) return;
    _more = button;
    if (button) {
        button->setParentItem(this);
        button->setVisible(false);
        watch(button);
    }
    polish();
    Q_EMIT moreButtonChanged();
}

void PriorityPlusRow::setPinnedIndex(int index) {
    if (index < 0) index = -1;
    if (_pinned == index) return;
    _pinned = index;
    polish();
    Q_EMIT pinnedIndexChanged();
}

QList<int> PriorityPlusRow::hiddenList() const {
    return QList<int>(_catchUp.hidden().begin(), _catchUp.hidden().end());
}

std::vector<QQuickItem*> PriorityPlusRow::items() const {
    std::vector<QQuickItem*> result;
    for (QQuickItem* child : childItems()) {
        // A Repeater is a child of the row too: its delegates are the items.
        if (child == _more || child->inherits("QQuickRepeater")) continue;
        result.push_back(child);
    }
    return result;
}

void PriorityPlusRow::watch(QQuickItem* child) {
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void PriorityPlusRow::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemChildAddedChange && value.item) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void PriorityPlusRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) polish();
}

void PriorityPlusRow::updatePolish() { layoutNow(); }

void PriorityPlusRow::layoutNow() {
    if (_laying) return;
    _laying = true;
    const double maxWidth = widthValid() ? width() : std::numeric_limits<double>::infinity();
    const auto measure = [&](QQuickItem* child) {
        child->setSize(QSizeF(std::min(child->implicitWidth(), maxWidth), child->implicitHeight()));
    };
    const std::vector<QQuickItem*> list = items();
    std::vector<double> widths;
    widths.reserve(list.size());
    double rowHeight = 0;
    for (QQuickItem* item : list) {
        measure(item);
        widths.push_back(item->width());
        rowHeight = std::max(rowHeight, item->height());
    }
    double moreWidth = 0;
    if (_more) {
        measure(_more);
        moreWidth = _more->width();
        rowHeight = std::max(rowHeight, _more->height());
    }
    const std::optional<int> pinned = _pinned >= 0 ? std::optional<int>(_pinned) : std::nullopt;
    const PriorityPlusRules::Fit fit = PriorityPlusRules::fit(widths, moreWidth, maxWidth, pinned);

    for (QQuickItem* item : list) item->setVisible(false);
    double x = 0;
    for (int index : fit.shown) {
        QQuickItem* item = list[static_cast<size_t>(index)];
        item->setPosition(QPointF(x, (rowHeight - item->height()) / 2));
        item->setVisible(true);
        x += item->width() + PriorityPlusRules::kSpacing;
    }
    const bool moreShown = _more && !fit.hidden.empty() && _catchUp.hidden().size() == fit.hidden.size();
    if (_more) {
        _more->setPosition(QPointF(x, (rowHeight - _more->height()) / 2));
        _more->setVisible(moreShown);
    }
    const double content = fit.hidden.empty() ? (fit.shown.empty() ? x : x - PriorityPlusRules::kSpacing)
                                              : x + moreWidth;
    setImplicitSize(content, rowHeight);
    _contentWidth = content;
    _overflow = content > (widthValid() ? width() : content);
    _moreShown = moreShown;
    setClip(_overflow);
    _laying = false;
    Q_EMIT layoutDone();
    if (_catchUp.report(fit.hidden, maxWidth)) {
        QMetaObject::invokeMethod(this, &PriorityPlusRow::applyPending, Qt::QueuedConnection);
    }
}

void PriorityPlusRow::applyPending() {
    if (!_catchUp.applyPending()) return;
    Q_EMIT hiddenChanged();
    polish();
}

}  // namespace brelo::ui
