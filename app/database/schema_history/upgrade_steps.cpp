#include "app/database/schema_history/upgrade_driver.h"

#include "app/database/generated/schema_catalog.h"
#include "app/database/migrations/indexes_setup.h"
#include "app/database/schema_history/upgrade_helpers.h"
#include "app/database/schema_migration.h"

#include <string>
#include <string_view>
#include <vector>

// The database's upgrade steps, one function for each start version. Each takes what it
// creates, adds or rebuilds from the snapshot of its target version (a few added columns take
// their current definition), and tests that an entity is missing before it creates or adds
// it, so a step repeated after an interrupted run does the same as the first time.

namespace brelo::db::history {
namespace {

using Names = std::vector<std::string>;

Executor& db(SchemaMigrator& m) { return m.database(); }


// CREATE TABLE IF NOT EXISTS with the target version's shape.
void create(SchemaMigrator& m, std::string_view table) { m.createTable(m.snapshot().table(table)); }

// Creates the table when the file lacks it; true when it did.
bool createIfMissing(SchemaMigrator& m, std::string_view table) {
    if (tableExists(db(m), table)) return false;
    create(m, table);
    return true;
}

// The target version's index statement, skipped when the index is there (a repeated step).
void index(SchemaMigrator& m, std::string_view name) {
    if (!indexExists(db(m), name)) m.createIndex(m.snapshot().index(name));
}

// The target version's definition of `table`.`column`, added when missing; true when added.
bool add(SchemaMigrator& m, std::string_view table, std::string_view column) {
    const TableShape& shape = m.snapshot().table(table);
    return addColumnIfMissing(m, shape, shape.column(column), column);
}

// The same with the current definition of the column.
bool addCurrent(SchemaMigrator& m, std::string_view table, std::string_view column) {
    SchemaSnapshot current(schemaVersion, db(m));
    const TableShape& shape = current.table(table);
    return addColumnIfMissing(m, m.snapshot().table(table), shape.column(column), column);
}

void drop(SchemaMigrator& m, std::string_view table) {
    db(m).runCustom("DROP TABLE IF EXISTS " + quoted(table), {});
}

void replaceView(SchemaMigrator& m, std::string_view view) {
    const TableShape& shape = m.snapshot().table(view);
    m.dropView(shape);
    m.createView(shape);
}

void queue(SchemaMigrator& m, const Names& tables) { queuePendingBootstrap(db(m), tables); }

// Queues only when something changed.
void queueChanged(SchemaMigrator& m, const Names& tables) {
    if (!tables.empty()) queue(m, tables);
}

void indexes(SchemaMigrator& m) { configureIndexes(db(m)); }

// The marketing consent of users: the old column is renamed (keeping its values) or the new
// one added. True when it renamed.
bool consentColumn(SchemaMigrator& m) {
    if (columnExists(db(m), "users", "accepts_marketing") && !columnExists(db(m), "users", "has_promotional_consent")) {
        db(m).runCustom(R"(ALTER TABLE "users" RENAME COLUMN "accepts_marketing" TO "has_promotional_consent")", {});
        return true;
    }
    add(m, "users", "has_promotional_consent");
    return false;
}

void from2(SchemaMigrator& m, SchemaSnapshot&) { create(m, "sync_outbox_quarantine"); }

void from3(SchemaMigrator& m, SchemaSnapshot&) { indexes(m); }

void from4(SchemaMigrator& m, SchemaSnapshot&) {
    const Names tables{"discount_applications",        "discount_allocations",
                       "discount_bxgy_rules",          "discount_bxgy_entitled_items",
                       "discount_requisites",          "local_slave_discount_applications",
                       "local_slave_discount_allocations"};
    for (const auto& table : tables) drop(m, table);
    for (const auto& table : tables) create(m, table);
    indexes(m);
    queue(m, Names(tables.begin(), tables.begin() + 5));
}

void from5(SchemaMigrator& m, SchemaSnapshot&) {
    const Names tables{"discount_applications", "discount_allocations", "discount_bxgy_rules",
                       "discount_bxgy_entitled_items", "discount_requisites"};
    for (const auto& table : tables) drop(m, table);
    for (const auto& table : tables) create(m, table);
    indexes(m);
    queue(m, tables);
}

void from6(SchemaMigrator& m, SchemaSnapshot& s) {
    add(m, "tables", "type");
    add(m, "local_slave_tables", "type");
    drop(m, "sequential_order_numbers");
    for (const char* table : {"companies", "company_contacts", "invoices", "sequence_counters", "sequences", "locations"}) {
        create(m, table);
    }
    for (const char* column : {"invoice_id", "company_id", "contact_person_id", "unit_price_includes_vat",
                               "shipping_total", "adjustment"}) {
        add(m, "local_slave_orders", column);
    }
    drop(m, "vouchers");
    drop(m, "voucher_payments");
    create(m, "vouchers");
    create(m, "voucher_payments");
    m.rebuildTable(s.table("transaction_orderables"));
    renameOutboxColumnIfNeeded(db(m), "sync_outbox");
    renameOutboxColumnIfNeeded(db(m), "sync_outbox_quarantine");
    indexes(m);
    queue(m, {"tables", "vouchers", "voucher_payments", "companies", "company_contacts", "invoices",
              "sequence_counters", "sequences", "locations"});
}

void from7(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "fiscal_receipts", "z_report_number");
    queue(m, {"fiscal_receipts"});
}

void from8(SchemaMigrator& m, SchemaSnapshot&) {
    // Dropping the column would bring the soft-deleted rows back: they go first.
    if (!columnExists(db(m), "orderables_checkout_fields", "deleted_at")) return;
    db(m).runCustom(R"(DELETE FROM "orderables_checkout_fields" WHERE "deleted_at" IS NOT NULL)", {});
    db(m).runCustom(R"(ALTER TABLE "orderables_checkout_fields" DROP COLUMN "deleted_at")", {});
}

void from9(SchemaMigrator& m, SchemaSnapshot&) {
    create(m, "membership_plans");
    index(m, "membership_plans_status_index");
    for (const char* table : {"memberships", "membership_cards", "discount_exclusions"}) create(m, table);
    add(m, "discount_requisites", "group_no");
    add(m, "variants", "discountable");
    add(m, "inventory_items", "consignment_quantity");
    for (const char* table : {"cash_drawers", "cash_movement_reasons", "till_sessions", "cash_movements", "cash_counts"}) {
        create(m, table);
    }
    add(m, "transactions", "till_session_id");
    add(m, "pos_devices", "cash_drawer_id");
    indexes(m);
    queue(m, {"membership_plans", "memberships", "membership_cards", "discount_exclusions", "discount_requisites",
              "inventory_items", "cash_drawers", "cash_movement_reasons", "till_sessions", "cash_movements",
              "cash_counts", "pos_devices"});
    create(m, "receipt_snapshots");
    index(m, "receipt_snapshots_fiscal_receipt_id_index");
    index(m, "receipt_snapshots_deleted_at_index");
    index(m, "receipt_snapshots_created_at_index");
    queue(m, {"receipt_snapshots"});
    create(m, "fiscal_totals");
    index(m, "fiscal_totals_memory_key_index");
    index(m, "fiscal_totals_closure_id_index");
    queue(m, {"fiscal_totals"});
    for (const char* column : {"pos_device_id", "issued_by_type", "issued_by_id"}) add(m, "fiscal_receipts", column);
    queue(m, {"fiscal_receipts"});
    add(m, "receipt_templates", "show_payment_breakdown");
    add(m, "receipt_templates", "show_operator");
    queue(m, {"receipt_templates"});
}

void from10(SchemaMigrator& m, SchemaSnapshot&) {
    create(m, "gift_receipts");
    queue(m, {"gift_receipts"});
}

void from11(SchemaMigrator& m, SchemaSnapshot&) {
    create(m, "targets");
    index(m, "targets_location_date_index");
    queue(m, {"targets"});
}

void from12(SchemaMigrator& m, SchemaSnapshot&) {
    Names changed;
    if (createIfMissing(m, "receipt_snapshots")) {
        index(m, "receipt_snapshots_fiscal_receipt_id_index");
        index(m, "receipt_snapshots_deleted_at_index");
        index(m, "receipt_snapshots_created_at_index");
        changed.push_back("receipt_snapshots");
    }
    if (createIfMissing(m, "fiscal_totals")) {
        index(m, "fiscal_totals_memory_key_index");
        index(m, "fiscal_totals_closure_id_index");
        changed.push_back("fiscal_totals");
    }
    bool receipts = false;
    for (const char* column : {"pos_device_id", "issued_by_type", "issued_by_id"}) {
        receipts = add(m, "fiscal_receipts", column) || receipts;
    }
    if (receipts) changed.push_back("fiscal_receipts");
    bool templates = add(m, "receipt_templates", "show_payment_breakdown");
    templates = add(m, "receipt_templates", "show_operator") || templates;
    if (templates) changed.push_back("receipt_templates");
    queueChanged(m, changed);
}

void from13(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "orderables", "sales_channel");
    add(m, "local_slave_orderables", "sales_channel");
}

