#pragma once

// Rules of the dashboard grid, the paginated list, the location scope toggle and the grid
// tile picture, as QML reads them.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brelo::ui {

struct KpiGridShape {
    int columns = 0;         // 0 for no cells
    double cellWidth = 0;
    int rows = 0;
};

// `cells` laid out in balanced rows: as many columns as fit at `minCellWidth` with `spacing`
// between them (at least 1, at most `cells`), then fewer when that evens out the rows. With
// one column the cell takes the whole width, otherwise exactly `minCellWidth`.
KpiGridShape kpiGridShape(int cells, double availableWidth, double minCellWidth, double spacing);

// What the paginated list shows above its footer, in order of precedence.
enum class ListPhase { Loading, Error, Nothing, Empty, Items };
// What its footer shows.
enum class ListFooter { LoadingMore, LoadMoreError, None };

struct ListSnapshot {
    bool hasItems = false;  // a list of items is given (it may be empty)
    int itemCount = 0;
    bool isLoading = false;
    bool hasError = false;
    bool isLoadingMore = false;
    bool hasLoadMoreError = false;
};

ListPhase listPhase(const ListSnapshot& s);
ListFooter listFooter(const ListSnapshot& s);

enum class LocationScope { ThisLocation, All };

// The given name trimmed, or "This location" when it is absent or blank.
QString locationLabel(const std::optional<QString>& name);
// "<label> (<count>)" for this location, "All locations (<count>)" for all.
QString locationScopeEntry(LocationScope scope, int thisCount, int allCount, const std::optional<QString>& name);
// The member's text form: "LocationScope.thisLocation" or "LocationScope.all".
QString locationScopeName(LocationScope scope);

// Whether a picture's address names an SVG picture (".svg" at its end, in any case).
bool isSvgAddress(const std::optional<QString>& address);

class KitRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit KitRules(QObject* parent = nullptr) : QObject(parent) {}

    // {columns, cellWidth, rows}.
    Q_INVOKABLE QVariantMap kpiGrid(int cells, double width, double minCellWidth, double spacing) const;
    // `itemCount` undefined or null when no list of items is given. Answers "loading",
    // "error", "nothing", "empty" or "items".
    Q_INVOKABLE QString listPhase(const QVariant& itemCount, bool isLoading, bool hasError, bool isLoadingMore,
                                  bool hasLoadMoreError) const;
    // "loadingMore", "loadMoreError" or "none".
    Q_INVOKABLE QString listFooter(bool isLoadingMore, bool hasLoadMoreError) const;
    // `scope` is "thisLocation" or "all"; `name` may be undefined or null.
    Q_INVOKABLE QString locationLabel(const QVariant& name) const;
    Q_INVOKABLE QString locationScopeEntry(const QString& scope, int thisCount, int allCount,
                                           const QVariant& name) const;
    Q_INVOKABLE bool isSvg(const QVariant& address) const;
};

}  // namespace brelo::ui
