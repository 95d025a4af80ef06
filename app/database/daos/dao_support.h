#pragma once

#include "app/database/daos/sync/sql_lists.h"
#include "app/database/executor.h"
#include "app/database/table.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Small pieces the access objects share: IN lists, joined column lists and single-row reads.

namespace brelo::db::daos {

// "?, ?, ?" for `count` bound values.
std::string placeholders(std::size_t count);

// The columns of `table` read under `alias`, each named "alias.column" in the result, so a
// row can be mapped with that prefix: "\"a\".\"id\" AS \"a.id\", ...".
std::string prefixedColumns(const TableInfo& table, std::string_view alias);

// Calls `run(chunk)` for consecutive chunks of at most `size` ids (never for an empty list),
// so a long list never binds more variables than one statement may hold.
template <typename T, typename F>
void forEachIdChunk(const std::vector<T>& ids, F&& run, std::size_t size = maxIdsPerStatement) {
    for (std::size_t start = 0; start < ids.size(); start += size) {
        const std::size_t count = std::min(size, ids.size() - start);
        run(std::vector<T>(ids.begin() + static_cast<std::ptrdiff_t>(start),
                           ids.begin() + static_cast<std::ptrdiff_t>(start + count)));
    }
}

// Appends each value of `values` to `args` as text or integer.
void bindAll(SqlArgs& args, const std::vector<std::string>& values);
void bindAll(SqlArgs& args, const std::vector<std::int64_t>& values);

// Raised by a single-row read that found more than one row.
class TooManyRowsException : public std::runtime_error {
public:
    TooManyRowsException() : std::runtime_error("Bad state: Too many elements") {}
};

// The one row of `rows`, none when empty; more than one is an error.
template <typename T>
std::optional<T> singleOrNone(std::vector<T> rows) {
    if (rows.empty()) return std::nullopt;
    if (rows.size() > 1) throw TooManyRowsException();
    return std::optional<T>(std::move(rows.front()));
}

// The rows of a select, each mapped by `map(RowView)`.
template <typename F>
auto mapRows(const Rows& rows, F&& map) -> std::vector<decltype(map(std::declval<const RowView&>()))> {
    std::vector<decltype(map(std::declval<const RowView&>()))> out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(map(RowView(rows, i)));
    return out;
}

// A NOT NULL column read as required: a NULL fails the whole lookup.
std::string requiredText(const RowView& row, std::string_view column);
std::int64_t requiredInteger(const RowView& row, std::string_view column);

// A single optional text column of each row (the first column).
std::vector<std::optional<std::string>> optionalTexts(const Rows& rows);

}  // namespace brelo::db::daos
