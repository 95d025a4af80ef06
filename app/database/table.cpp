#include "app/database/table.h"

#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>

namespace brelo::db {

const ColumnInfo* TableInfo::column(std::string_view name) const {
    for (const auto& c : columns) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

std::string fields::boolText(bool value) { return value ? "true" : "false"; }

namespace {

// Counts UTF-8 characters (code points), as the length rules are about characters.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

const BoundColumn* find(const ColumnMap& map, std::string_view column) {
    for (const auto& bound : map) {
        if (bound.column == column) return &bound;
    }
    return nullptr;
}

std::string quoted(std::string_view name) { return fmt::format("\"{}\"", name); }

// Appends `name` in double quotes.
void appendQuoted(std::string& out, std::string_view name) {
    out += '"';
    out += name;
    out += '"';
}

}  // namespace

std::vector<ValidationFailure> validateIntegrity(const TableInfo& table, const ColumnMap& columns, bool isInserting) {
    std::vector<ValidationFailure> failures;
    for (const auto& column : table.columns) {
        if (column.converted) continue;
        const BoundColumn* bound = find(columns, column.name);
        if (!bound) {
            if (isInserting && column.requiredOnInsert()) {
                failures.push_back({column.field, "This value was required, but isn't present"});
            }
            continue;
        }
        const auto* value = std::get_if<SqlValue>(&bound->value);
        if (!value) continue;  // an SQL expression is accepted unchecked
        if (isNull(*value)) {
            if (!column.nullable) {
                failures.push_back({column.field,
                                    "This column is not nullable and doesn't have a default value. Null fields thus "
                                    "can't be inserted."});
            }
            continue;
        }
        if (const auto* text = std::get_if<std::string>(value)) {
            const auto length = static_cast<int>(characterCount(*text));
            if (column.minLength >= 0 && length < column.minLength) {
                failures.push_back({column.field, fmt::format("Must at least be {} characters long.", column.minLength)});
            } else if (column.maxLength >= 0 && length > column.maxLength) {
                failures.push_back({column.field, fmt::format("Must at most be {} characters long.", column.maxLength)});
            }
        }
    }
    return failures;
}

namespace {
void throwIfInvalid(const std::vector<ValidationFailure>& failures, const RecordText& recordText) {
    if (!failures.empty()) throwIfInvalid(failures, recordText());
}
}  // namespace

void throwIfInvalid(const std::vector<ValidationFailure>& failures, const std::string& recordText) {
    if (failures.empty()) return;
    std::string message = "Sorry, " + recordText + " cannot be used for that because: \n";
    for (const auto& failure : failures) message += fmt::format("• {}: {}\n", failure.field, failure.message);
    throw InvalidDataException(message);
}

const SqlValue& detail::columnValue(const RowView& row, std::string_view prefix, const TableInfo& table,
                                    const ColumnInfo& column) {
    const SqlValue* value = nullptr;
    // A "SELECT *" of the table, or a join naming each table's columns "prefix.column" in the
    // table's order, is read by position; any other column list by name.
    const auto columns = table.columns;
    const std::less<const ColumnInfo*> before;
    if (!before(&column, columns.data()) && before(&column, columns.data() + columns.size())) {
        const int offset = row.rows().layoutOffset(columns.data(), prefix, columns.size(),
                                                   [&columns](std::size_t i) { return columns[i].name; });
        if (offset >= 0) value = &row.at(static_cast<std::size_t>(offset) + static_cast<std::size_t>(&column - columns.data()));
    }
    if (value) {
    } else if (prefix.empty()) {
        value = &row[column.name];
    } else {
        // "prefix.column", built on the stack: a mapped row asks for every column.
        std::array<char, 128> name{};
        const auto written = fmt::format_to_n(name.data(), name.size(), "{}.{}", prefix, column.name);
        value = written.size <= name.size() ? &row[std::string_view(name.data(), written.size)]
                                            : &row[fmt::format("{}.{}", prefix, column.name)];
    }
    if (!column.nullable && isNull(*value)) {
        throw std::invalid_argument(
            fmt::format("Null or missing value for the non-nullable column {}.{}", table.name, column.name));
    }
    return *value;
}

namespace {

SqlValue clientDefault(ClientDefault kind) {
    switch (kind) {
    case ClientDefault::Ulid: return newUlid();
    case ClientDefault::UuidV4: return newUuidV4();
    case ClientDefault::Now: return systemClock().nowMicros();
    case ClientDefault::None: break;
    }
    return {};
}

// The record's columns plus computed client defaults, in column order (the rowid last).
ColumnMap withClientDefaults(const TableInfo& table, const ColumnMap& columns) {
    ColumnMap out;
    out.reserve(table.columns.size() + 1);
    std::size_t next = 0;  // the record's columns already come in column order
    for (const auto& column : table.columns) {
        const BoundColumn* bound = nullptr;
        if (next < columns.size() && columns[next].column == column.name) {
            bound = &columns[next++];
        } else {
            for (auto& candidate : columns) {
                if (candidate.column == column.name) bound = &candidate;
            }
        }
        if (bound) {
            out.push_back(*bound);
        } else if (column.clientDefault != ClientDefault::None) {
            out.push_back({column.name, clientDefault(column.clientDefault)});
        }
    }
    for (const auto& candidate : columns) {
        if (candidate.column == "rowid") out.push_back(candidate);
    }
    return out;
}

// Appends "?" (binding the value) or the expression's text.
std::string placeholder(BoundColumn& bound, SqlArgs& args) {
    if (auto* value = std::get_if<SqlValue>(&bound.value)) {
        args.push_back(std::move(*value));
        return "?";
    }
    return std::get<SqlExpression>(bound.value).sql;
}

// The columns of the bound arguments, in order, and whether every column was bound.
struct BoundColumns {
    std::vector<std::string_view> names;
    bool all = true;
};

std::string insertSql(const TableInfo& table, ColumnMap& columns, InsertMode mode, SqlArgs& args,
                      BoundColumns& bound) {
    std::string sql;
    std::size_t length = 40 + table.name.size();
    for (const auto& column : columns) {
        length += column.column.size() + 7;
        if (const auto* expression = std::get_if<SqlExpression>(&column.value)) length += expression->sql.size();
    }
    sql.reserve(length);
    sql += mode == InsertMode::InsertOrReplace  ? "INSERT OR REPLACE INTO "
           : mode == InsertMode::InsertOrIgnore ? "INSERT OR IGNORE INTO "
                                                : "INSERT INTO ";
    appendQuoted(sql, table.name);
    if (columns.empty()) return sql + " DEFAULT VALUES";
    args.reserve(args.size() + columns.size());
    bound.names.reserve(columns.size());
    sql += " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ", ";
        appendQuoted(sql, columns[i].column);
    }
    sql += ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ", ";
        if (std::holds_alternative<SqlValue>(columns[i].value)) {
            bound.names.push_back(columns[i].column);
        } else {
            bound.all = false;
        }
        sql += placeholder(columns[i], args);
    }
    sql += ')';
    return sql;
}

}  // namespace

