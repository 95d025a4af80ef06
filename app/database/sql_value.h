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

    // Where the `count` names `nameAt(i)` stand, in order, under `prefix` ("prefix.name",
    // or the bare name without a prefix): the position of the first, or -1 when they do not
    // stand together in that order (without a prefix they must come first). A
    // record is then read by position. The answer is kept for `layout` (a table's column
    // list) and the prefix until the rows get another column list.
    template <typename NameAt>
    int layoutOffset(const void* layout, std::string_view prefix, std::size_t count, NameAt&& nameAt) const {
        for (const auto& kept : _layouts) {
            if (kept.layout == layout && kept.columns == columns && kept.prefix == prefix) return kept.offset;
        }
        const auto& names = *columns;
        const auto at = [&](std::size_t position, std::string_view name) {
            const std::string& column = names[position];
            if (prefix.empty()) return column == name;
            return column.size() == prefix.size() + 1 + name.size() && column.compare(0, prefix.size(), prefix) == 0 &&
                   column[prefix.size()] == '.' && column.compare(prefix.size() + 1, std::string::npos, name) == 0;
        };
        int offset = -1;
        if (prefix.empty()) {
            // The table's columns first (as "SELECT *, ..." names them), whatever follows.
            offset = names.size() >= count ? 0 : -1;
        } else if (count > 0) {
            for (std::size_t i = 0; i + count <= names.size(); ++i) {
                if (at(i, nameAt(0))) {
                    offset = static_cast<int>(i);
                    break;
                }
            }
        }
        for (std::size_t i = 0; offset >= 0 && i < count; ++i) {
            if (!at(static_cast<std::size_t>(offset) + i, nameAt(i))) offset = -1;
        }
        // A lookup by name finds the first column of a name: none of them may stand earlier.
        for (std::size_t position = 0; offset > 0 && position < static_cast<std::size_t>(offset); ++position) {
            for (std::size_t i = 0; i < count; ++i) {
                if (at(position, nameAt(i))) {
                    offset = -1;
                    break;
                }
            }
        }
        if (_layouts.size() >= 4) _layouts.erase(_layouts.begin());
        _layouts.push_back({layout, columns, std::string(prefix), offset});
        return offset;
    }

private:
    // Built on the first lookup by name (mapping a record asks for every column of every row).
    mutable std::shared_ptr<const ColumnPositions> _positions;
    struct Layout {
        const void* layout;
        // Held, so that a later column list can never take its place at the same address.
        std::shared_ptr<const std::vector<std::string>> columns;
        std::string prefix;
        int offset;
    };
    mutable std::vector<Layout> _layouts;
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
