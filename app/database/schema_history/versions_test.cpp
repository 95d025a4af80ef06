// The contents of every version the history describes, checked against a real SQLite file.

#include "app/database/schema_history/migrator.h"
#include "app/database/schema_history/snapshot.h"

#include "app/database/connection.h"
#include "app/database/executor.h"
#include "app/database/generated/schema_catalog.h"
#include "app/database/schema_entities.h"
#include "app/database/sql_value.h"

#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace brelo::db::history {
namespace {

struct Counts {
    int tablesAndViews;
    int indexes;
    bool operator==(const Counts&) const = default;
};

// Tables and views, and indexes, of every version.
Counts expectedCounts(int version) {
    struct Row {
        int from, to;
        Counts counts;
    };
    static const Row rows[] = {
        {3, 6, {111, 100}},   {7, 9, {116, 100}},   {10, 10, {127, 116}}, {11, 11, {128, 116}}, {12, 14, {129, 117}},
        {15, 15, {130, 117}}, {16, 18, {131, 118}}, {19, 24, {132, 118}}, {25, 25, {133, 118}}, {26, 29, {134, 118}},
        {30, 33, {136, 121}}, {34, 37, {140, 123}}, {38, 39, {141, 124}}, {40, 41, {142, 126}}, {42, 43, {142, 128}},
        {44, 44, {144, 130}}, {45, 46, {145, 131}}, {47, 47, {148, 133}}, {48, 48, {149, 135}},
    };
    for (const Row& row : rows) {
        if (version >= row.from && version <= row.to) return row.counts;
    }
    return {};
}

class VersionsTest : public ::testing::Test {
protected:
    brelo::testing::TempDir dir;
    Connection connection{dir.stdPath("history.db")};
    BaseExecutor executor{connection};

