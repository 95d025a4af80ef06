#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brelo::db {

// One value as SQLite stores it. The schema has no BLOB columns, so none is modelled.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using SqlArgs = std::vector<SqlValue>;

inline bool isNull(const SqlValue& value) { return std::holds_alternative<std::monostate>(value); }

// The value's text form in log lines and record texts: texts unquoted, null as "null",
// reals as "1.0" / "2.5".
std::string sqlValueText(const SqlValue& value);
// "[a, b, null]".
std::string sqlArgsText(const SqlArgs& args);
std::string realText(double value);

// Raised for every SQLite failure; `code` is SQLite's extended result code.
class SqliteException : public std::runtime_error {
public:
    SqliteException(int code, const std::string& message) : std::runtime_error(message), _code(code) {}
    int code() const { return _code; }

private:
    int _code;
};

// The one empty column list, shared by every `Rows` that has no columns yet.
const std::shared_ptr<const std::vector<std::string>>& noColumns();

// The first position of each column name of one column list.
struct ColumnPositions;

// The rows of a select: the column names once, then one value list per row.
struct Rows {
    std::shared_ptr<const std::vector<std::string>> columns = noColumns();
    std::vector<std::vector<SqlValue>> values;

    std::size_t size() const { return values.size(); }
    bool empty() const { return values.empty(); }
    // The index of the first column named `name`, or -1.
    int columnIndex(std::string_view name) const;
    // The same, trying `hint` first: a record is read in column order, so the column asked
    // for is most often the one after the last found.
    int columnIndex(std::string_view name, std::size_t hint) const;

    // Whether the columns are, in order, exactly the `count` names `nameAt(i)` gives: then a
    // record is read by position. The answer is kept for `layout` (a table's column list)
    // until the rows get another column list.
    template <typename NameAt>
    bool matchesLayout(const void* layout, std::size_t count, NameAt&& nameAt) const {
        if (_layout == layout && _layoutColumns == columns.get()) return _layoutMatches;
        bool matches = columns->size() == count;
        for (std::size_t i = 0; matches && i < count; ++i) matches = (*columns)[i] == nameAt(i);
        _layout = layout;
        _layoutColumns = columns.get();
        _layoutMatches = matches;
        return matches;
    }

private:
    // Built on the first lookup by name (mapping a record asks for every column of every row).
    mutable std::shared_ptr<const ColumnPositions> _positions;
    mutable const void* _layout = nullptr;
    mutable const void* _layoutColumns = nullptr;
    mutable bool _layoutMatches = false;
};

// One row of a result, looked up by column name; a missing column reads as null.
class RowView {
public:
    RowView(const Rows& rows, std::size_t row) : _rows(&rows), _row(row) {}
    const SqlValue& operator[](std::string_view column) const;
    const SqlValue& at(std::size_t index) const { return _rows->values[_row][index]; }
    const Rows& rows() const { return *_rows; }

private:
    const Rows* _rows;
    std::size_t _row;
    mutable std::size_t _next = 0;  // where the next lookup by name starts
};

// Reading by column kind, as rows are mapped into records.
std::string readText(const SqlValue& value);
std::int64_t readInteger(const SqlValue& value);
double readReal(const SqlValue& value);
bool readBoolean(const SqlValue& value);

}  // namespace brelo::db