std::int64_t insertColumns(Executor& executor, const TableInfo& table, const ColumnMap& columns,
                           const RecordText& recordText, InsertMode mode) {
    throwIfInvalid(validateIntegrity(table, columns, true), recordText);
    SqlArgs args;
    ColumnMap inserted = withClientDefaults(table, columns);
    BoundColumns bound;
    const std::string sql = insertSql(table, inserted, mode, args, bound);
    const std::int64_t rowId = executor.runWrite({.kind = WriteKind::Insert,
                                                  .table = table.name,
                                                  .sql = sql,
                                                  .args = args,
                                                  .columns = std::move(bound.names),
                                                  .allBound = bound.all,
                                                  .conflict = mode == InsertMode::InsertOrReplace  ? WriteConflict::Replace
                                                              : mode == InsertMode::InsertOrIgnore ? WriteConflict::Ignore
                                                                                                   : WriteConflict::Abort});
    executor.notifyUpdates({{std::string(table.name), UpdateKind::Insert}});
    return rowId;
}

std::int64_t upsertColumns(Executor& executor, const TableInfo& table, const ColumnMap& columns,
                           const RecordText& recordText, const std::vector<std::string_view>& target) {
    throwIfInvalid(validateIntegrity(table, columns, true), recordText);
    ColumnMap inserted = withClientDefaults(table, columns);
    const bool defaultsAdded = inserted.size() != columns.size();
    SqlArgs args;
    BoundColumns bound;
    std::string sql = insertSql(table, inserted, InsertMode::Insert, args, bound);
    const auto& conflictTarget = target.empty() ? table.primaryKey : target;
    std::string conflict;
    for (const auto& key : conflictTarget) {
        if (!conflict.empty()) conflict += ", ";
        conflict += quoted(key);
    }
    sql += " ON CONFLICT(" + conflict + ")";
    if (columns.empty()) {
        sql += " DO NOTHING";
    } else {
        if (defaultsAdded) throwIfInvalid(validateIntegrity(table, columns, false), recordText);
        ColumnMap update = columns;
        std::string set;
        for (auto& bound : update) {
            if (!set.empty()) set += ", ";
            set += quoted(bound.column) + " = " + placeholder(bound, args);
        }
        sql += " DO UPDATE SET " + set;
    }
    // The arguments of the update part follow the inserted ones; only the latter have columns.
    const std::int64_t rowId = executor.runWrite({.kind = WriteKind::Insert,
                                                  .table = table.name,
                                                  .sql = sql,
                                                  .args = args,
                                                  .columns = std::move(bound.names),
                                                  .allBound = bound.all,
                                                  .conflict = columns.empty() ? WriteConflict::Ignore : WriteConflict::Update,
                                                  .conflictTarget = conflictTarget});
    executor.notifyUpdates({{std::string(table.name), UpdateKind::Insert}, {std::string(table.name), UpdateKind::Update}});
    return rowId;
}