    std::vector<std::string> names(const std::string& sql, const SqlArgs& args = {}) {
        std::vector<std::string> out;
        for (const auto& row : executor.runSelect(sql, args).values) out.push_back(readText(row[0]));
        return out;
    }
};

TEST_F(VersionsTest, EveryVersionHoldsItsNumberOfTablesViewsAndIndexes) {
    for (int version = 3; version <= 48; ++version) {
        ASSERT_TRUE(hasSnapshot(version)) << version;
        SchemaSnapshot snapshot(version, executor);
        Counts counts{0, 0};
        for (const auto& entity : snapshot.entities()) (entity.isIndex() ? counts.indexes : counts.tablesAndViews)++;
        EXPECT_EQ(counts, expectedCounts(version)) << "version " << version;
        EXPECT_EQ(snapshot.indexes().size(), static_cast<std::size_t>(counts.indexes));
    }
}

TEST_F(VersionsTest, VersionThreeListsItsEntitiesInTheirPlaces) {
    SchemaSnapshot snapshot(3, executor);
    const auto& entities = snapshot.entities();
    ASSERT_EQ(entities.size(), 211u);
    const std::map<int, std::string> at = {
        {1, "colors"},
        {6, "fiscal_receipts"},
        {7, "fiscal_receipts_receiptable_type_receiptable_id_index"},
        {10, "work_sessions"},
        {26, "transactions"},
        {33, "transactions_payment_method_type_payment_method_id_index"},
        {37, "transaction_orderables"},
        {38, "orderables"},
        {43, "tables"},
        {48, "table_groups"},
        {53, "sequential_order_numbers"},
        {82, "orders"},
        {83, "idx_orders_delivery_watch"},
        {103, "orders_external_id_deleted_at_index"},
        {104, "orderables_order_id_foreign"},
        {119, "idx_orderables_is_processed"},
        {120, "orderables_checkout_fields"},
        {134, "local_slave_tables"},
        {143, "local_slave_orders"},
        {165, "local_slave_orderables"},
        {166, "ls_orderables_order_id_foreign"},
        {182, "local_slave_discount_applications"},
        {184, "local_queue"},
        {188, "fts_products"},
        {201, "discount_allocations"},
        {211, "addon_group_items"},
    };
    for (const auto& [position, name] : at) EXPECT_EQ(entities[position - 1].name(), name) << position;
    // The shapes of versions 3 and 4 carry no key on the discount tables.
    EXPECT_TRUE(snapshot.table("discount_allocations").tableConstraints().empty());
    EXPECT_EQ(snapshot.table("local_slave_discount_allocations").tableConstraints(),
              std::vector<std::string>{"PRIMARY KEY(id)"});
}

TEST_F(VersionsTest, TheOrderChangesOfVersionsSixSevenAndTwelve) {
    auto list = [this](int version) {
        SchemaSnapshot snapshot(version, executor);
        std::vector<std::string> out;
        for (const auto& entity : snapshot.entities()) out.push_back(entity.name());
        return out;
    };
    const auto v5 = list(5), v6 = list(6), v7 = list(7), v12 = list(12);
    EXPECT_EQ(v5[36], "transaction_orderables");
    EXPECT_EQ(v6[36], "orderables");
    EXPECT_EQ(v6[37], "transaction_orderables");
    EXPECT_EQ(v7[52], "sequences");
    EXPECT_EQ(v7[53], "sequence_counters");
    EXPECT_EQ(std::count(v7.begin(), v7.end(), "sequential_order_numbers"), 0);
    EXPECT_EQ(v12[17], "work_sessions");
    EXPECT_EQ(v12[18], "targets");
    EXPECT_EQ(v12[20], "cash_counts");
    EXPECT_EQ(list(16)[214], "local_split_cart_items");
    EXPECT_EQ(list(16)[215], "idx_split_cart_order");
}

TEST_F(VersionsTest, TheTablesAndViewsStandInTheirPlaces) {
    auto tablesAndViews = [this](int version) {
        SchemaSnapshot snapshot(version, executor);
        std::vector<std::string> out;
        for (const auto& entity : snapshot.entities()) {
            if (!entity.isIndex()) out.push_back(entity.name());
        }
        return out;
    };
    const auto v33 = tablesAndViews(33);
    EXPECT_EQ(v33[35], "orderables");
    EXPECT_EQ(v33[75], "orders");
    const auto v34 = tablesAndViews(34);
    const std::vector<std::string> front{"price_index", "price_lists", "price_candidates", "segmentables",
                                         "customer_segments", "memberships", "membership_plans",
                                         "customer_segment_members", "brands", "products", "measurement_unit_types",
                                         "measurement_units", "vat", "variants", "menu_items", "permissions"};
    EXPECT_EQ(std::vector<std::string>(v34.begin(), v34.begin() + 16), front);
    EXPECT_EQ(v34[132], "colors");
    const auto v48 = tablesAndViews(48);
    ASSERT_EQ(v48.size(), 149u);
    EXPECT_EQ(v48[0], "price_index");
    EXPECT_EQ(v48[15], "permissions");
    EXPECT_EQ(v48[16], "sync_meta");
    EXPECT_EQ(v48[107], "loyalty_conversion_requests");
    EXPECT_EQ(v48[108], "local_invoice_email_requests");
    EXPECT_EQ(v48[141], "colors");
    EXPECT_EQ(v48[148], "addon_group_items");
    // From version 34 the indexes of three tables follow permissions.
    SchemaSnapshot snapshot(48, executor);
    const auto& entities = snapshot.entities();
    EXPECT_EQ(entities[15].name(), "permissions");
    EXPECT_EQ(entities[16].name(), "membership_plans_status_index");
    EXPECT_EQ(entities[17].name(), "memberships_user_id_index");
    EXPECT_EQ(entities[18].name(), "segmentables_segmentable_type_segmentable_id_index");
    // Versions 42 and 43 add the refunded-line index fourth among the line indexes.
    SchemaSnapshot v42(42, executor);
    EXPECT_EQ(v42.entities()[144].name(), "orderables_refunded_orderable_id_index");
    EXPECT_EQ(v42.entities()[210].name(), "ls_orderables_refunded_orderable_id_index");
}

TEST_F(VersionsTest, VersionFortyEightIsTheCurrentSchema) {
    SchemaSnapshot snapshot(48, executor);
    const auto& entities = snapshot.entities();
    const auto& live = allSchemaEntities();
    ASSERT_EQ(entities.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        const SchemaEntity& expected = live[i];
        const SchemaEntityRef& entity = entities[i];
        ASSERT_EQ(entity.name(), expected.name) << i;
        if (expected.kind == SchemaEntityKind::Index) {
            ASSERT_TRUE(entity.isIndex()) << expected.name;
            EXPECT_EQ(entity.index->statement, expected.createStatement);
        } else if (expected.kind == SchemaEntityKind::View) {
            ASSERT_TRUE(entity.shape && entity.shape->isView()) << expected.name;
            EXPECT_EQ(entity.shape->createStatement(), expected.createStatement + ";");
        } else {
            ASSERT_TRUE(entity.shape && !entity.shape->isView()) << expected.name;
            const TableInfo* info = declaredTable(expected.name);
            ASSERT_NE(info, nullptr) << expected.name;
            const auto& columns = entity.shape->columns();
            ASSERT_EQ(columns.size(), info->columns.size()) << expected.name;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const ColumnInfo& column = info->columns[c];
                EXPECT_EQ(columns[c].name, column.name) << expected.name;
                const bool flag = column.kind == ColumnKind::Boolean;
                EXPECT_EQ(columns[c].kind, flag ? ColumnKind::Integer : column.kind) << expected.name << "." << column.name;
                EXPECT_EQ(columns[c].nullable, column.nullable) << expected.name << "." << column.name;
                EXPECT_EQ(columns[c].autoIncrement, column.autoIncrement) << expected.name << "." << column.name;
                EXPECT_EQ(columns[c].defaultExpression.has_value(), column.hasSqlDefault)
                    << expected.name << "." << column.name;
                // The column's definition is the one the current creation statement writes, short of the
                // quotes and blanks that statement puts around names.
                ASSERT_TRUE(columns[c].constraintText.has_value());
                std::string text = *columns[c].constraintText;
                const std::string check = "CHECK (" + columns[c].name + " IN";
                if (const auto at = text.find(check); at != std::string::npos) {
                    text.replace(at, check.size(), "CHECK (\"" + columns[c].name + "\" IN");
                }
                text = std::regex_replace(text, std::regex(R"(REFERENCES (\w+)\(id\))"), "REFERENCES $1 (id)");
                const std::string definition =
                    "\"" + columns[c].name + "\" " + std::string(columns[c].sqlType()) + " " + text;
                EXPECT_THAT(std::string(info->createStatement), ::testing::HasSubstr(definition)) << expected.name;
            }
        }
    }
}

