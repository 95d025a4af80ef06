#include "app/features/order_storage/data/joined_rows.h"

#include <iterator>

namespace brelo::db::daos {

std::string joinedColumns(const TableInfo& table, std::string_view alias) {
    std::string out;
    for (const auto& column : table.columns) {
        if (!out.empty()) out += ", ";
        out.append("\"").append(alias).append("\".\"").append(column.name).append("\"");
    }
    return out;
}

std::shared_ptr<const std::vector<std::string>> columnNamesOf(const TableInfo& table) {
    auto names = std::make_shared<std::vector<std::string>>();
    names->reserve(table.columns.size());
    for (const auto& column : table.columns) names->emplace_back(column.name);
    return names;
}

Rows sliceOfRow(Rows& source, std::size_t row, std::size_t first,
                const std::shared_ptr<const std::vector<std::string>>& names) {
    Rows out;
    out.columns = names;
    auto& values = source.values[row];
    const auto begin = values.begin() + static_cast<std::ptrdiff_t>(first);
    out.values.emplace_back(std::make_move_iterator(begin),
                            std::make_move_iterator(begin + static_cast<std::ptrdiff_t>(names->size())));
    return out;
}

}  // namespace brelo::db::daos
