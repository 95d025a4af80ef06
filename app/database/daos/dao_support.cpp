#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

std::string requiredText(const RowView& row, std::string_view column) {
    const SqlValue& value = row[column];
    if (isNull(value)) throw std::invalid_argument("Null value for the required column " + std::string(column));
    return readText(value);
}

std::int64_t requiredInteger(const RowView& row, std::string_view column) {
    const SqlValue& value = row[column];
    if (isNull(value)) throw std::invalid_argument("Null value for the required column " + std::string(column));
    return readInteger(value);
}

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