TEST_F(VersionsTest, EveryEntityOfEveryVersionCreatesInAnEmptyFile) {
    for (int version = 3; version <= 48; ++version) {
        brelo::testing::TempDir fresh;
        Connection file(fresh.stdPath("v.db"));
        BaseExecutor db(file);
        SchemaSnapshot snapshot(version, db);
        SchemaMigrator migrator(db, snapshot);
        ASSERT_NO_THROW(migrator.createAll()) << "version " << version;
        for (const auto& entity : snapshot.entities()) {
            const auto found = db.runSelect("SELECT type FROM sqlite_master WHERE name = ?", {entity.name()});
            ASSERT_EQ(found.values.size(), 1u) << version << ": " << entity.name();
            if (entity.isIndex() || entity.shape->isView()) continue;
            // The file's table has the shape's columns, in the shape's order.
            std::vector<std::string> columns;
            for (const auto& row : db.runSelect("SELECT name FROM pragma_table_info(?)", {entity.name()}).values) {
                columns.push_back(readText(row[0]));
            }
            std::vector<std::string> expected;
            for (const auto& column : entity.shape->columns()) expected.push_back(column.name);
            EXPECT_EQ(columns, expected) << version << ": " << entity.name();
        }
        // Each view yields the result columns the snapshot gives it.
        for (const auto& entity : snapshot.entities()) {
            if (entity.isIndex() || !entity.shape->isView()) continue;
            std::vector<std::string> columns;
            for (const auto& row : db.runSelect("SELECT name FROM pragma_table_info(?)", {entity.name()}).values) {
                columns.push_back(readText(row[0]));
            }
            std::vector<std::string> expected;
            for (const auto& column : entity.shape->columns()) expected.push_back(column.name);
            EXPECT_EQ(columns, expected) << version << ": " << entity.name();
        }
        // Creating the tables again changes nothing; creating the first index again fails.
        for (const auto& entity : snapshot.entities()) {
            if (!entity.isIndex() && !entity.shape->isView()) migrator.createTable(*entity.shape);
        }
        EXPECT_ANY_THROW(migrator.createIndex(snapshot.indexes().front())) << version;
    }
}