void from14(SchemaMigrator& m, SchemaSnapshot&) {
    create(m, "menu_sales_channels");
    queue(m, {"menu_sales_channels"});
}

void from15(SchemaMigrator& m, SchemaSnapshot&) {
    create(m, "local_split_cart_items");
    index(m, "idx_split_cart_order");
}

void from16(SchemaMigrator& m, SchemaSnapshot&) { addCurrent(m, "local_queue", "may_have_printed"); }

void from17(SchemaMigrator& m, SchemaSnapshot&) {
    consentColumn(m);
    addCurrent(m, "local_queue", "may_have_printed");
}

void from18(SchemaMigrator& m, SchemaSnapshot&) { createIfMissing(m, "sync_failed_deltas"); }

void from19(SchemaMigrator& m, SchemaSnapshot&) { consentColumn(m); }

void from20(SchemaMigrator& m, SchemaSnapshot&) {
    for (const char* column :
         {"unit_identifier", "unit_symbol", "is_activated", "precision", "conversion_factor", "deleted_at"}) {
        add(m, "measurement_units", column);
    }
    for (const char* column : {"name", "base_unit_id", "deleted_at"}) add(m, "measurement_unit_types", column);
    for (const char* table : {"orderables", "local_slave_orderables"}) {
        for (const char* column : {"quantity_unit_id", "quantity_base_unit_id", "quantity_precision"}) {
            add(m, table, column);
        }
    }
    queue(m, {"measurement_units", "measurement_unit_types"});
}

