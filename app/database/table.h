#pragma once

#include "app/database/executor.h"
#include "app/database/sql_value.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// The runtime half of the table family. The generated half (one row record, insert/update
// record and table type per table, from the schema description) builds on these pieces.

namespace brelo::db {

enum class ColumnKind { Text, Integer, Real, Boolean };
enum class ClientDefault { None, Ulid, UuidV4, Now };

struct ColumnInfo {
    std::string_view name;   // SQL name
    std::string_view field;  // record field name (lower camel case)
    ColumnKind kind;
    bool nullable;
    bool hasSqlDefault;
    ClientDefault clientDefault;
    bool autoIncrement;
    bool converted;     // converted columns are not checked by the validation
    int minLength = -1;  // length rule of a text column, -1 for none
    int maxLength = -1;
    // The table's single INTEGER key without AUTOINCREMENT: an alias of SQLite's row id, so an
    // insert may leave it out and SQLite assigns the next one.
    bool rowidAlias = false;

    bool requiredOnInsert() const {
        return !nullable && !hasSqlDefault && clientDefault == ClientDefault::None && !autoIncrement &&
               !rowidAlias;
    }
};

struct TableInfo {
    std::string_view name;
    std::string_view rowRecord;   // the row record's type name, as in its text form
    std::string_view companion;   // the insert/update record's type name
    std::span<const ColumnInfo> columns;
    std::vector<std::string_view> primaryKey;
    std::string_view createStatement;
    bool hasRowid;  // SQLite keeps a separate row id (the key is not one integer column)

    const ColumnInfo* column(std::string_view name) const;
};

// An SQL expression written for a column (by code, never from outside input).
struct SqlExpression {
    std::string sql;
    bool operator==(const SqlExpression&) const = default;
};

// One slot of an insert/update record: absent, a value, or an SQL expression.
template <typename T>
class Value {
public:
    Value() = default;
    Value(T value) : _state(State::Present), _value(std::move(value)) {}  // NOLINT: implicit on purpose
    template <typename U>
        requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, Value> &&
                 !std::is_same_v<std::decay_t<U>, T>)
    Value(U&& value) : _state(State::Present), _value(T(std::forward<U>(value))) {}  // NOLINT
    static Value absent() { return Value(); }
    static Value expression(std::string sql) {
        Value out;
        out._state = State::Expression;
        out._expression = SqlExpression{std::move(sql)};
        return out;
    }

    bool present() const { return _state != State::Absent; }
    bool isExpression() const { return _state == State::Expression; }
    const T& value() const { return _value; }
    const SqlExpression& expression() const { return _expression; }

    bool operator==(const Value& other) const {
        if (_state != other._state) return false;
        if (_state == State::Present) return _value == other._value;
        if (_state == State::Expression) return _expression == other._expression;
        return true;
    }

private:
    enum class State { Absent, Present, Expression };
    State _state = State::Absent;
    T _value{};
    SqlExpression _expression;
};

// A column and what is written into it.
struct BoundColumn {
    std::string_view column;
    std::variant<SqlValue, SqlExpression> value;
};
using ColumnMap = std::vector<BoundColumn>;

class InvalidDataException : public std::runtime_error {
public:
    explicit InvalidDataException(const std::string& message) : std::runtime_error(message), _message(message) {}
    const std::string& message() const { return _message; }
    std::string toString() const { return "InvalidDataException: " + _message; }

private:
    std::string _message;
};

struct ValidationFailure {
    std::string_view field;
    std::string message;
    bool operator==(const ValidationFailure&) const = default;
};

// The failures of a record's column map, in column order (empty when it may be written).
std::vector<ValidationFailure> validateIntegrity(const TableInfo& table, const ColumnMap& columns, bool isInserting);
// Throws InvalidDataException listing `failures` for the record whose text form is given.
void throwIfInvalid(const std::vector<ValidationFailure>& failures, const std::string& recordText);

// The record's text form, built only when a validation error needs it.
using RecordText = std::function<std::string()>;

// ---- field traits: how one column's program value is read, written, shown ------------------

namespace fields {

std::string boolText(bool value);

template <ColumnKind Kind>
struct Plain;
template <>
struct Plain<ColumnKind::Text> {
    using Value = std::string;
    static Value read(const SqlValue& v) { return readText(v); }
    static SqlValue write(const Value& v) { return v; }
    static nlohmann::ordered_json json(const Value& v) { return v; }
    static std::string text(const Value& v) { return v; }
};
template <>
struct Plain<ColumnKind::Integer> {
    using Value = std::int64_t;
    static Value read(const SqlValue& v) { return readInteger(v); }
    static SqlValue write(const Value& v) { return v; }
    static nlohmann::ordered_json json(const Value& v) { return v; }
    static std::string text(const Value& v) { return std::to_string(v); }
};
template <>
struct Plain<ColumnKind::Real> {
    using Value = double;
    static Value read(const SqlValue& v) { return readReal(v); }
    static SqlValue write(const Value& v) { return v; }
    static nlohmann::ordered_json json(const Value& v) { return v; }
    static std::string text(const Value& v) { return realText(v); }
};
template <>
struct Plain<ColumnKind::Boolean> {
    using Value = bool;
    static Value read(const SqlValue& v) { return readBoolean(v); }
    static SqlValue write(const Value& v) { return std::int64_t{v ? 1 : 0}; }
    static nlohmann::ordered_json json(const Value& v) { return v; }
    static std::string text(const Value& v) { return boolText(v); }
};

// A column of traits `T`, nullable or not. A converter that maps null itself already has an
// optional value type and is used unchanged; any other one is wrapped.
template <typename T, bool Nullable>
struct Column {
    static constexpr bool wrap = Nullable && !T::mapsNull;
    using type = std::conditional_t<wrap, std::optional<typename T::Value>, typename T::Value>;

