#pragma once

#include "app/database/sql_value.h"
#include "app/database/table.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading the rows of several tables out of one joined result by position: each table's
// columns are selected in the table's own column order, so its slice of a result row maps into
// its row record without a look-up by prefixed name per column.

namespace brelo::db::daos {

// "alias"."c1", "alias"."c2", … in the table's column order.
std::string joinedColumns(const TableInfo& table, std::string_view alias);

// The column names of `table`, in order, shared by every slice of it.
std::shared_ptr<const std::vector<std::string>> columnNamesOf(const TableInfo& table);

// The values [first, first + names.size()) of result row `row`, moved out of `source` into a
// one-row result named by `names`: `Table::map(RowView(slice, 0))` reads it.
Rows sliceOfRow(Rows& source, std::size_t row, std::size_t first,
                const std::shared_ptr<const std::vector<std::string>>& names);

// The row record of `Table` from its columns at `first` of result row `row`, which are moved
// out of `source`; none when its first column (the key) is NULL, as for a left join that
// found nothing.
template <typename Table>
std::optional<typename Table::Row> joinedRow(Rows& source, std::size_t row, std::size_t first) {
    if (isNull(source.values[row][first])) return std::nullopt;
    static const auto names = columnNamesOf(Table::info());
    const Rows slice = sliceOfRow(source, row, first, names);
    return Table::map(RowView(slice, 0));
}

}  // namespace brelo::db::daos
