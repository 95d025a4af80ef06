// Files of every earlier version, holding a row in every table, opened the way the till opens
// its database: each ends at the current version with the structure of a new file and its
// rows kept.

#include "app/database/schema_history/upgrade_driver.h"
#include "app/database/schema_history/migrator.h"
#include "app/database/schema_history/snapshot.h"

#include "app/database/app_database.h"
#include "app/database/connection.h"
#include "app/database/database.h"
#include "app/database/generated/schema_catalog.h"
#include "app/database/migrations/indexes_setup.h"
#include "app/database/schema_migration.h"
#include "app/database/sql_value.h"

#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <variant>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace brelo::db::history {
namespace {


// ---- Reading and filling a file ----

// A definition with quotes, case of keywords aside, and spacing made uniform.
std::string normalized(const std::string& sql) {
    std::string out;
    bool space = false;
    for (char c : sql) {
        if (c == '"' || c == '`') continue;
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space && !out.empty() && c != ',' && c != ')' && c != '(' && out.back() != '(') out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The parts of a CREATE TABLE body (column definitions and table constraints), each
// normalized; their order does not count (ADD COLUMN appends at the end).
std::multiset<std::string> tableParts(const std::string& sql) {
    std::multiset<std::string> out;
    const auto open = sql.find('(');
    const auto close = sql.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        out.insert(normalized(sql));
        return out;
    }
    const std::string body = sql.substr(open + 1, close - open - 1);
    int depth = 0;
    bool inString = false;
    std::string part;
    for (char c : body) {
        if (c == '\'') inString = !inString;
        if (!inString) {
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == ',' && depth == 0) {
                out.insert(normalized(part));
                part.clear();
                continue;
            }
        }
        part += c;
    }
    if (!part.empty()) out.insert(normalized(part));
    return out;
}

struct Structure {
    std::map<std::string, std::multiset<std::string>> tables;
    std::map<std::string, std::string> indexes;
    std::map<std::string, std::string> views;
    std::map<std::string, std::string> triggers;
};

Structure readStructure(Connection& connection) {
    Structure out;
    const Rows rows =
        connection.select("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' AND sql IS NOT NULL", {});
    for (const auto& row : rows.values) {
        const std::string type = readText(row[0]);
        const std::string name = readText(row[1]);
        const std::string sql = readText(row[2]);
        if (type == "table") out.tables[name] = tableParts(sql);
        if (type == "index") out.indexes[name] = normalized(sql);
        if (type == "view") out.views[name] = normalized(sql);
        if (type == "trigger") out.triggers[name] = normalized(sql);
    }
    return out;
}

template <typename Map>
std::set<std::string> keys(const Map& map) {
    std::set<std::string> out;
    for (const auto& entry : map) out.insert(entry.first);
    return out;
}

void expectSameStructure(const Structure& actual, const Structure& expected, const std::string& where) {
    EXPECT_EQ(keys(actual.tables), keys(expected.tables)) << where;
    for (const auto& [name, parts] : expected.tables) {
        const auto found = actual.tables.find(name);
        if (found != actual.tables.end()) {
            EXPECT_EQ(found->second, parts) << where << ": table " << name;
        }
    }
    EXPECT_EQ(actual.indexes, expected.indexes) << where;
    EXPECT_EQ(actual.views, expected.views) << where;
    EXPECT_EQ(actual.triggers, expected.triggers) << where;
}

// Writes every entity of `version` into the file (version 2: those of version 3 without the
// outbox quarantine, which step 2 adds) and stores the version.
void writeVersion(Connection& connection, int version, bool secondaryIndexes = false) {
    BaseExecutor executor(connection);
    SchemaSnapshot snapshot(std::max(version, 3), executor);
    SchemaMigrator(executor, snapshot).createAll();
    if (secondaryIndexes) configureIndexes(executor);
    if (version == 2) executor.runCustom("DROP TABLE sync_outbox_quarantine", {});
    executor.runCustom("PRAGMA user_version = " + std::to_string(version), {});
}

using Row = std::map<std::string, SqlValue>;
using Rowset = std::map<std::string, Row>;