void from21(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "transactions", "parent_id");
    if (createIfMissing(m, "local_split_cart_items")) index(m, "idx_split_cart_order");
}

void from22(SchemaMigrator& m, SchemaSnapshot&) {
    for (const char* table : {"orders", "local_slave_orders"}) {
        add(m, table, "digi_receipt_id");
        add(m, table, "digi_receipt_ids");
    }
}

void from23(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "orderables", "quantity_unit_factor");
    add(m, "local_slave_orderables", "quantity_unit_factor");
}

void from24(SchemaMigrator& m, SchemaSnapshot&) {
    Names changed;
    if (createIfMissing(m, "z_windows")) changed.push_back("z_windows");
    if (add(m, "transactions", "z_window_id")) changed.push_back("transactions");
    queueChanged(m, changed);
}

void from25(SchemaMigrator& m, SchemaSnapshot&) {
    createIfMissing(m, "price_lists");
    queue(m, {"price_lists"});
    addCurrent(m, "orderables", "price_list_id");
    addCurrent(m, "local_slave_orderables", "price_list_id");
}

void from26(SchemaMigrator& m, SchemaSnapshot&) { add(m, "local_slave_orders", "vat_total"); }

void from27(SchemaMigrator& m, SchemaSnapshot&) { add(m, "printers", "connection_type"); }

