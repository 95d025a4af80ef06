#include "app/database/schema_entities.h"

#include "app/database/generated/tables.h"

#include <iterator>
#include <map>
#include <string_view>

namespace brelo::db {
namespace {

// Creation order. "indexes:<table>" stands for the declared indexes of that table, in their
// own order; "view:<name>" for a view.
constexpr std::string_view creationOrder[] = {
    "price_index", "price_lists", "view:price_candidates", "segmentables", "customer_segments",
    "memberships", "membership_plans", "view:customer_segment_members", "brands", "products",
    "measurement_unit_types", "measurement_units", "vat", "variants", "menu_items", "permissions",
    "indexes:membership_plans", "indexes:memberships", "indexes:segmentables", "sync_meta",
    "sync_failed_deltas", "sync_outbox_quarantine", "sync_outbox", "receipt_snapshots",
    "indexes:receipt_snapshots", "fiscal_totals", "indexes:fiscal_totals", "printer_reports",
    "gift_receipts", "fiscal_receipts", "indexes:fiscal_receipts", "work_sessions", "targets",
    "indexes:targets", "cash_counts", "indexes:cash_counts", "cash_movements",
    "indexes:cash_movements", "till_sessions", "indexes:till_sessions", "cash_movement_reasons",
    "cash_drawers", "indexes:cash_drawers", "vouchers", "voucher_payments", "variant_types",
    "variant_type_options", "variant_options", "users", "user_address", "config_namespaces",
    "config_items", "z_windows", "transactions", "indexes:transactions", "transaction_fiscal_receipt",
    "indexes:transaction_fiscal_receipt", "orderables", "transaction_orderables", "templates",
    "taxonomies", "taxons", "taxonable", "tables", "indexes:tables", "table_groups",
    "indexes:table_groups", "sku_codes", "sequences", "sequence_counters", "roles",
    "role_has_permissions", "refund_receipt_payments", "receipt_templates", "production_messages",
    "production_message_production_center", "production_centers", "production_center_links",
    "product_classes", "product_class_checkout_fields", "printers", "printer_production_center",
    "print_routes", "print_route_targets", "print_route_production_center", "price_list_limits",
    "indexes:price_list_limits", "price_list_limit_usages", "indexes:price_list_limit_usages",
    "pos_users", "pos_layouts", "pos_layout_pages", "pos_layout_tiles", "pos_devices",
    "pos_configurations", "pos_configuration_print_route", "pos_configuration_barcode_configuration",
    "payment_methods", "payment_method_locations", "payment_gateway_responses", "orders",
    "indexes:orders", "indexes:orderables", "orderables_checkout_fields", "toolbar_items",
    "toolbar_configurations", "navigation_tabs", "navigation_configs", "model_has_roles",
    "model_has_permissions", "meta_fields", "menus", "menu_taxons", "menu_taxon_menu_items",
    "menu_sales_channels", "menu_item_default_addons", "indexes:menu_item_default_addons",
    "menu_item_addon_groups", "membership_cards", "media", "local_slave_tables",
    "indexes:local_slave_tables", "local_slave_table_groups", "indexes:local_slave_table_groups",
    "local_slave_orders", "indexes:local_slave_orders", "local_slave_orderables",
    "indexes:local_slave_orderables", "local_slave_discount_limit_approvals",
    "indexes:local_slave_discount_limit_approvals", "local_slave_discount_applications",
    "local_slave_discount_allocations", "loyalty_conversion_requests",
    "indexes:loyalty_conversion_requests", "local_invoice_email_requests",
    "indexes:local_invoice_email_requests", "local_order_discount_removals",
    "local_bxgy_offer_sources", "indexes:local_bxgy_offer_sources", "local_split_cart_items",
    "indexes:local_split_cart_items", "local_queue", "iso_3166_2", "iso_3166_1", "locations",
    "invoices", "composition_lines", "indexes:composition_lines", "compositions",
    "indexes:compositions", "inventory_items", "fts_products", "fts_menu_items", "fees", "feeables",
    "discountables", "discounts", "discount_sales_channels", "discount_requisites",
    "discount_exclusions", "discount_gifts", "discount_combinations", "discount_bxgy_rules",
    "discount_bxgy_entitled_items", "discount_limit_approvals", "indexes:discount_limit_approvals",
    "discount_applications", "discount_allocations", "device_topologies", "delivery_types",
    "custom_payments", "company_contacts", "companies", "colors", "checkout_fields", "cash_payments",
    "barcode_configurations", "barcode_configuration_targets", "addresses", "addon_groups",
    "addon_group_items",
};

struct DeclaredIndex {
    std::string_view table;
    std::string_view name;
    std::string_view columns;  // joined by ", "
};

// The indexes declared with their tables. The replica tables repeat the indexes of the tables
// they copy (`replicaIndexSources`) under names prefixed "ls_".
constexpr DeclaredIndex declaredIndexes[] = {
    {"membership_plans", "membership_plans_status_index", "status"},
    {"memberships", "memberships_user_id_index", "user_id"},
    {"segmentables", "segmentables_segmentable_type_segmentable_id_index", "segmentable_type, segmentable_id"},
    {"receipt_snapshots", "receipt_snapshots_fiscal_receipt_id_index", "fiscal_receipt_id"},
    {"receipt_snapshots", "receipt_snapshots_deleted_at_index", "deleted_at"},
    {"receipt_snapshots", "receipt_snapshots_created_at_index", "created_at"},
    {"fiscal_totals", "fiscal_totals_memory_key_index", "model_type, model_id, key_type, key_id"},
    {"fiscal_totals", "fiscal_totals_closure_id_index", "closure_id"},
    {"fiscal_receipts", "fiscal_receipts_receiptable_type_receiptable_id_index", "receiptable_type, receiptable_id"},
    {"fiscal_receipts", "fiscal_receipts_deleted_at_index", "deleted_at"},
    {"fiscal_receipts", "fiscal_receipts_created_at_index", "created_at"},
    {"targets", "targets_location_date_index", "location_id, date"},
    {"cash_counts", "cash_counts_cash_drawer_id_index", "cash_drawer_id"},
    {"cash_counts", "cash_counts_till_session_id_index", "till_session_id"},
    {"cash_counts", "cash_counts_location_id_index", "location_id"},
    {"cash_movements", "cash_movements_cash_drawer_id_index", "cash_drawer_id"},
    {"cash_movements", "cash_movements_till_session_id_index", "till_session_id"},
    {"cash_movements", "cash_movements_location_id_index", "location_id"},
    {"till_sessions", "till_sessions_cash_drawer_id_index", "cash_drawer_id"},
    {"till_sessions", "till_sessions_location_id_index", "location_id"},
    {"till_sessions", "till_sessions_business_date_index", "business_date"},
    {"cash_drawers", "cash_drawers_location_id_index", "location_id"},
    {"transactions", "transactions_transaction_type_transaction_id_index", "transaction_type, transaction_id"},
    {"transactions", "transactions_source_bank_account_id_foreign", "source_bank_account_id"},
    {"transactions", "transactions_target_bank_account_id_foreign", "target_bank_account_id"},
    {"transactions", "transactions_source_account_id_foreign", "source_account_id"},
    {"transactions", "transactions_target_account_id_foreign", "target_account_id"},
    {"transactions", "transactions_created_by_id_foreign", "created_by_id"},
    {"transactions", "transactions_payment_method_type_payment_method_id_index", "payment_method_type, payment_method_id"},
    {"transaction_fiscal_receipt", "transaction_fiscal_receipt_transaction_id_fk", "transaction_id"},
    {"transaction_fiscal_receipt", "transaction_fiscal_receipt_fiscal_receipt_id_fk", "fiscal_receipt_id"},
    {"tables", "tables_table_group_id_foreign", "table_group_id"},
    {"tables", "tables_ongoing_order_id_foreign", "ongoing_order_id"},
    {"tables", "tables_deleted_at_foreign", "deleted_at"},
    {"tables", "idx_tables_group_join", "table_group_id, deleted_at"},
    {"table_groups", "table_groups_location_id_foreign", "location_id"},
    {"table_groups", "table_groups_deleted_at_foreign", "deleted_at"},
    {"table_groups", "idx_table_groups_location", "location_id, deleted_at"},
    {"price_list_limits", "price_list_limits_item_index", "priceable_type, priceable_id"},
    {"price_list_limit_usages", "price_list_limit_usages_user_id_index", "user_id, price_list_limit_id"},
    {"orders", "idx_orders_delivery_watch", "pos_location_id, deleted_at, parked_at, updated_at"},
    {"orders", "orders_pos_location_id_index", "pos_location_id"},
    {"orders", "orders_deleted_at_index", "deleted_at"},
    {"orders", "orders_parked_at_index", "parked_at"},
    {"orders", "orders_table_id_foreign", "table_id"},
    {"orders", "orders_payment_status_index", "payment_status"},
    {"orders", "orders_user_id_index", "user_id"},
    {"orders", "orders_user_id_foreign", "user_id"},
    {"orders", "orders_delivery_type_id_foreign", "delivery_type_id"},
    {"orders", "orders_status_index", "status"},
    {"orders", "orders_billing_address_id_foreign", "billing_address_id"},
    {"orders", "orders_shipping_address_id_foreign", "shipping_address_id"},
    {"orders", "orders_parent_order_id_foreign", "parent_order_id"},
    {"orders", "orders_shop_location_id_foreign", "shop_location_id"},
    {"orders", "orders_subscription_id_foreign", "subscription_id"},
    {"orders", "orders_pos_device_id_foreign", "pos_device_id"},
    {"orders", "orders_placed_by_foreign", "placed_by"},
    {"orders", "orders_sales_channel_index", "sales_channel"},
    {"orders", "orders_order_no_index", "order_no"},
    {"orders", "orders_confirmed_at_deleted_at_index", "confirmed_at, deleted_at"},
    {"orders", "orders_external_id_deleted_at_index", "external_id, deleted_at"},
    {"orderables", "orderables_order_id_foreign", "order_id"},
    {"orderables", "orderables_parent_orderable_id_foreign", "parent_orderable_id"},
    {"orderables", "orderables_groupable_id_foreign", "groupable_id"},
    {"orderables", "orderables_refunded_orderable_id_index", "refunded_orderable_id"},
    {"orderables", "orderables_subscription_plan_id_foreign", "subscription_plan_id"},
    {"orderables", "orderables_shipment_id_foreign", "shipment_id"},
    {"orderables", "orderables_vat_id_foreign", "vat_id"},
    {"orderables", "orderables_unit_id_foreign", "unit_id"},
    {"orderables", "orderables_discount_id_foreign", "discount_id"},
    {"orderables", "orderables_orderable_type_orderable_id_index", "orderable_type, orderable_id"},
    {"orderables", "orderables_orderable_type_index", "orderable_type"},
    {"orderables", "orderables_created_at_index", "created_at"},
    {"orderables", "orderables_deleted_at_index", "deleted_at"},
    {"orderables", "orderables_order_orderable_timestamps_index", "order_id, orderable_type, deleted_at, created_at"},
    {"orderables", "idx_orderables_fired_course", "order_id, fired_at, course"},
    {"orderables", "idx_orderables_stats_opt", "order_id, is_processed, quantity"},
    {"orderables", "idx_orderables_is_processed", "is_processed"},
    {"menu_item_default_addons", "menu_item_default_addons_menu_item_id_index", "menu_item_id"},
    {"local_slave_discount_limit_approvals", "idx_local_slave_discount_limit_approvals_order_id", "order_id"},
    {"loyalty_conversion_requests", "idx_loyalty_conversion_requests_status", "status"},
    {"loyalty_conversion_requests", "idx_loyalty_conversion_requests_server_id", "server_conversion_id"},
    {"local_invoice_email_requests", "idx_local_invoice_email_requests_invoice", "invoice_id"},
    {"local_invoice_email_requests", "idx_local_invoice_email_requests_status", "status"},
    {"local_bxgy_offer_sources", "idx_bxgy_offer_sources_order", "order_id"},
    {"local_split_cart_items", "idx_split_cart_order", "order_id"},
    {"composition_lines", "composition_lines_composition_id_index", "composition_id"},
    {"composition_lines", "composition_lines_component_index", "component_type, component_id"},
    {"compositions", "compositions_parent_idx", "parent_type, parent_id, is_active"},
    {"discount_limit_approvals", "idx_discount_limit_approvals_order_id", "order_id"},
};

struct ReplicaIndexSource {
    std::string_view replica;
    std::string_view source;
};
constexpr ReplicaIndexSource replicaIndexSources[] = {
    {"local_slave_orders", "orders"},
    {"local_slave_orderables", "orderables"},
    {"local_slave_tables", "tables"},
    {"local_slave_table_groups", "table_groups"},
};

struct ViewDefinition {
    std::string_view name;
    std::vector<std::string> readTables;
    std::string_view statement;
};

const std::vector<ViewDefinition>& views() {
    static const std::vector<ViewDefinition> list{
        {"price_candidates",
         {"price_index", "price_lists"},
         "CREATE VIEW price_candidates AS SELECT pi.id AS id, pi.priceable_type AS priceable_type, pi.priceable_id AS "
         "priceable_id, pi.location_id AS location_id, pi.price_list_id AS price_list_id, pl.name AS price_list_name, "
         "pi.price AS price, COALESCE(pl.priority, 0) AS priority, pi.customer_segment_id AS customer_segment_id, "
         "pi.pos_device_id AS pos_device_id,(pl.application IS NULL OR pl.application = 'automatic')AND "
         "pi.customer_segment_id IS NULL AS starts_line,(pl.application IS NULL OR pl.application = 'automatic')AND "
         "pi.customer_segment_id IS NOT NULL AS starts_for_segment, format('%010d%019d', 2147483647 - "
         "COALESCE(pl.priority, 0), pi.price + 4611686018427387904) || pi.price_list_id || format('%020d', pi.id) AS "
         "pricing_order FROM price_index AS pi LEFT JOIN price_lists AS pl ON pl.id = pi.price_list_id WHERE "
         "pi.deleted_at IS NULL AND(pi.sales_channel IS NULL OR pi.sales_channel = 'POS')AND(pi.valid_from IS NULL OR "
         "julianday(pi.valid_from) <= julianday('now'))AND(pi.valid_to IS NULL OR julianday(pi.valid_to) >= "
         "julianday('now'))AND(pl.id IS NULL OR(pl.is_active = 1 AND pl.deleted_at IS NULL AND(pl.starts_at IS NULL OR "
         "pl.starts_at <=(julianday('now') - 2440587.5)* 86400000000.0)AND(pl.ends_at IS NULL OR pl.ends_at "
         ">=(julianday('now') - 2440587.5)* 86400000000.0)))"},
        {"customer_segment_members",
         {"segmentables", "customer_segments", "memberships", "membership_plans"},
         "CREATE VIEW customer_segment_members AS SELECT s.segmentable_type AS member_type, s.segmentable_id AS "
         "member_id, CAST(s.customer_segment_id AS TEXT) AS customer_segment_id FROM segmentables AS s LEFT JOIN "
         "customer_segments AS cs ON cs.id = s.customer_segment_id WHERE cs.deleted_at IS NULL UNION ALL SELECT 'user', "
         "m.user_id, CAST(mp.member_segment_id AS TEXT) FROM memberships AS m JOIN membership_plans AS mp ON mp.id = "
         "m.membership_plan_id LEFT JOIN customer_segments AS cs ON cs.id = mp.member_segment_id WHERE "
         "mp.member_segment_id IS NOT NULL AND mp.deleted_at IS NULL AND m.status = 'active' AND m.deleted_at IS NULL "
         "AND(m.expires_at IS NULL OR m.expires_at >(julianday('now') - 2440587.5)* 86400000000.0)AND cs.deleted_at IS "
         "NULL"},
    };
    return list;
}

SchemaEntity indexEntity(std::string_view table, std::string name, std::string_view columns) {
    SchemaEntity entity{SchemaEntityKind::Index, std::move(name), std::string(table), splitColumns(columns), {}, {}};
    entity.createStatement = "CREATE INDEX " + entity.name + " ON " + entity.table + " (" + std::string(columns) + ")";
    return entity;
}

void appendIndexesOf(std::string_view table, std::vector<SchemaEntity>& out) {
    std::string_view source = table;
    std::string prefix;
    for (const auto& replica : replicaIndexSources) {
        if (replica.replica == table) {
            source = replica.source;
            prefix = "ls_";
        }
    }
    for (const auto& index : declaredIndexes) {
        if (index.table == source) out.push_back(indexEntity(table, prefix + std::string(index.name), index.columns));
    }
}

std::vector<SchemaEntity> buildEntities() {
    std::vector<SchemaEntity> out;
    out.reserve(std::size(creationOrder) + std::size(declaredIndexes) * 2);
    constexpr std::string_view indexesMark = "indexes:";
    constexpr std::string_view viewMark = "view:";
    for (std::string_view item : creationOrder) {
        if (item.starts_with(indexesMark)) {
            appendIndexesOf(item.substr(indexesMark.size()), out);
        } else if (item.starts_with(viewMark)) {
            const auto name = item.substr(viewMark.size());
            for (const auto& view : views()) {
                if (view.name == name) {
                    out.push_back({SchemaEntityKind::View, std::string(name), {}, {}, view.readTables,
                                   std::string(view.statement)});
                }
            }
        } else {
            out.push_back({SchemaEntityKind::Table, std::string(item), std::string(item), {}, {}, {}});
        }
    }
    return out;
}

}  // namespace

const std::vector<SchemaEntity>& allSchemaEntities() {
    static const std::vector<SchemaEntity> entities = buildEntities();
    return entities;
}

const TableInfo* declaredTable(std::string_view name) {
    static const std::map<std::string_view, const TableInfo*> byName = [] {
        std::map<std::string_view, const TableInfo*> map;
        for (const TableInfo* table : currentTables()) map.emplace(table->name, table);
        return map;
    }();
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

std::vector<std::string> splitColumns(std::string_view joined) {
    std::vector<std::string> out;
    while (!joined.empty()) {
        const auto comma = joined.find(", ");
        out.emplace_back(joined.substr(0, comma));
        joined = comma == std::string_view::npos ? std::string_view{} : joined.substr(comma + 2);
    }
    return out;
}

}  // namespace brelo::db
