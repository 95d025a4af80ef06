#include "app/database/migrations/indexes_setup.h"

#include "app/database/schema_entities.h"

#include <functional>
#include <set>

namespace brelo::db {

const std::vector<SecondaryIndex>& secondaryIndexes() {
    // Some names do not spell their columns (entries 41, 68, 111, 118, 119, 124, 125): the
    // columns given here are the ones indexed. Entry 68 names columns `meta_fields` never
    // has, so it is always skipped.
    static const std::vector<SecondaryIndex> list{
        {"printers_receipt_template_id_foreign", "printers", "receipt_template_id"},  // 1
        {"prod_msg_prod_center_msg_id_foreign", "production_message_production_center", "production_message_id"},  // 2
        {"prod_msg_prod_center_prod_center_id_foreign", "production_message_production_center", "production_center_id"},  // 3
        {"pos_config", "pos_configuration_barcode_configuration", "pos_configuration_id"},  // 4
        {"pos_config_barcode", "pos_configuration_barcode_configuration", "barcode_configuration_id"},  // 5
        {"printer_production_center_production_center_id_foreign", "printer_production_center", "production_center_id"},  // 6
        {"printer_production_center_printer_id_foreign", "printer_production_center", "printer_id"},  // 7
        {"print_route_production_center_production_center_id_foreign", "print_route_production_center", "production_center_id"},  // 8
        {"print_route_production_center_print_route_id_foreign", "print_route_production_center", "print_route_id"},  // 9
        {"print_route_targets_print_route_id_foreign", "print_route_targets", "print_route_id"},  // 10
        {"print_route_targets_targetable_type_targetable_id_index", "print_route_targets", "targetable_type, targetable_id"},  // 11
        {"barcode_configuration_targets_barcode_configuration_id_foreign", "barcode_configuration_targets", "barcode_configuration_id"},  // 12
        {"barcode_configurable_index", "barcode_configuration_targets", "configurable_type, configurable_id"},  // 13
        {"discounts_active_index", "discounts", "active"},  // 14
        {"discount_gifts_discount_id_foreign", "discount_gifts", "discount_id"},  // 15
        {"discount_gifts_variant_id_foreign", "discount_gifts", "variant_id"},  // 16
        {"discountables_discount_id_foreign", "discountables", "discount_id"},  // 17
        {"discountables_discountable_type_discountable_id_index", "discountables", "discountable_type, discountable_id"},  // 18
        {"discount_combinations_primary_discount_id_foreign", "discount_combinations", "primary_discount_id"},  // 19
        {"discount_combinations_secondary_discount_id_foreign", "discount_combinations", "secondary_discount_id"},  // 20
        {"discount_sales_channels_discount_id_foreign", "discount_sales_channels", "discount_id"},  // 21
        {"menu_sales_channels_menu_id_foreign", "menu_sales_channels", "menu_id"},  // 22
        {"discount_bxgy_rules_discount_id_foreign", "discount_bxgy_rules", "discount_id"},  // 23
        {"discount_bxgy_entitled_items_bxgy_rule_id_foreign", "discount_bxgy_entitled_items", "bxgy_rule_id"},  // 24
        {"discount_bxgy_entitled_items_entitled_type_entitled_id_index", "discount_bxgy_entitled_items", "entitled_type, entitled_id"},  // 25
        {"discount_requisites_discount_id_foreign", "discount_requisites", "discount_id"},  // 26
        {"discount_requisites_requisite_type_requisite_id_index", "discount_requisites", "requisite_type, requisite_id"},  // 27
        {"discount_applications_discountable_type_discountable_id_index", "discount_applications", "discountable_type, discountable_id"},  // 28
        {"discount_applications_discount_id_foreign", "discount_applications", "discount_id"},  // 29
        {"discount_allocations_discount_application_id_foreign", "discount_allocations", "discount_application_id"},  // 30
        {"discount_allocations_allocatable_type_allocatable_id_index", "discount_allocations", "allocatable_type, allocatable_id"},  // 31
        {"feeables_model_type_model_id_index", "feeables", "model_type, model_id"},  // 32
        {"feeables_fee_id_foreign", "feeables", "fee_id"},  // 33
        {"fees_vat_rate_id_foreign", "fees", "vat_rate_id"},  // 34
        {"measurement_units_measurement_unit_type_id_foreign", "measurement_units", "measurement_unit_type_id"},  // 35
        {"products_brand_id_foreign", "products", "brand_id"},  // 36
        {"products_product_class_id_foreign", "products", "product_class_id"},  // 37
        {"products_deleted_at_index", "products", "deleted_at"},  // 38
        {"variants_product_id_foreign", "variants", "product_id"},  // 39
        {"variants_vat_id_foreign", "variants", "vat_id"},  // 40
        {"variants_unit_id_foreign", "variants", "pricing_unit_id"},  // 41
        {"variants_measurement_unit_id_foreign", "variants", "measurement_unit_id"},  // 42
        {"variants_primary_supplier_id_foreign", "variants", "primary_supplier_id"},  // 43
        {"variants_deleted_at_index", "variants", "deleted_at"},  // 44
        {"idx_variants_product_active", "variants", "product_id, deleted_at"},  // 45
        {"sku_codes_variant_id_foreign", "sku_codes", "variant_id"},  // 46
        {"sku_codes_code_type_index", "sku_codes", "code, type"},  // 47
        {"sku_codes_deleted_at_index", "sku_codes", "deleted_at"},  // 48
        {"sku_codes_normalized_code_index", "sku_codes", "normalized_code"},  // 49
        {"idx_sku_codes_variant_active", "sku_codes", "variant_id, deleted_at"},  // 50
        {"inventory_items_variant_id_foreign", "inventory_items", "variant_id"},  // 51
        {"inventory_items_location_id_foreign", "inventory_items", "location_id"},  // 52
        {"idx_inventory_variant_location", "inventory_items", "variant_id, location_id"},  // 53
        {"taxonomies_slug_unique", "taxonomies", "slug"},  // 54
        {"taxons_slug_unique", "taxons", "slug"},  // 55
        {"taxons_taxonomy_id_slug_parent_id_unique", "taxons", "taxonomy_id, slug, parent_id"},  // 56
        {"taxons_parent_id_foreign", "taxons", "parent_id"},  // 57
        {"taxons_priority_index", "taxons", "priority"},  // 58
        {"taxons__lft__rgt_parent_id_index", "taxons", "_lft, _rgt, parent_id"},  // 59
        {"taxons_deleted_at_index", "taxons", "deleted_at"},  // 60
        {"taxonable_taxon_id_foreign", "taxonable", "taxon_id"},  // 61
        {"taxonable_taxonable_type_taxonable_id_index", "taxonable", "taxonable_type, taxonable_id"},  // 62
        {"variant_options_variant_id_foreign", "variant_options", "variant_id"},  // 63
        {"variant_options_variant_type_option_id_foreign", "variant_options", "variant_type_option_id"},  // 64
        {"variant_type_options_variant_type_id_foreign", "variant_type_options", "variant_type_id"},  // 65
        {"vat_code_unique", "vat", "code"},  // 66
        {"meta_fields_key_index", "meta_fields", "key"},  // 67
        {"meta_fields_metable_type_metable_id_index", "meta_fields", "metable_id, metable_type"},  // 68
        {"media_model_type_model_id_index", "media", "model_type, model_id"},  // 69
        {"pos_layout_pages_pos_layout_id_foreign", "pos_layout_pages", "pos_layout_id"},  // 70
        {"pos_layout_tiles_pos_layout_page_id_foreign", "pos_layout_tiles", "pos_layout_page_id"},  // 71
        {"pos_layout_tiles_parent_tile_id_foreign", "pos_layout_tiles", "parent_tile_id"},  // 72
        {"pos_layout_tiles_color_id_foreign", "pos_layout_tiles", "color_id"},  // 73
        {"product_classes_template_id_foreign", "product_classes", "template_id"},  // 74
        {"prd_cls_checkout_field_unique", "product_class_checkout_fields", "product_class_id, checkout_field_id"},  // 75
        {"product_class_checkout_fields_checkout_field_id_foreign", "product_class_checkout_fields", "checkout_field_id"},  // 76
        {"product_class_checkout_fields_product_class_id_foreign", "product_class_checkout_fields", "product_class_id"},  // 77
        {"users_ref_id_unique", "users", "ref_id"},  // 78
        {"users_mobile_number_unique", "users", "mobile_number"},  // 79
        {"users_email_unique", "users", "email"},  // 80
        {"pos_configurations_navigation_config_id_foreign", "pos_configurations", "navigation_config_id"},  // 81
        {"pos_configurations_pos_layout_id_foreign", "pos_configurations", "pos_layout_id"},  // 82
        {"pos_configurations_toolbar_configuration_id_foreign", "pos_configurations", "toolbar_configuration_id"},  // 83
        {"pos_devices_location_id_foreign", "pos_devices", "location_id"},  // 84
        {"pos_devices_pos_configuration_id_foreign", "pos_devices", "pos_configuration_id"},  // 85
        {"pos_devices_pre_bill_printer_id_foreign", "pos_devices", "pre_bill_printer_id"},  // 86
        {"pos_devices_receipt_printer_id_foreign", "pos_devices", "receipt_printer_id"},  // 87
        {"pos_configuration_print_route_pos_configuration_id_foreign", "pos_configuration_print_route", "pos_configuration_id"},  // 88
        {"pos_configuration_print_route_print_route_id_foreign", "pos_configuration_print_route", "print_route_id"},  // 89
        {"menus_location_id_foreign", "menus", "location_id"},  // 90
        {"menu_taxons_menu_id_taxon_id_unique", "menu_taxons", "menu_id, taxon_id"},  // 91
        {"menu_taxons_taxon_id_foreign", "menu_taxons", "taxon_id"},  // 92
        {"menu_taxons_menu_id_foreign", "menu_taxons", "menu_id"},  // 93
        {"menu_taxon_menu_items_menu_taxon_id_menu_item_id_unique", "menu_taxon_menu_items", "menu_taxon_id, menu_item_id"},  // 94
        {"menu_taxon_menu_items_menu_item_id_foreign", "menu_taxon_menu_items", "menu_item_id"},  // 95
        {"menu_taxon_menu_items_menu_taxon_id_foreign", "menu_taxon_menu_items", "menu_taxon_id"},  // 96
        {"menu_items_slug_unique", "menu_items", "slug"},  // 97
        {"menu_items_vat_id_foreign", "menu_items", "vat_id"},  // 98
        {"menu_item_addon_groups_menu_item_id_foreign", "menu_item_addon_groups", "menu_item_id"},  // 99
        {"menu_item_addon_groups_addon_group_id_foreign", "menu_item_addon_groups", "addon_group_id"},  // 100
        {"menu_item_addon_groups_priority", "menu_item_addon_groups", "priority"},  // 101
        {"addon_group_items_vat_id_foreign", "addon_group_items", "vat_id"},  // 102
        {"addon_group_items_addon_group_id_foreign", "addon_group_items", "addon_group_id"},  // 103
        {"navigation_tabs_navigation_config_id_key_unique", "navigation_tabs", "navigation_config_id, key"},  // 104
        {"navigation_tabs_navigation_config_id_foreign", "navigation_tabs", "navigation_config_id"},  // 105
        {"toolbar_items_toolbar_configuration_id_key_unique", "toolbar_items", "toolbar_configuration_id, key"},  // 106
        {"toolbar_items_toolbar_configuration_id_foreign", "toolbar_items", "toolbar_configuration_id"},  // 107
        {"idx_user_location", "work_sessions", "pos_user_id, pos_location_id"},  // 108
        {"idx_active_sessions", "work_sessions", "pos_user_id, ended_at"},  // 109
        {"idx_location_date", "work_sessions", "pos_location_id, started_at"},  // 110
        {"custom_payments_custom_payment_id_foreign", "custom_payments", "custom_payment_method_id"},  // 111
        {"transaction_orderables_orderable_id_foreign", "transaction_orderables", "orderable_id"},  // 112
        {"transaction_orderables_transaction_id_foreign", "transaction_orderables", "transaction_id"},  // 113
        {"device_topologies_location_id_foreign", "device_topologies", "location_id"},  // 114
        {"idx_pml_location_payment", "payment_method_locations", "location_id, payment_method_id"},  // 115
        {"permissions_name_guard_name_unique", "permissions", "name, guard_name"},  // 116
        {"roles_name_guard_name_unique", "roles", "name, guard_name"},  // 117
        {"model_has_permissions_permission_id_model_id_model_type_unique", "model_has_permissions", "permission_id, model_uuid, model_type"},  // 118
        {"model_has_permissions_model_id_model_type_index", "model_has_permissions", "model_uuid, model_type"},  // 119
        {"model_has_permissions_permission_id_foreign", "model_has_permissions", "permission_id"},  // 120
        {"role_has_permissions_permission_id_role_id_unique", "role_has_permissions", "permission_id, role_id"},  // 121
        {"role_has_permissions_permission_id_foreign", "role_has_permissions", "permission_id"},  // 122
        {"role_has_permissions_role_id_foreign", "role_has_permissions", "role_id"},  // 123
        {"model_has_roles_role_id_model_id_model_type_unique", "model_has_roles", "role_id, model_uuid, model_type"},  // 124
        {"model_has_roles_model_id_model_type_index", "model_has_roles", "model_uuid, model_type"},  // 125
        {"model_has_roles_role_id_foreign", "model_has_roles", "role_id"},  // 126
        {"user_address_address_id_foreign", "user_address", "address_id"},  // 127
        {"user_address_user_id_foreign", "user_address", "user_id"},  // 128
        {"prod_center_links_unique", "production_center_links", "production_center_id, linked_production_center_id"},  // 129
        {"linked_production_center_id", "production_center_links", "linked_production_center_id"},  // 130
        {"prod_center_links_prod_center_id_fk", "production_center_links", "production_center_id"},  // 131
        {"idx_unique_entry", "price_index", "price_list_id, priceable_type, priceable_id, location_id, sales_channel, customer_segment_id"},  // 132
        {"idx_lookup", "price_index", "priceable_type, priceable_id, location_id, sales_channel"},  // 133
        {"idx_price_list", "price_index", "price_list_id"},  // 134
        {"idx_priceable", "price_index", "priceable_type, priceable_id"},  // 135
        {"idx_taxon_id", "price_index", "taxon_id"},  // 136
        {"pos_users_user_id_foreign", "pos_users", "user_id"},  // 137
        {"pos_users_location_id_foreign", "pos_users", "location_id"},  // 138
        {"pos_users_user_location_unique", "pos_users", "user_id, location_id"},  // 139
        {"printer_reports_report_type_index", "printer_reports", "report_type"},  // 140
        {"printer_reports_printer_id_index", "printer_reports", "printer_id"},  // 141
        {"printer_reports_location_id_index", "printer_reports", "location_id"},  // 142
        {"printer_reports_created_at_index", "printer_reports", "created_at"},  // 143
        {"cash_drawers_location_id_index", "cash_drawers", "location_id"},  // 144
        {"till_sessions_cash_drawer_id_index", "till_sessions", "cash_drawer_id"},  // 145
        {"till_sessions_location_id_index", "till_sessions", "location_id"},  // 146
        {"till_sessions_business_date_index", "till_sessions", "business_date"},  // 147
        {"cash_movements_cash_drawer_id_index", "cash_movements", "cash_drawer_id"},  // 148
        {"cash_movements_till_session_id_index", "cash_movements", "till_session_id"},  // 149
        {"cash_movements_location_id_index", "cash_movements", "location_id"},  // 150
        {"cash_counts_cash_drawer_id_index", "cash_counts", "cash_drawer_id"},  // 151
        {"cash_counts_till_session_id_index", "cash_counts", "till_session_id"},  // 152
        {"cash_counts_location_id_index", "cash_counts", "location_id"},  // 153
    };
    return list;
}

std::string secondaryIndexStatement(const SecondaryIndex& index) {
    return "CREATE INDEX IF NOT EXISTS " + std::string(index.name) + " ON " + std::string(index.table) + " (" +
           std::string(index.columns) + ");";
}

bool allColumnsExist(Executor& executor, std::string_view table, const std::vector<std::string>& columns) {
    const Rows rows = executor.runSelect("SELECT name FROM pragma_table_info(?)", {std::string(table)});
    std::set<std::string, std::less<>> present;
    for (const auto& row : rows.values) {
        if (const auto* name = std::get_if<std::string>(&row[0])) present.insert(*name);
    }
    for (const auto& column : columns) {
        if (!present.count(column)) return false;
    }
    return true;
}

void configureIndexes(Executor& executor) {
    std::set<std::string, std::less<>> tables;
    const Rows rows = executor.runSelect("SELECT name FROM sqlite_master WHERE type = 'table'", {});
    for (const auto& row : rows.values) {
        if (const auto* name = std::get_if<std::string>(&row[0])) tables.insert(*name);
    }
    for (const auto& index : secondaryIndexes()) {
        if (!tables.count(index.table)) continue;
        if (!allColumnsExist(executor, index.table, splitColumns(index.columns))) continue;
        executor.runCustom(secondaryIndexStatement(index), {});
    }
}

}  // namespace brelo::db
