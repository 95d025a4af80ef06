// Every declared table, created as a new file creates it, takes a row with every column set,
// gives it back unchanged through its row record, updates and deletes it; its validation
// refuses a missing required column and a text over its length limit.

#include "app/database/generated/schema_catalog.h"
#include "app/database/schema_migration.h"

#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brelo::db {
namespace {

using ::testing::HasSubstr;
using Stored = std::vector<std::pair<std::string, SqlValue>>;

Stored stored(const ColumnMap& map) {
    Stored out;
    for (const auto& bound : map) {
        const auto* value = std::get_if<SqlValue>(&bound.value);
        out.emplace_back(std::string(bound.column), value ? *value : SqlValue(std::string("<expression>")));
    }
    return out;
}

std::string noText() { return "record"; }

// A different value of the same kind that keeps the column's length rule.
SqlValue changed(const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string out = *text;
        if (out.empty()) return std::string("x");
        out.back() = out.back() == 'x' ? 'y' : 'x';
        return out;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer == 1 ? std::int64_t{0} : *integer + 1;
    if (const auto* real = std::get_if<double>(&value)) return *real + 1.0;
    return std::string("x");
}

class TableRoundTripTest : public ::testing::TestWithParam<std::size_t> {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<brelo::testing::TempDir>();
        connection = std::make_unique<Connection>(dir->stdPath("round_trip.db"));
        executor = std::make_unique<BaseExecutor>(*connection, schemaSetUp());
    }
    static void TearDownTestSuite() {
        executor.reset();
        connection.reset();
        dir.reset();
    }

    const TableSample& sample() const { return tableSamples()[GetParam()]; }
    const TableInfo& table() const { return *sample().info; }
    Rows rowsAt(std::int64_t rowid) const {
        return executor->runSelect("SELECT * FROM \"" + std::string(table().name) + "\" WHERE rowid = ?", {rowid});
    }
    std::int64_t rowCount() const {
        return readInteger(executor->runSelect("SELECT count(*) FROM \"" + std::string(table().name) + "\"", {}).values[0][0]);
    }

    static std::unique_ptr<brelo::testing::TempDir> dir;
    static std::unique_ptr<Connection> connection;
    static std::unique_ptr<BaseExecutor> executor;
};

std::unique_ptr<brelo::testing::TempDir> TableRoundTripTest::dir;
std::unique_ptr<Connection> TableRoundTripTest::connection;
std::unique_ptr<BaseExecutor> TableRoundTripTest::executor;

TEST_P(TableRoundTripTest, InsertReadUpdateDelete) {
    if (table().name.starts_with("fts_")) GTEST_SKIP() << "a full-text table takes rows through its source's triggers";
    Executor& ex = *executor;
    const ColumnMap columns = sample().sample();
    ASSERT_EQ(columns.size(), table().columns.size()) << "the sample sets every column";

    const std::int64_t rowid = insertColumns(ex, table(), columns, noText);
    Rows rows = rowsAt(rowid);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(stored(sample().reread(RowView(rows, 0))), stored(columns));

    Stored expected = stored(columns);
    for (std::size_t i = 0; i < table().columns.size(); ++i) {
        const ColumnInfo& column = table().columns[i];
        const bool key = std::find(table().primaryKey.begin(), table().primaryKey.end(), column.name) !=
                         table().primaryKey.end();
        if (key || column.converted) continue;
        expected[i].second = changed(expected[i].second);
        EXPECT_EQ(updateColumns(ex, table(), ColumnMap{BoundColumn{column.name, expected[i].second}}, noText, "rowid = ?", {rowid}), 1);
        break;
    }
    rows = rowsAt(rowid);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(stored(sample().reread(RowView(rows, 0))), expected);

    EXPECT_EQ(deleteWhere(ex, table(), "rowid = ?", {rowid}), 1);
    EXPECT_EQ(rowCount(), 0);
}

TEST_P(TableRoundTripTest, ValidationRefusesAMissingRequiredColumnAndATooLongText) {
    Executor& ex = *executor;
    bool checked = false;
    for (const ColumnInfo& column : table().columns) {
        if (column.converted) continue;
        ColumnMap columns = sample().sample();
        if (column.requiredOnInsert()) {
            std::erase_if(columns, [&](const BoundColumn& b) { return b.column == column.name; });
            try {
                insertColumns(ex, table(), columns, noText);
                ADD_FAILURE() << "inserted without " << column.name;
            } catch (const InvalidDataException& e) {
                EXPECT_THAT(e.message(), HasSubstr("This value was required, but isn't present")) << column.name;
            }
            checked = true;
        } else if (column.kind == ColumnKind::Text && column.maxLength > 0) {
            for (auto& bound : columns) {
                if (bound.column == column.name) bound.value = SqlValue(std::string(column.maxLength + 1, 'x'));
            }
            try {
                insertColumns(ex, table(), columns, noText);
                ADD_FAILURE() << "inserted an over-long " << column.name;
            } catch (const InvalidDataException& e) {
                EXPECT_THAT(e.message(), HasSubstr("Must at most be " + std::to_string(column.maxLength)))
                    << column.name;
            }
            checked = true;
        }
    }
    if (table().name.starts_with("fts_")) return;
    EXPECT_EQ(rowCount(), 0) << "a refused record writes nothing";
    if (!checked) GTEST_SKIP() << "no required or length-limited column";
}

std::string tableName(const ::testing::TestParamInfo<std::size_t>& info) {
    return std::string(tableSamples()[info.param].info->name);
}

INSTANTIATE_TEST_SUITE_P(EveryTable, TableRoundTripTest, ::testing::Range<std::size_t>(0, tableSamples().size()),
                         tableName);

}  // namespace
}  // namespace brelo::db