std::vector<std::string> tableNames(Connection& connection) {
    std::vector<std::string> out;
    const Rows rows = connection.select(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", {});
    for (const auto& row : rows.values) out.push_back(readText(row[0]));
    return out;
}

Row readRow(const Rows& rows, std::size_t index) {
    Row out;
    for (std::size_t c = 0; c < rows.columns->size(); ++c) out[(*rows.columns)[c]] = rows.values[index][c];
    return out;
}

// One row in every table, every column set (a soft-delete mark left empty); answers the rows
// as stored.
Rowset insertOneRowEach(Connection& connection) {
    connection.execute("PRAGMA foreign_keys = OFF", {});
    Rowset out;
    int serial = 0;
    for (const std::string& table : tableNames(connection)) {
        ++serial;
        const Rows info = connection.select("PRAGMA table_info(\"" + table + "\")", {});
        std::string columns;
        std::string marks;
        SqlArgs args;
        for (const auto& column : info.values) {
            const std::string name = readText(column[1]);
            std::string type = readText(column[2]);
            std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
            if (!columns.empty()) {
                columns += ", ";
                marks += ", ";
            }
            columns += "\"" + name + "\"";
            marks += "?";
            if (name == "deleted_at") {
                args.emplace_back(std::monostate{});
            } else if (type.find("INT") != std::string::npos) {
                args.emplace_back(std::int64_t{1});
            } else if (type.find("REAL") != std::string::npos) {
                args.emplace_back(1.5);
            } else {
                // 26 characters, like the ids of the till.
                std::string text = "01HZX" + std::to_string(1000 + serial) + name;
                text.resize(26, 'Q');
                args.emplace_back(text);
            }
        }
        try {
            connection.execute("INSERT INTO \"" + table + "\" (" + columns + ") VALUES (" + marks + ")", args);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "no row in " << table << ": " << e.what();
            continue;
        }
        const Rows stored = connection.select("SELECT * FROM \"" + table + "\"", {});
        if (!stored.empty()) out[table] = readRow(stored, 0);
    }
    return out;
}

std::string renamed(const std::string& column) {
    if (column == "accepts_marketing") return "has_promotional_consent";
    if (column == "table_name") return "target_table";
    return column;
}

// True when the table holds a row with the values of `row` in every column both share.
bool holdsRow(Connection& connection, const std::string& table, const Row& row) {
    const Rows rows = connection.select("SELECT * FROM \"" + table + "\"", {});
    for (std::size_t r = 0; r < rows.values.size(); ++r) {
        const Row now = readRow(rows, r);
        bool same = true;
        for (const auto& [column, value] : row) {
            const auto found = now.find(renamed(column));
            if (found != now.end() && found->second != value) same = false;
        }
        if (same) return true;
    }
    return false;
}


// What the steps from `from` on queue for a download again, on a file holding every entity
// of the version it starts from.
std::vector<std::string> expectedQueue(int from) {
    static const std::map<int, std::vector<std::string>> byStep = {
        {4, {"discount_applications", "discount_allocations", "discount_bxgy_rules", "discount_bxgy_entitled_items",
             "discount_requisites"}},
        {5, {"discount_applications", "discount_allocations", "discount_bxgy_rules", "discount_bxgy_entitled_items",
             "discount_requisites"}},
        {6, {"tables", "vouchers", "voucher_payments", "companies", "company_contacts", "invoices", "sequence_counters",
             "sequences", "locations"}},
        {7, {"fiscal_receipts"}},
        {9, {"membership_plans", "memberships", "membership_cards", "discount_exclusions", "discount_requisites",
             "inventory_items", "cash_drawers", "cash_movement_reasons", "till_sessions", "cash_movements",
             "cash_counts", "pos_devices", "receipt_snapshots", "fiscal_totals", "fiscal_receipts",
             "receipt_templates"}},
        {10, {"gift_receipts"}},
        {11, {"targets"}},
        {14, {"menu_sales_channels"}},
        {20, {"measurement_units", "measurement_unit_types"}},
        {24, {"z_windows", "transactions"}},
        {25, {"price_lists"}},
        {28, {"addon_group_items"}},
        {29, {"compositions", "composition_lines", "addon_groups"}},
        {30, {"menu_items"}},
        {32, {"pos_layout_pages"}},
        {33, {"price_lists", "customer_segments", "segmentables"}},
        {34, {"pos_layouts"}},
        {36, {"price_index"}},
        {37, {"menu_item_default_addons"}},
        {40, {"sku_codes"}},
        {43, {"roles", "discount_limit_approvals"}},
        {44, {"discount_bxgy_rules"}},
        {46, {"price_lists", "price_list_limits", "price_list_limit_usages"}},
        {47, {"addon_group_items"}},
    };
    std::vector<std::string> out;
    for (const auto& [step, tables] : byStep) {
        if (step < from) continue;
        for (const auto& table : tables) {
            if (std::find(out.begin(), out.end(), table) == out.end()) out.push_back(table);
        }
    }
    return out;
}

// The tables whose rows a step deliberately drops, by the step that drops them.
std::set<std::string> emptiedTables(int from) {
    std::set<std::string> out;
    if (from <= 4) {
        for (const char* t : {"local_slave_discount_applications", "local_slave_discount_allocations"}) out.insert(t);
    }
    if (from <= 5) {
        for (const char* t : {"discount_applications", "discount_allocations", "discount_bxgy_rules",
                              "discount_bxgy_entitled_items", "discount_requisites"}) {
            out.insert(t);
        }
    }
    if (from <= 6) {
        for (const char* t : {"vouchers", "voucher_payments"}) out.insert(t);
    }
    return out;
}

struct StartVersion {
    int version;
};

void PrintTo(const StartVersion& start, std::ostream* os) { *os << "v" << start.version; }

class UpgradeConformanceTest : public ::testing::TestWithParam<StartVersion> {
protected:
    brelo::testing::TempDir dir;

    static void openThroughTheTill(const std::string& path) {
        Database database(appDatabaseOptions(path));
        auto task = database.read([](Executor& ex) { return userVersion(ex); });
        EXPECT_EQ(brelo::testing::awaitTask(std::move(task)), schemaVersion);
    }

    // The structure of a new file, made once.
    static const Structure& fresh() {
        static const Structure structure = [] {
            brelo::testing::TempDir freshDir;
            const std::string path = freshDir.stdPath("fresh.db");
            openThroughTheTill(path);
            Connection connection(path);
            connection.open();
            return readStructure(connection);
        }();
        return structure;
    }
};

TEST_P(UpgradeConformanceTest, OpensAtTheCurrentVersionWithTheStructureOfANewFileAndItsRows) {
    const int from = GetParam().version;
    const std::string path = dir.stdPath("old.db");
    Rowset before;
    {
        Connection connection(path);
        connection.open();
        // Every file of version 41 or later carries the secondary indexes: it was created
        // with them or went through step 40, which adds them.
        writeVersion(connection, from, from >= 41);
        before = insertOneRowEach(connection);
    }
    openThroughTheTill(path);

    Connection connection(path);
    connection.open();
    EXPECT_EQ(readInteger(connection.select("PRAGMA user_version", {}).values[0][0]), schemaVersion);
    const Structure upgraded = readStructure(connection);
    expectSameStructure(upgraded, fresh(), "from v" + std::to_string(from));

    const std::set<std::string> emptied = emptiedTables(from);
    for (const auto& [table, row] : before) {
        if (table.rfind("fts_", 0) == 0 || table == "sync_meta") continue;
        if (!upgraded.tables.count(table)) continue;  // dropped by a step
        if (emptied.count(table)) {
            EXPECT_TRUE(connection.select("SELECT 1 FROM \"" + table + "\"", {}).empty()) << table;
            continue;
        }
        EXPECT_TRUE(holdsRow(connection, table, row)) << table << " lost its row";
    }

    const Rows queued = connection.select("SELECT value FROM sync_meta WHERE key = 'pending_bootstrap_tables'", {});
    const std::vector<std::string> expected = expectedQueue(from);
    if (expected.empty()) {
        EXPECT_TRUE(queued.empty());
    } else {
        ASSERT_FALSE(queued.empty());
        EXPECT_EQ(nlohmann::json::parse(readText(queued.values[0][0])).get<std::vector<std::string>>(), expected);
    }
}

std::vector<StartVersion> startVersions() {
    std::vector<StartVersion> out;
    for (int version = 2; version < schemaVersion; ++version) out.push_back({version});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeConformanceTest, ::testing::ValuesIn(startVersions()),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });


