#pragma once

// A single row that shows as many of its items as fit, in order, and gathers the rest behind
// a more button placed right after the last shown item. One item may be pinned: it stays
// visible even when items before it give way.
//
// The row measures every child (the items and the more button) at its implicit size, at
// most the row's width, fits them (`PriorityPlusRules::fit`), places the shown ones and
// reports the hidden indices. The more button is told about a new hidden set one pass later
// (`hidden`, applied when control returns to the event loop), and it is shown only once
// `hidden` agrees in count with what the layout hid, so it never shows stale contents.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <optional>
#include <vector>

namespace brelo::ui {

namespace PriorityPlusRules {

inline constexpr double kSpacing = 8;

struct Fit {
    std::vector<int> shown;   // ascending
    std::vector<int> hidden;  // ascending
    bool operator==(const Fit&) const = default;
};

// The widths of `indices` plus one spacing per gap between them; 0 for none.
double span(const std::vector<double>& widths, const std::vector<int>& indices);
Fit fit(const std::vector<double>& widths, double moreWidth, double maxWidth, std::optional<int> pinnedIndex);

}  // namespace PriorityPlusRules

// The catching-up of the row's applied hidden list with what its layouts report: at most
// three changes for one maximum width, then the last applied list stays until the width
// changes.
class PriorityPlusCatchUp {
public:
    const std::vector<int>& hidden() const { return _hidden; }
    // Records a layout's report; true when a new callback must be scheduled (a list became
    // pending where none was).
    bool report(const std::vector<int>& hidden, double maxWidth);
    // Runs the scheduled callback: true when `hidden` changed to the pending list.
    bool applyPending();

private:
    std::vector<int> _hidden;
    std::optional<std::vector<int>> _pending;
    int _attempts = 0;
    std::optional<double> _lastMaxWidth;
};

class PriorityPlusRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The button that opens the hidden items; kept last, after the items. Reparented into
    // the row when set.
    Q_PROPERTY(QQuickItem* moreButton READ moreButton WRITE setMoreButton NOTIFY moreButtonChanged)
    // Index of the item that stays visible; -1 for none.
    Q_PROPERTY(int pinnedIndex READ pinnedIndex WRITE setPinnedIndex NOTIFY pinnedIndexChanged)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    // The hidden indices the more button is built for (ascending), applied a pass after the
    // layout that found them.
    Q_PROPERTY(QList<int> hidden READ hiddenList NOTIFY hiddenChanged)
    // The width the placed content needs; beyond the row's width the row clips.
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY layoutDone)
    Q_PROPERTY(bool overflowing READ overflowing NOTIFY layoutDone)
    Q_PROPERTY(bool moreShown READ moreShown NOTIFY layoutDone)

public:
    explicit PriorityPlusRow(QQuickItem* parent = nullptr);

    QQuickItem* moreButton() const { return _more; }
    void setMoreButton(QQuickItem* button);
    int pinnedIndex() const { return _pinned; }
    void setPinnedIndex(int index);
    double spacing() const { return PriorityPlusRules::kSpacing; }
    QList<int> hiddenList() const;
    double contentWidth() const { return _contentWidth; }
    bool overflowing() const { return _overflow; }
    bool moreShown() const { return _moreShown; }

    // Lays the row out now (it also does so before each frame after a change).
    Q_INVOKABLE void layoutNow();

Q_SIGNALS:
    void moreButtonChanged();
    void pinnedIndexChanged();
    void hiddenChanged();
    void layoutDone();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    std::vector<QQuickItem*> items() const;
    void watch(QQuickItem* child);
    void applyPending();

    QPointer<QQuickItem> _more;
    int _pinned = -1;
    PriorityPlusCatchUp _catchUp;
    double _contentWidth = 0;
    bool _overflow = false;
    bool _moreShown = false;
    bool _laying = false;
};

}  // namespace brelo::ui