std::int64_t updateColumns(Executor& executor, const TableInfo& table, const ColumnMap& columns,
                           const RecordText& recordText, const std::string& where, const SqlArgs& whereArgs) {
    throwIfInvalid(validateIntegrity(table, columns, false), recordText);
    if (columns.empty()) return 0;
    SqlArgs args;
    ColumnMap update = columns;
    std::string set;
    BoundColumns bound;
    for (auto& column : update) {
        if (!set.empty()) set += ", ";
        if (std::holds_alternative<SqlValue>(column.value)) {
            bound.names.push_back(column.column);
        } else {
            bound.all = false;
        }
        set += quoted(column.column) + " = " + placeholder(column, args);
    }
    std::string sql = "UPDATE " + quoted(table.name) + " SET " + set;
    if (!where.empty()) sql += " WHERE " + where;
    args.insert(args.end(), whereArgs.begin(), whereArgs.end());
    const std::int64_t changed = executor.runWrite({.kind = WriteKind::Update,
                                                    .table = table.name,
                                                    .sql = sql,
                                                    .args = args,
                                                    .columns = std::move(bound.names),
                                                    .allBound = bound.all,
                                                    .where = where,
                                                    .whereArgCount = whereArgs.size()});
    executor.notifyUpdates({{std::string(table.name), UpdateKind::Update}});
    return changed;
}

std::int64_t deleteWhere(Executor& executor, const TableInfo& table, const std::string& where,
                         const SqlArgs& whereArgs) {
    std::string sql = "DELETE FROM " + quoted(table.name);
    if (!where.empty()) sql += " WHERE " + where;
    const std::int64_t deleted = executor.runWrite({.kind = WriteKind::Delete,
                                                    .table = table.name,
                                                    .sql = sql,
                                                    .args = whereArgs,
                                                    .where = where,
                                                    .whereArgCount = whereArgs.size()});
    executor.notifyUpdates({{std::string(table.name), UpdateKind::Delete}});
    return deleted;
}

}  // namespace brelo::db