// ---- Each step alone ----

class SingleStepTest : public ::testing::TestWithParam<StartVersion> {
protected:
    brelo::testing::TempDir dir;
};

// The structure each step reaches equals the history's description of the next version.
TEST_P(SingleStepTest, ReachesTheStructureOfTheNextVersion) {
    const int from = GetParam().version;
    Connection upgraded(dir.stdPath("step.db"));
    upgraded.open();
    writeVersion(upgraded, from);
    {
        BaseExecutor executor(upgraded);
        upgrade(executor, from, from + 1, upgradeSteps());
        EXPECT_EQ(userVersion(executor), from + 1);
    }
    Connection described(dir.stdPath("described.db"));
    described.open();
    writeVersion(described, from + 1);
    Structure actual = readStructure(upgraded);
    Structure expected = readStructure(described);
    if (from == 5) {
        // Version 6 describes these three already in the form step 6 gives them (it drops and
        // creates the voucher tables and rebuilds the other); step 5 leaves them alone.
        for (const char* table : {"vouchers", "voucher_payments", "transaction_orderables"}) {
            actual.tables.erase(table);
            expected.tables.erase(table);
        }
    }
    // The secondary indexes that some steps add are not part of the history's versions.
    for (auto it = actual.indexes.begin(); it != actual.indexes.end();) {
        it = expected.indexes.count(it->first) ? std::next(it) : actual.indexes.erase(it);
    }
    expectSameStructure(actual, expected, "step " + std::to_string(from));
}