void from28(SchemaMigrator& m, SchemaSnapshot&) {
    bool added = false;
    for (const char* column : {"is_quantity_editable", "max_quantity", "is_defaulted_to_item_quantity"}) {
        added = add(m, "addon_group_items", column) || added;
    }
    if (added) queue(m, {"addon_group_items"});
}

void from29(SchemaMigrator& m, SchemaSnapshot&) {
    create(m, "compositions");
    index(m, "compositions_parent_idx");
    create(m, "composition_lines");
    index(m, "composition_lines_composition_id_index");
    index(m, "composition_lines_component_index");
    add(m, "addon_groups", "is_grouped_on_ticket");
    queue(m, {"compositions", "composition_lines", "addon_groups"});
}

void from30(SchemaMigrator& m, SchemaSnapshot&) {
    if (add(m, "menu_items", "pricing_unit_id")) queue(m, {"menu_items"});
}

void from31(SchemaMigrator& m, SchemaSnapshot&) { add(m, "printers", "paper_size"); }

void from32(SchemaMigrator& m, SchemaSnapshot& s) {
    m.rebuildTable(s.table("pos_layout_pages"));
    queue(m, {"pos_layout_pages"});
    if (columnExists(db(m), "sync_failed_deltas", "target_table")) {
        db(m).runCustom("DELETE FROM sync_failed_deltas WHERE target_table = 'pos_layout_pages'", {});
    }
}

void from33(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "price_lists", "application");
    add(m, "price_lists", "permission_id");
    create(m, "customer_segments");
    create(m, "segmentables");
    index(m, "segmentables_segmentable_type_segmentable_id_index");
    index(m, "memberships_user_id_index");
    replaceView(m, "price_candidates");
    replaceView(m, "customer_segment_members");
    queue(m, {"price_lists", "customer_segments", "segmentables"});
}

void from34(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "pos_layouts", "deactivated_at");
    queue(m, {"pos_layouts"});
}

void from35(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "vouchers", "refund_transaction_id");
    if (add(m, "pos_layouts", "deactivated_at")) queue(m, {"pos_layouts"});
}

void from36(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "price_index", "pos_device_id");
    replaceView(m, "price_candidates");
    queue(m, {"price_index"});
}

// The default add-ons of menu items; true when the table was created.
bool defaultAddons(SchemaMigrator& m) {
    const bool created = createIfMissing(m, "menu_item_default_addons");
    if (created) index(m, "menu_item_default_addons_menu_item_id_index");
    add(m, "orderables", "default_addons");
    add(m, "local_slave_orderables", "default_addons");
    return created;
}

void from37(SchemaMigrator& m, SchemaSnapshot&) {
    defaultAddons(m);
    queue(m, {"menu_item_default_addons"});
}

void from38(SchemaMigrator& m, SchemaSnapshot&) {
    for (const char* table : {"orders", "local_slave_orders"}) {
        for (const char* column : {"shipping_vat_id", "shipping_vat_minor", "adjustment_vat_id", "adjustment_vat_minor"}) {
            add(m, table, column);
        }
    }
    if (createIfMissing(m, "menu_item_default_addons")) {
        index(m, "menu_item_default_addons_menu_item_id_index");
        queue(m, {"menu_item_default_addons"});
    }
    add(m, "orderables", "default_addons");
    add(m, "local_slave_orderables", "default_addons");
}

void loyaltyConversionRequests(SchemaMigrator& m) {
    if (!createIfMissing(m, "loyalty_conversion_requests")) return;
    index(m, "idx_loyalty_conversion_requests_status");
    index(m, "idx_loyalty_conversion_requests_server_id");
}

void from39(SchemaMigrator& m, SchemaSnapshot&) { loyaltyConversionRequests(m); }

void from40(SchemaMigrator& m, SchemaSnapshot&) {
    const bool added = add(m, "sku_codes", "normalized_code");
    indexes(m);
    if (added) queue(m, {"sku_codes"});
    loyaltyConversionRequests(m);
}

