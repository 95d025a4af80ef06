#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

std::string placeholders(std::size_t count) {
    std::string out;
    out.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ", ";
        out += '?';
    }
    return out;
}

std::string prefixedColumns(const TableInfo& table, std::string_view alias) {
    std::string out;
    for (const auto& column : table.columns) {
        if (!out.empty()) out += ", ";
        out.append("\"").append(alias).append("\".\"").append(column.name).append("\" AS \"");
        out.append(alias).append(".").append(column.name).append("\"");
    }
    return out;
}

void bindAll(SqlArgs& args, const std::vector<std::string>& values) {
    for (const auto& value : values) args.emplace_back(value);
}

void bindAll(SqlArgs& args, const std::vector<std::int64_t>& values) {
    for (const auto value : values) args.emplace_back(value);
}

std::vector<std::optional<std::string>> optionalTexts(const Rows& rows) {
    std::vector<std::optional<std::string>> out;
    out.reserve(rows.size());
    for (const auto& row : rows.values) {
        if (row.empty() || isNull(row[0])) {
            out.emplace_back(std::nullopt);
        } else {
            out.emplace_back(readText(row[0]));
        }
    }
    return out;
}

}  // namespace brelo::db::daos