TEST_F(VersionsTest, TheStatementsOfTheDocumentedSteps) {
    SchemaSnapshot v14(14, executor);
    const TableShape& lines = v14.table("orderables");
    EXPECT_EQ(SchemaMigrator::addColumnStatement(lines, lines.textColumn("sales_channel")),
              "ALTER TABLE \"orderables\" ADD COLUMN \"sales_channel\" TEXT NULL;");
    EXPECT_EQ(lines.columns()[2].name, "sales_channel");
    EXPECT_EQ(v14.table("local_slave_orderables").columns()[34].name, "sales_channel");

    SchemaSnapshot v16(16, executor);
    EXPECT_EQ(SchemaMigrator::createTableStatement(v16.table("local_split_cart_items")),
              "CREATE TABLE IF NOT EXISTS \"local_split_cart_items\" (\"id\" TEXT NOT NULL, \"order_id\" TEXT NOT NULL, "
              "\"orderable_id\" TEXT NOT NULL, \"quantity\" REAL NOT NULL, \"created_at\" INTEGER NULL, \"updated_at\" "
              "INTEGER NULL, PRIMARY KEY(id), UNIQUE(order_id, orderable_id));");
    EXPECT_EQ(v16.index("idx_split_cart_order").statement,
              "CREATE INDEX idx_split_cart_order ON local_split_cart_items (order_id)");
    EXPECT_EQ(v16.table("menu_sales_channels").integerColumn("id").name, "id");

    SchemaSnapshot v21(21, executor);
    const TableShape& units = v21.table("measurement_units");
    EXPECT_EQ(SchemaMigrator::addColumnStatement(units, units.integerColumn("is_activated")),
              "ALTER TABLE \"measurement_units\" ADD COLUMN \"is_activated\" INTEGER NOT NULL DEFAULT 1 CHECK "
              "(is_activated IN (0, 1));");
    EXPECT_EQ(units.integerColumn("is_activated").defaultExpression, "1");

    SchemaSnapshot v30(30, executor);
    EXPECT_EQ(SchemaMigrator::createTableStatement(v30.table("compositions")),
              "CREATE TABLE IF NOT EXISTS \"compositions\" (\"id\" TEXT NOT NULL, \"parent_type\" TEXT NOT NULL, "
              "\"parent_id\" TEXT NOT NULL, \"type\" TEXT NOT NULL, \"yield_quantity\" INTEGER NOT NULL, \"is_active\" "
              "INTEGER NOT NULL CHECK (is_active IN (0, 1)), \"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL, "
              "\"deleted_at\" INTEGER NULL, PRIMARY KEY(id));");

    SchemaSnapshot v31(31, executor);
    const TableShape& items = v31.table("menu_items");
    EXPECT_EQ(SchemaMigrator::addColumnStatement(items, items.integerColumn("pricing_unit_id")),
              "ALTER TABLE \"menu_items\" ADD COLUMN \"pricing_unit_id\" INTEGER NULL REFERENCES measurement_units(id);");
}

// The columns the upgrade steps read, each from the first and the last version of its shape.
struct Accessor {
    const char* table;
    int from, to;
    const char* column;
    ColumnKind kind;
};
void PrintTo(const Accessor& a, std::ostream* os) { *os << a.table << "." << a.column << "@" << a.from; }

class AccessorTest : public VersionsTest, public ::testing::WithParamInterface<Accessor> {};

