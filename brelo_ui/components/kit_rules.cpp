#include "brelo_ui/components/kit_rules.h"

#include <algorithm>
#include <cmath>

namespace brelo::ui {

namespace {

std::optional<QString> optionalText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

}  // namespace

KpiGridShape kpiGridShape(int cells, double availableWidth, double minCellWidth, double spacing) {
    if (cells <= 0) return {};
    const double room = std::floor((availableWidth + spacing) / (minCellWidth + spacing));
    const int fit = static_cast<int>(std::clamp(room, 1.0, static_cast<double>(cells)));
    // Fewer columns when that evens out the rows: 4 cells with room for 3 give 2 rows of 2.
    const int rowsNeeded = (cells + fit - 1) / fit;
    const int columns = fit >= cells ? cells : (cells + rowsNeeded - 1) / rowsNeeded;
    const int rows = (cells + columns - 1) / columns;
    return {columns, columns == 1 ? availableWidth : minCellWidth, rows};
}

ListPhase listPhase(const ListSnapshot& s) {
    if (s.isLoading) return ListPhase::Loading;
    if (s.hasError) return ListPhase::Error;
    if (!s.hasItems) return ListPhase::Nothing;
    if (!s.isLoadingMore && !s.hasLoadMoreError && s.itemCount == 0) return ListPhase::Empty;
    return ListPhase::Items;
}

ListFooter listFooter(const ListSnapshot& s) {
    if (s.isLoadingMore) return ListFooter::LoadingMore;
    if (s.hasLoadMoreError) return ListFooter::LoadMoreError;
    return ListFooter::None;
}

QString locationLabel(const std::optional<QString>& name) {
    const QString trimmed = name ? name->trimmed() : QString();
    return trimmed.isEmpty() ? QStringLiteral("This location") : trimmed;
}

QString locationScopeEntry(LocationScope scope, int thisCount, int allCount, const std::optional<QString>& name) {
    if (scope == LocationScope::All) return QStringLiteral("All locations (%1)").arg(allCount);
    return QStringLiteral("%1 (%2)").arg(locationLabel(name)).arg(thisCount);
}

QString locationScopeName(LocationScope scope) {
    return scope == LocationScope::All ? QStringLiteral("LocationScope.all") : QStringLiteral("LocationScope.thisLocation");
}

bool isSvgAddress(const std::optional<QString>& address) {
    return address && address->toLower().endsWith(QLatin1String(".svg"));
}

QVariantMap KitRules::kpiGrid(int cells, double width, double minCellWidth, double spacing) const {
    const auto shape = kpiGridShape(cells, width, minCellWidth, spacing);
    return {{QStringLiteral("columns"), shape.columns},
            {QStringLiteral("cellWidth"), shape.cellWidth},
            {QStringLiteral("rows"), shape.rows}};
}

QString KitRules::listPhase(const QVariant& itemCount, bool isLoading, bool hasError, bool isLoadingMore,
                            bool hasLoadMoreError) const {
    const bool hasItems = itemCount.isValid() && !itemCount.isNull();
    const ListSnapshot s{hasItems, hasItems ? itemCount.toInt() : 0, isLoading, hasError, isLoadingMore,
                         hasLoadMoreError};
    switch (brelo::ui::listPhase(s)) {
    case ListPhase::Loading: return QStringLiteral("loading");
    case ListPhase::Error: return QStringLiteral("error");
    case ListPhase::Nothing: return QStringLiteral("nothing");
    case ListPhase::Empty: return QStringLiteral("empty");
    case ListPhase::Items: break;
    }
    return QStringLiteral("items");
}

QString KitRules::listFooter(bool isLoadingMore, bool hasLoadMoreError) const {
    switch (brelo::ui::listFooter({true, 0, false, false, isLoadingMore, hasLoadMoreError})) {
    case ListFooter::LoadingMore: return QStringLiteral("loadingMore");
    case ListFooter::LoadMoreError: return QStringLiteral("loadMoreError");
    case ListFooter::None: break;
    }
    return QStringLiteral("none");
}

QString KitRules::locationLabel(const QVariant& name) const { return brelo::ui::locationLabel(optionalText(name)); }

QString KitRules::locationScopeEntry(const QString& scope, int thisCount, int allCount, const QVariant& name) const {
    return brelo::ui::locationScopeEntry(scope == QLatin1String("all") ? LocationScope::All : LocationScope::ThisLocation,
                                         thisCount, allCount, optionalText(name));
}

bool KitRules::isSvg(const QVariant& address) const { return isSvgAddress(optionalText(address)); }

}  // namespace brelo::ui