// A step whose work was done but whose version was never stored (the till stopped in
// between) runs again on the next open, and the file ends as any other.
TEST_P(SingleStepTest, RunsAgainAfterStoppingBeforeItsVersionWasStored) {
    const int from = GetParam().version;
    const std::string path = dir.stdPath("stopped.db");
    {
        Connection connection(path);
        connection.open();
        writeVersion(connection, from);
        BaseExecutor executor(connection);
        EXPECT_EQ(migrationSteps(from, executor, upgradeSteps()), from + 1);
        EXPECT_EQ(userVersion(executor), from);
    }
    Database database(appDatabaseOptions(path));
    auto task = database.read([](Executor& ex) { return userVersion(ex); });
    EXPECT_EQ(brelo::testing::awaitTask(std::move(task)), schemaVersion);
}

INSTANTIATE_TEST_SUITE_P(Versions, SingleStepTest, ::testing::ValuesIn(startVersions()),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });

// ---- The steps that change rows ----

struct DataCase {
    const char* name;
    int from;
    std::vector<std::string> before;  // run on the filled file of version `from`
    std::string query;                // one value, read after the upgrade
    std::string expected;
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

std::string asText(const SqlValue& value) {
    if (isNull(value)) return "NULL";
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
    return std::get<std::string>(value);
}

class DataStepTest : public ::testing::TestWithParam<DataCase> {
protected:
    brelo::testing::TempDir dir;
};

TEST_P(DataStepTest, UpgradingKeepsOrChangesTheRowsAsTheStepsSay) {
    const DataCase& c = GetParam();
    const std::string path = dir.stdPath("data.db");
    {
        Connection connection(path);
        connection.open();
        writeVersion(connection, c.from);
        insertOneRowEach(connection);
        for (const auto& statement : c.before) connection.execute(statement, {});
    }
    {
        Database database(appDatabaseOptions(path));
        auto task = database.read([](Executor& ex) { return userVersion(ex); });
        ASSERT_EQ(brelo::testing::awaitTask(std::move(task)), schemaVersion);
    }
    Connection connection(path);
    connection.open();
    const Rows rows = connection.select(c.query, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(asText(rows.values[0][0]), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataStepTest,
    ::testing::Values(
        DataCase{"OutboxTableNameBecomesTargetTable", 6,
                 {"ALTER TABLE sync_outbox RENAME COLUMN target_table TO table_name",
                  "UPDATE sync_outbox SET table_name = 'orders'"},
                 "SELECT target_table FROM sync_outbox", "orders"},
        DataCase{"QuarantineTableNameBecomesTargetTable", 6,
                 {"ALTER TABLE sync_outbox_quarantine RENAME COLUMN target_table TO table_name",
                  "UPDATE sync_outbox_quarantine SET table_name = 'tabs'"},
                 "SELECT target_table FROM sync_outbox_quarantine", "tabs"},
        DataCase{"MarketingConsentKeepsItsValue", 17,
                 {"ALTER TABLE users ADD COLUMN accepts_marketing INTEGER", "UPDATE users SET accepts_marketing = 0"},
                 "SELECT has_promotional_consent FROM users", "0"},
        DataCase{"PercentageEachInAnyCaseAwaitsThePull", 44, {"UPDATE discount_bxgy_rules SET reward_type = 'Percentage_each'"},
                 "SELECT count_by FROM discount_bxgy_rules", "awaiting_pull"},
        DataCase{"UpperCasePercentageEachAwaitsThePull", 44, {"UPDATE discount_bxgy_rules SET reward_type = 'PERCENTAGE_EACH'"},
                 "SELECT count_by FROM discount_bxgy_rules", "awaiting_pull"},
        DataCase{"OtherRewardsCountByUnit", 44, {"UPDATE discount_bxgy_rules SET reward_type = 'percentage'"},
                 "SELECT count_by FROM discount_bxgy_rules", "unit"},
        DataCase{"SoftDeletedCheckoutFieldsStayDeleted", 8,
                 {"UPDATE orderables_checkout_fields SET deleted_at = 5"}, "SELECT COUNT(*) FROM orderables_checkout_fields",
                 "0"},
        DataCase{"LiveCheckoutFieldsStay", 8, {}, "SELECT COUNT(*) FROM orderables_checkout_fields", "1"},
        DataCase{"TransactionOrderablesRebuildKeepsRows", 6, {}, "SELECT COUNT(*) FROM transaction_orderables", "1"},
        DataCase{"PosLayoutPagesRebuildKeepsRows", 32, {}, "SELECT COUNT(*) FROM pos_layout_pages", "1"},
        DataCase{"FailedDeltasOfTheRebuiltTableAreCleared", 32,
                 {"UPDATE sync_failed_deltas SET target_table = 'pos_layout_pages'"},
                 "SELECT COUNT(*) FROM sync_failed_deltas", "0"},
        DataCase{"OtherFailedDeltasStay", 32, {"UPDATE sync_failed_deltas SET target_table = 'orders'"},
                 "SELECT COUNT(*) FROM sync_failed_deltas", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelo::db::history