void refundedOrderables(SchemaMigrator& m) {
    add(m, "orderables", "refunded_orderable_id");
    add(m, "local_slave_orderables", "refunded_orderable_id");
    index(m, "orderables_refunded_orderable_id_index");
    index(m, "ls_orderables_refunded_orderable_id_index");
}

void from41(SchemaMigrator& m, SchemaSnapshot&) { refundedOrderables(m); }

void from42(SchemaMigrator& m, SchemaSnapshot&) { refundedOrderables(m); }

void from43(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "roles", "discount_limit_bps");
    add(m, "users", "discount_limit_bps");
    for (const char* table : {"discount_applications", "local_slave_discount_applications"}) {
        add(m, table, "issued_by_user_id");
        add(m, table, "approved_by_user_id");
    }
    if (createIfMissing(m, "discount_limit_approvals")) index(m, "idx_discount_limit_approvals_order_id");
    if (createIfMissing(m, "local_slave_discount_limit_approvals")) {
        index(m, "idx_local_slave_discount_limit_approvals_order_id");
    }
    queue(m, {"roles", "discount_limit_approvals"});
    if (add(m, "sku_codes", "normalized_code")) {
        indexes(m);
        queue(m, {"sku_codes"});
    }
}

void from44(SchemaMigrator& m, SchemaSnapshot&) {
    create(m, "local_bxgy_offer_sources");
    index(m, "idx_bxgy_offer_sources_order");
    bool added = false;
    for (const char* column : {"count_by", "pool", "can_combine_with_order_discounts"}) {
        added = add(m, "discount_bxgy_rules", column) || added;
    }
    if (!added) return;
    db(m).runCustom(
        "UPDATE discount_bxgy_rules SET count_by = 'awaiting_pull' WHERE UPPER(reward_type) = 'PERCENTAGE_EACH'", {});
    queue(m, {"discount_bxgy_rules"});
}

void from45(SchemaMigrator& m, SchemaSnapshot&) {
    add(m, "orderables", "composition_id");
    add(m, "local_slave_orderables", "composition_id");
}

void from46(SchemaMigrator& m, SchemaSnapshot&) {
    createIfMissing(m, "local_order_discount_removals");
    add(m, "price_lists", "can_earn_loyalty");
    add(m, "price_lists", "can_be_discounted");
    createIfMissing(m, "price_list_limits");
    index(m, "price_list_limits_item_index");
    createIfMissing(m, "price_list_limit_usages");
    index(m, "price_list_limit_usages_user_id_index");
    queue(m, {"price_lists", "price_list_limits", "price_list_limit_usages"});
}

void from47(SchemaMigrator& m, SchemaSnapshot&) {
    createIfMissing(m, "local_invoice_email_requests");
    index(m, "idx_local_invoice_email_requests_invoice");
    index(m, "idx_local_invoice_email_requests_status");
    bool added = add(m, "addon_group_items", "serving_multiplier");
    added = add(m, "addon_group_items", "is_scaled_by_serving") || added;
    if (added) queue(m, {"addon_group_items"});
}

}  // namespace

const UpgradeSteps& upgradeSteps() {
    static const UpgradeSteps steps{
        {2, from2},
        {3, from3},
        {4, from4},
        {5, from5},
        {6, from6},
        {7, from7},
        {8, from8},
        {9, from9},
        {10, from10},
        {11, from11},
        {12, from12},
        {13, from13},
        {14, from14},
        {15, from15},
        {16, from16},
        {17, from17},
        {18, from18},
        {19, from19},
        {20, from20},
        {21, from21},
        {22, from22},
        {23, from23},
        {24, from24},
        {25, from25},
        {26, from26},
        {27, from27},
        {28, from28},
        {29, from29},
        {30, from30},
        {31, from31},
        {32, from32},
        {33, from33},
        {34, from34},
        {35, from35},
        {36, from36},
        {37, from37},
        {38, from38},
        {39, from39},
        {40, from40},
        {41, from41},
        {42, from42},
        {43, from43},
        {44, from44},
        {45, from45},
        {46, from46},
        {47, from47},
    };
    return steps;
}

}  // namespace brelo::db::history