TEST_P(AccessorTest, TheColumnExistsThroughTheShapesVersionsAndNotJustBefore) {
    const Accessor& a = GetParam();
    for (int version : {a.from, a.to}) {
        SchemaSnapshot snapshot(version, executor);
        EXPECT_EQ(snapshot.table(a.table).column(a.column, a.kind).tableName, a.table) << version;
    }
    SchemaSnapshot before(a.from - 1, executor);
    if (before.has(a.table)) {
        const TableShape& shape = before.table(a.table);
        const bool same = [&] {
            try {
                shape.column(a.column, a.kind);
                return true;
            } catch (const ColumnLookupError&) {
                return false;
            }
        }();
        EXPECT_FALSE(same && std::string(a.column) != "deleted_at") << "already at " << a.from - 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AccessorTest,
    ::testing::Values(
        Accessor{"tables", 7, 48, "type", ColumnKind::Text},
        Accessor{"local_slave_tables", 7, 48, "type", ColumnKind::Text},
        Accessor{"local_slave_orders", 7, 22, "invoice_id", ColumnKind::Text},
        Accessor{"fiscal_receipts", 8, 9, "z_report_number", ColumnKind::Integer},
        Accessor{"fiscal_receipts", 10, 48, "issued_by_type", ColumnKind::Text},
        Accessor{"variants", 10, 48, "discountable", ColumnKind::Integer},
        Accessor{"transactions", 10, 21, "till_session_id", ColumnKind::Text},
        Accessor{"receipt_templates", 10, 48, "show_operator", ColumnKind::Integer},
        Accessor{"pos_devices", 10, 48, "cash_drawer_id", ColumnKind::Text},
        Accessor{"inventory_items", 10, 48, "consignment_quantity", ColumnKind::Integer},
        Accessor{"discount_requisites", 10, 48, "group_no", ColumnKind::Integer},
        Accessor{"orderables", 14, 20, "sales_channel", ColumnKind::Text},
        Accessor{"users", 18, 43, "has_promotional_consent", ColumnKind::Integer},
        Accessor{"measurement_units", 21, 48, "conversion_factor", ColumnKind::Real},
        Accessor{"local_slave_orderables", 21, 23, "quantity_precision", ColumnKind::Integer},
        Accessor{"transactions", 22, 24, "parent_id", ColumnKind::Text},
        Accessor{"orders", 23, 38, "digi_receipt_ids", ColumnKind::Text},
        Accessor{"orderables", 24, 25, "quantity_unit_factor", ColumnKind::Real},
        Accessor{"transactions", 25, 48, "z_window_id", ColumnKind::Text},
        Accessor{"local_slave_orders", 27, 38, "vat_total", ColumnKind::Integer},
        Accessor{"printers", 28, 31, "connection_type", ColumnKind::Text},
        Accessor{"addon_group_items", 29, 47, "max_quantity", ColumnKind::Integer},
        Accessor{"addon_groups", 30, 48, "is_grouped_on_ticket", ColumnKind::Integer},
        Accessor{"menu_items", 31, 48, "pricing_unit_id", ColumnKind::Integer},
        Accessor{"printers", 32, 48, "paper_size", ColumnKind::Text},
        Accessor{"price_lists", 34, 46, "permission_id", ColumnKind::Text},
        Accessor{"pos_layouts", 35, 48, "deactivated_at", ColumnKind::Integer},
        Accessor{"vouchers", 36, 48, "refund_transaction_id", ColumnKind::Text},
        Accessor{"price_index", 37, 48, "pos_device_id", ColumnKind::Integer},
        Accessor{"orderables", 38, 41, "default_addons", ColumnKind::Text},
        Accessor{"orders", 39, 48, "shipping_vat_minor", ColumnKind::Integer},
        Accessor{"sku_codes", 41, 48, "normalized_code", ColumnKind::Text},
        Accessor{"local_slave_orderables", 42, 45, "refunded_orderable_id", ColumnKind::Text},
        Accessor{"users", 44, 48, "discount_limit_bps", ColumnKind::Integer},
        Accessor{"roles", 44, 48, "discount_limit_bps", ColumnKind::Integer},
        Accessor{"local_slave_discount_applications", 44, 48, "approved_by_user_id", ColumnKind::Text},
        Accessor{"discount_bxgy_rules", 45, 48, "count_by", ColumnKind::Text},
        Accessor{"orderables", 46, 48, "composition_id", ColumnKind::Text},
        Accessor{"price_lists", 47, 48, "can_earn_loyalty", ColumnKind::Integer},
        Accessor{"addon_group_items", 48, 48, "is_scaled_by_serving", ColumnKind::Integer}));

}  // namespace
}  // namespace brelo::db::history
