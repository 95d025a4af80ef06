// What the schema generator writes beyond the tables themselves: the ordered list of the
// synchronised tables (`sync=<position>` on a table's declaration), the checks it makes of
// that flag, and the field types it spells out for the records.

#include "app/database/generated/schema_catalog.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_core.h"
#include "app/database/generated/tables_device.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/synchronised_tables.h"

#include "testing/source_tree.h"
#include "testing/temp_dir.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace brelo::db {
namespace {

using ::testing::HasSubstr;

// The order the sync engine downloads, wipes and audits in, as it was kept by hand before the
// description carried it.
const std::vector<std::string> fixedSynchronisedOrder = {
    "orders", "orderables", "transactions", "z_windows", "cash_payments", "refund_receipt_payments",
    "custom_payments", "transaction_orderables", "payment_gateway_responses", "fiscal_receipts",
    "transaction_fiscal_receipt", "receipt_snapshots", "fiscal_totals", "tables", "products", "variants",
    "variant_options", "variant_type_options", "variant_types", "measurement_units",
    "measurement_unit_types", "inventory_items", "compositions", "composition_lines", "sku_codes",
    "price_index", "price_lists", "price_list_limits", "price_list_limit_usages", "customer_segments",
    "segmentables", "discounts", "discount_gifts", "discountables", "discount_combinations",
    "discount_sales_channels", "discount_allocations", "discount_applications",
    "discount_limit_approvals", "discount_bxgy_rules", "discount_bxgy_entitled_items",
    "discount_requisites", "fees", "feeables", "menus", "menu_sales_channels", "menu_taxons",
    "menu_taxon_menu_items", "menu_items", "menu_item_addon_groups", "menu_item_default_addons",
    "addon_groups", "addon_group_items", "payment_methods", "payment_method_locations", "taxonomies",
    "taxons", "taxonable", "users", "pos_users", "permissions", "roles", "model_has_permissions",
    "role_has_permissions", "model_has_roles", "work_sessions", "printers", "production_centers",
    "print_routes", "barcode_configurations", "pos_configuration_barcode_configuration",
    "receipt_templates", "printer_production_center", "print_route_production_center",
    "print_route_targets", "barcode_configuration_targets", "printer_reports", "brands", "vat",
    "meta_fields", "media", "pos_layouts", "pos_layout_pages", "pos_layout_tiles", "product_classes",
    "product_class_checkout_fields", "templates", "checkout_fields", "orderables_checkout_fields",
    "pos_configurations", "pos_devices", "pos_configuration_print_route", "device_topologies", "colors",
    "delivery_types", "addresses", "user_address", "iso_3166_1", "iso_3166_2", "production_center_links",
    "production_messages", "production_message_production_center", "navigation_configs",
    "navigation_tabs", "toolbar_configurations", "toolbar_items", "table_groups", "invoices", "companies",
    "company_contacts", "locations", "sequences", "sequence_counters", "vouchers", "voucher_payments",
    "gift_receipts", "membership_plans", "memberships", "membership_cards", "discount_exclusions",
    "cash_drawers", "cash_movement_reasons", "till_sessions", "cash_movements", "cash_counts", "targets",
};

TEST(SynchronisedTableListTest, IsTheFixedOrderExactly) {
    std::vector<std::string> generated;
    for (const TableInfo* table : synchronisedTables()) generated.emplace_back(table->name);
    EXPECT_EQ(generated, fixedSynchronisedOrder);
    EXPECT_EQ(synchronisedTableList(), fixedSynchronisedOrder);
}

TEST(SynchronisedTableListTest, EveryEntryIsACurrentTable) {
    for (const TableInfo* table : synchronisedTables()) {
        bool current = false;
        for (const TableInfo* info : currentTables()) current = current || info == table;
        EXPECT_TRUE(current) << table->name;
    }
}

// ---- the checks of the flag, on small descriptions run through the generator

struct SyncFlagCase {
    const char* name;
    std::string description;  // the tables; the version line is added in front
    const char* error;        // a part of the refusal, or nullptr when it is accepted
};
void PrintTo(const SyncFlagCase& c, std::ostream* os) { *os << c.name; }

class SyncFlagTest : public ::testing::TestWithParam<SyncFlagCase> {};

// Runs generate.py on `description` into `dir`; gives its exit code and what it printed.
std::pair<int, std::string> runGenerator(const brelo::testing::TempDir& dir, const std::string& description) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    EXPECT_FALSE(python.isEmpty()) << "python3 not found";
    QFile file(dir.filePath(QStringLiteral("tables.schema")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write(QByteArray::fromStdString(description));
    file.close();
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(python, {QString::fromStdString(brelo::testing::sourcePath("app/database/schema/generate.py").string()),
                             dir.filePath(QStringLiteral("out")), file.fileName()});
    EXPECT_TRUE(generator.waitForFinished(60000));
    return {generator.exitCode(), generator.readAll().toStdString()};
}

TEST_P(SyncFlagTest, AcceptsPositionsOneToNOnCurrentTablesOnly) {
    const SyncFlagCase& c = GetParam();
    brelo::testing::TempDir dir;
    const auto [code, output] = runGenerator(dir, std::string("schema_version 5\n") + c.description);
    if (!c.error) {
        ASSERT_EQ(code, 0) << output;
        return;
    }
    EXPECT_EQ(code, 1);
    EXPECT_THAT(output, HasSubstr(c.error));
}

constexpr const char* syncFlagColumns = "  id TEXT NOT NULL\n  key id\n";

std::string syncCaseTable(const std::string& name, const std::string& options) {
    std::string decl = name;
    decl[0] = static_cast<char>(decl[0] - 'a' + 'A');
    return "table " + name + " " + decl + " row=" + decl + "Row " + options + "\n" + syncFlagColumns;
}

const std::string syncCaseInOrder = syncCaseTable("alpha", "sync=2") + syncCaseTable("beta", "sync=1") + syncCaseTable("gamma", "");
const std::string syncCaseShared = syncCaseTable("alpha", "sync=1") + syncCaseTable("beta", "sync=1");
const std::string syncCaseGap = syncCaseTable("alpha", "sync=1") + syncCaseTable("beta", "sync=3");
const std::string syncCaseNotFromOne = syncCaseTable("alpha", "sync=2");
const std::string syncCaseEarlierShape = syncCaseTable("alpha", "sync=1") + "table beta versions=3-4 sync=2\n" + syncFlagColumns;
const std::string syncCaseZero = syncCaseTable("alpha", "sync=0");
const std::string syncCaseNoNumber = syncCaseTable("alpha", "sync=first");

INSTANTIATE_TEST_SUITE_P(
    Descriptions, SyncFlagTest,
    ::testing::Values(SyncFlagCase{"positions_one_to_n", syncCaseInOrder, nullptr},
                      SyncFlagCase{"shared_position", syncCaseShared, "share sync position 1"},
                      SyncFlagCase{"gap", syncCaseGap, "no table has sync position 2"},
                      SyncFlagCase{"not_from_one", syncCaseNotFromOne, "no table has sync position 1"},
                      SyncFlagCase{"earlier_shape", syncCaseEarlierShape, "which is not a table of version 5"},
                      SyncFlagCase{"zero", syncCaseZero, "a number from 1"},
                      SyncFlagCase{"no_number", syncCaseNoNumber, "a number from 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncFlagOrderTest, TheListFollowsThePositionsNotTheDeclarations) {
    brelo::testing::TempDir dir;
    const auto [code, output] = runGenerator(dir, "schema_version 5\n" + syncCaseInOrder);
    ASSERT_EQ(code, 0) << output;
    QFile catalogue(dir.filePath(QStringLiteral("out/schema_catalog.cpp")));
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly | QIODevice::Text));
    const std::string text = catalogue.readAll().toStdString();
    EXPECT_THAT(text, HasSubstr("synchronisedTableNamesInOrder[] = {\n    \"beta\", \"alpha\",\n};"));
}

// `rowid` marks a table's single INTEGER key that SQLite numbers; anywhere else it is refused.
struct RowidCase {
    const char* name;
    const char* columns;
    bool accepted;
};
void PrintTo(const RowidCase& c, std::ostream* os) { *os << c.name; }

class RowidOptionTest : public ::testing::TestWithParam<RowidCase> {};

TEST_P(RowidOptionTest, OnlyTheSingleIntegerKeyWithoutAutoincrement) {
    const RowidCase& c = GetParam();
    brelo::testing::TempDir dir;
    const auto [code, output] =
        runGenerator(dir, std::string("schema_version 5\ntable alpha Alpha row=AlphaRow\n") + c.columns);
    if (c.accepted) {
        ASSERT_EQ(code, 0) << output;
        return;
    }
    EXPECT_EQ(code, 1);
    EXPECT_THAT(output, HasSubstr("rowid marks the single INTEGER key of alpha"));
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, RowidOptionTest,
    ::testing::Values(RowidCase{"integer_key", "  id INTEGER NOT NULL rowid\n  name TEXT NULL\n  key id\n", true},
                      RowidCase{"text_key", "  id TEXT NOT NULL rowid\n  key id\n", false},
                      RowidCase{"autoincrement", "  id INTEGER NOT NULL autoincrement rowid\n", false},
                      RowidCase{"not_the_key", "  id TEXT NOT NULL\n  n INTEGER NOT NULL rowid\n  key id\n", false},
                      RowidCase{"part_of_a_key", "  id INTEGER NOT NULL rowid\n  n INTEGER NOT NULL\n  key id n\n",
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- spelled field types: each equals the type the column's traits read and write

template <typename Field, typename Spelled, typename Traits>
constexpr bool spelledAs = std::is_same_v<Field, Spelled> && std::is_same_v<Field, typename Traits::type>;

template <ColumnKind Kind, bool Nullable>
using PlainColumn = fields::Column<fields::PlainTraits<Kind>, Nullable>;

// Plain text, NOT NULL.
static_assert(spelledAs<decltype(DeviceTopology::name), std::string, PlainColumn<ColumnKind::Text, false>>);
// Nullable integer.
static_assert(spelledAs<decltype(ProductionMessage::isActive), std::optional<std::int64_t>,
                        PlainColumn<ColumnKind::Integer, true>>);
// Boolean.
static_assert(spelledAs<decltype(DeviceTopology::isActive), bool, PlainColumn<ColumnKind::Boolean, false>>);
// An enumeration converter on a NOT NULL column.
static_assert(spelledAs<decltype(MeasurementUnitType::type), conv::MeasurementUnitTypeConverter::Value,
                        fields::Column<conv::MeasurementUnitTypeConverter, false>>);
static_assert(std::is_same_v<conv::MeasurementUnitTypeConverter::Value, MeasurementUnitTypeEnum>);
// A nullable column whose converter maps null itself: its value type is already optional.
static_assert(spelledAs<decltype(Order::status), conv::OrderStatusTypeConverter::Value,
                        fields::Column<conv::OrderStatusTypeConverter, true>>);
static_assert(std::is_same_v<conv::OrderStatusTypeConverter::Value, std::optional<OrderStatusEnum>>);
// A nullable column whose converter does not map null: the column wraps it.
static_assert(spelledAs<decltype(Orderable::unitCurrency), std::optional<conv::CurrenciesTypeConverter::Value>,
                        fields::Column<conv::CurrenciesTypeConverter, true>>);
static_assert(spelledAs<decltype(DeviceTopology::authToken), std::optional<conv::SecretTextConverter::Value>,
                        fields::Column<conv::SecretTextConverter, true>>);
// Time columns, NOT NULL and nullable.
static_assert(spelledAs<decltype(SyncFailedDelta::failedAt), conv::DateTimeEpochMicrosConverter::Value,
                        fields::Column<conv::DateTimeEpochMicrosConverter, false>>);
static_assert(spelledAs<decltype(SyncFailedDelta::lastRetryAt), std::optional<std::int64_t>,
                        fields::Column<conv::DateTimeEpochMicrosConverter, true>>);
// The insert/update record's slots and the parameters of insert() use the same types.
static_assert(std::is_same_v<decltype(DeviceTopologiesCompanion::authToken),
                             Value<fields::Column<conv::SecretTextConverter, true>::type>>);
static_assert(std::is_same_v<decltype(&SyncFailedDeltasCompanion::insert),
                             SyncFailedDeltasCompanion (*)(std::int64_t, std::string, std::string, std::string,
                                                           std::string, std::string, std::int64_t,
                                                           Value<std::string>, Value<std::optional<std::string>>,
                                                           Value<std::int64_t>, Value<std::optional<std::int64_t>>)>);

}  // namespace
}  // namespace brelo::db