    static type read(const SqlValue& v) {
        if constexpr (wrap) {
            if (isNull(v)) return std::nullopt;
            return T::read(v);
        } else {
            return T::read(v);
        }
    }
    static SqlValue write(const type& v) {
        if constexpr (wrap) {
            if (!v) return SqlValue{};
            return T::write(*v);
        } else {
            return T::write(v);
        }
    }
    static nlohmann::ordered_json json(const type& v) {
        if constexpr (wrap) {
            if (!v) return nullptr;
            return T::json(*v);
        } else {
            return T::json(v);
        }
    }
    static std::string text(const type& v) {
        if constexpr (wrap) {
            if (!v) return "null";
            return T::text(*v);
        } else {
            return T::text(v);
        }
    }
};

template <ColumnKind Kind>
struct PlainTraits : Plain<Kind> {
    static constexpr bool mapsNull = false;
};

}  // namespace fields

// Helpers the generated code uses.
namespace detail {

// The value of `column` in `row` under the prefix; throws when a NOT NULL column is null.
const SqlValue& columnValue(const RowView& row, std::string_view prefix, const TableInfo& table,
                            const ColumnInfo& column);

template <typename F>
void addField(ColumnMap& map, const ColumnInfo& column, const typename F::type& value, bool nullToAbsent) {
    SqlValue bound = F::write(value);
    if (nullToAbsent && isNull(bound)) return;
    map.push_back({column.name, std::move(bound)});
}

template <typename F>
void addSlot(ColumnMap& map, std::string_view column, const Value<typename F::type>& slot, bool nullToAbsent) {
    if (!slot.present()) return;
    if (slot.isExpression()) {
        map.push_back({column, slot.expression()});
        return;
    }
    // A slot present with null is written as NULL whatever `nullToAbsent` says.
    (void)nullToAbsent;
    map.push_back({column, F::write(slot.value())});
}

template <typename F>
std::string slotText(const Value<typename F::type>& slot) {
    if (!slot.present()) return "Value.absent()";
    if (slot.isExpression()) return "Value(" + slot.expression().sql + ")";
    return "Value(" + F::text(slot.value()) + ")";
}

}  // namespace detail

// ---- writing and reading ------------------------------------------------------------------

enum class InsertMode { Insert, InsertOrReplace, InsertOrIgnore };

// Inserts a record's present columns, computing client defaults for the absent ones.
// Answers SQLite's row id of the new row.
std::int64_t insertColumns(Executor& executor, const TableInfo& table, const ColumnMap& columns,
                           const RecordText& recordText, InsertMode mode = InsertMode::Insert);
// Inserts, or on a conflict of `target` (the primary key when empty) updates the record's own
// columns; client defaults are never written by the update part.
std::int64_t upsertColumns(Executor& executor, const TableInfo& table, const ColumnMap& columns,
                           const RecordText& recordText, const std::vector<std::string_view>& target = {});
// Updates the rows matching `where` (with its arguments); an empty map runs nothing and
// answers 0. Answers the number of changed rows.
std::int64_t updateColumns(Executor& executor, const TableInfo& table, const ColumnMap& columns,
                           const RecordText& recordText, const std::string& where, const SqlArgs& whereArgs);
std::int64_t deleteWhere(Executor& executor, const TableInfo& table, const std::string& where,
                         const SqlArgs& whereArgs);

template <typename Record>
std::int64_t insert(Executor& executor, const Record& record, InsertMode mode = InsertMode::Insert) {
    return insertColumns(executor, Record::Table::info(), record.toColumns(true), [&record] { return record.toString(); }, mode);
}
template <typename Record>
std::int64_t upsert(Executor& executor, const Record& record, const std::vector<std::string_view>& target = {}) {
    return upsertColumns(executor, Record::Table::info(), record.toColumns(true), [&record] { return record.toString(); }, target);
}
template <typename Record>
std::int64_t update(Executor& executor, const Record& record, const std::string& where, const SqlArgs& args = {}) {
    return updateColumns(executor, Record::Table::info(), record.toColumns(true), [&record] { return record.toString(); }, where, args);
}
template <typename Table>
std::int64_t remove(Executor& executor, const std::string& where, const SqlArgs& args = {}) {
    return deleteWhere(executor, Table::info(), where, args);
}
// The rows of `Table` matching `where` (all rows when empty), read into row records.
template <typename Table>
std::vector<typename Table::Row> select(Executor& executor, const std::string& where = {}, const SqlArgs& args = {},
                                        const std::string& orderBy = {}) {
    const std::string_view name = Table::info().name;
    std::string sql;
    sql.reserve(24 + name.size() + where.size() + orderBy.size());
    sql.append("SELECT * FROM \"").append(name).append("\"");
    if (!where.empty()) sql.append(" WHERE ").append(where);
    if (!orderBy.empty()) sql.append(" ORDER BY ").append(orderBy);
    const Rows rows = executor.runSelect(sql, args);
    std::vector<typename Table::Row> out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(Table::map(RowView(rows, i)));
    return out;
}

}  // namespace brelo::db
