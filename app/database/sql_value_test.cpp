// Reading a select's rows by column name.

#include "app/database/sql_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brelo::db {
namespace {

Rows rowsNamed(std::vector<std::string> names) {
    Rows rows;
    rows.columns = std::make_shared<const std::vector<std::string>>(std::move(names));
    std::vector<SqlValue> row;
    for (std::size_t i = 0; i < rows.columns->size(); ++i) row.emplace_back(static_cast<std::int64_t>(i));
    rows.values.push_back(std::move(row));
    return rows;
}

// Short lists are searched, long ones indexed: both must answer the first column of a name
// (a join names "id" more than once) and nothing for an unknown one.
TEST(RowsByName, AColumnIsTheFirstOfItsNameInShortAndLongLists) {
    for (const std::size_t padding : {std::size_t{0}, std::size_t{20}}) {
        std::vector<std::string> names{"id", "name"};
        for (std::size_t i = 0; i < padding; ++i) names.push_back("c" + std::to_string(i));
        names.push_back("id");
        const Rows rows = rowsNamed(names);
        SCOPED_TRACE(names.size());
        EXPECT_EQ(rows.columnIndex("id"), 0);
        EXPECT_EQ(rows.columnIndex("name"), 1);
        EXPECT_EQ(rows.columnIndex("missing"), -1);
        const RowView row(rows, 0);
        EXPECT_EQ(row["id"], SqlValue(std::int64_t{0}));
        EXPECT_TRUE(isNull(row["missing"]));
    }
}

TEST(RowsByName, RowsGivenOtherColumnsAreLookedUpInThoseColumns) {
    std::vector<std::string> first;
    for (int i = 0; i < 12; ++i) first.push_back("a" + std::to_string(i));
    Rows rows = rowsNamed(first);
    EXPECT_EQ(rows.columnIndex("a11"), 11);
    std::vector<std::string> second(first.rbegin(), first.rend());
    rows.columns = std::make_shared<const std::vector<std::string>>(second);
    EXPECT_EQ(rows.columnIndex("a11"), 0);
    // A copy answers as the rows it was copied from.
    const Rows copy = rows;
    EXPECT_EQ(copy.columnIndex("a0"), 11);
}

}  // namespace
}  // namespace brelo::db
