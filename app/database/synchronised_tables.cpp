#include "app/database/synchronised_tables.h"

namespace brelo::db {

const std::vector<std::string>& synchronisedTableList() {
    static const std::vector<std::string> tables = {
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
    return tables;
}

bool isSynchronisedTable(std::string_view table) {
    static const std::unordered_set<std::string_view> set = [] {
        std::unordered_set<std::string_view> out;
        for (const auto& name : synchronisedTableList()) out.insert(name);
        return out;
    }();
    return set.count(table) > 0;
}

}  // namespace brelo::db
