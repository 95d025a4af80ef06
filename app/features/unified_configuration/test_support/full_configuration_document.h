#pragma once

// A realistic configuration document of a café till, as the back office sends it (the
// "data" object): most namespaces present, many keys left out so that defaults apply.
inline constexpr const char* kFullConfigurationDocument = R"json({
  "pos": {
    "layouts": {
      "default": {
        "taxons": {"sort_by": "name.asc", "position": "left"},
        "menu_items": {"sort_by": "priority.desc"},
        "products": {"sort_by": "name.desc", "local_inventory": {}},
        "discounts": {"is_visible": true},
        "production_messages": {}
      },
      "cash_register": {"is_visible": false}
    },
    "grid": {
      "breakpoints": {
        "sm": {"cols": 3}, "md": {"cols": 5}, "md-l": {"cols": 6},
        "lg": {"cols": 7}, "xl": {"cols": 8}, "fallback": {"cols": 3}
      },
      "tile": {"aspect_ratio": 1, "title": {"max_lines": 2, "visibility": "when_no_image"},
               "image": {"is_visible": true, "conversion": "medium-contain"}}
    },
    "register": {
      "cart": {"initial_fraction": 0.4, "swipe": {"is_enabled": true},
               "line_item": {"discount": {"fixed": {"is_enabled": false}}, "group_identical": true},
               "total_items": {"is_visible": true}},
      "ui": {"new_sale_button": {}, "pay_button": {"visibility": "all_processed"},
             "quick_cash_button": {}, "pre_bill_button": {"mode": "with_qr"},
             "addons": {"layout": "compact", "cols": 4, "price": {"is_visible": false}}},
      "order": {"unprocessed_items_guard": {}, "items": {"filter": {"default": "unpaid",
                "active_list": ["all", "unpaid", "unprocessed"]}},
                "customer": {"change": {"is_allowed": true}}},
      "payment": {"cash": {"amount_given": {"is_prefilled": true}}, "tip": {}},
      "scanning": {"sound": {"is_enabled": true}},
      "payment_options": {},
      "checkout": {"actions": {"active_list": ["pre_bill", "gift_receipt"]}}
    },
    "time_tracking": {"clock_in": {"print": true}, "clock_out": {}},
    "payment_methods": {"default": 1, "active_list": [1, 2, 5], "manual_selection": {}},
    "payment_options": {"default": "PAY_IN_FULL", "active_list": ["PAY_IN_FULL", "SPLIT_EQUALLY"]},
    "device_topology": {"slave": {"payment": {}}},
    "system": {
      "logging": {"enabled": true, "level": "warning"},
      "screensaver": {"is_enabled": true, "delay_seconds": 300},
      "updates": {"track": "stable"},
      "maintenance_mode": {"is_enabled": false, "pin": "482913"}
    },
    "ui": {"theme": "dark", "keyboard": {"is_visible": true},
           "scaling": {"is_enabled": true, "threshold_width": 1280, "factor": 0.9},
           "navigation": {}},
    "display": {"fullscreen": {"is_enabled": true}},
    "service": {"tables": {"seating_prompt": {"is_enabled": false}}},
    "business": {"account_id": 1042, "vat_reg_no": "MT12345678", "bcrs_no": "B-991"},
    "receipt": {
      "gift_message": "Thank you for your gift!",
      "auto_print": {"is_enabled": true, "bolt": {"is_enabled": true}, "wolt": {}},
      "card_slip": {"is_enabled": true},
      "coupon": {"is_enabled": true, "trigger": "threshold", "threshold_amount": 5000,
                 "format": "plain", "fields": ["Name", "Phone"]},
      "order_number": {"is_enabled": true},
      "notes": ["Follow us online", "Free wifi: cafe-guest"],
      "qr_code": "https://example.test/review",
      "gift_receipt": {"code_format": "barcode"},
      "voucher": {},
      "pack": {"parts": {"is_printed": true}}
    },
    "security": {"logout": {"mode": "after_inactivity", "inactivity_timeout_seconds": 600},
                 "login": {"mode": "pin_first", "auto_submit": {}}},
    "production": {"ticket": {"font_size": 1}},
    "order": {"auto_complete": {"bolt": {"is_enabled": true}, "takeaway": {"is_enabled": false}},
              "vat_number": {"override": {"is_allowed": true}},
              "pack": {"parts": {}}},
    "customer": {"mandatory_fields": ["phone", "email"], "search": {"default_scope": "all_customers"}},
    "warranty": {"customer": {"is_required": false}},
    "sync": {"batch_size": 200, "offline_hours": {"max": 48, "warn": 24}},
    "fiscal_printer": {
      "z_reading_schedule": {"is_enabled": true, "daily_at": "23:30"},
      "z_reading": {"electronic_journal": {}},
      "receipt": {"amount": {"max": 500000}},
      "line_item": {"amount": {"max": 100000}}
    },
    "till": {"is_enforced": true, "shared_drawer": {"is_enabled": false},
             "movement": {"reason": {"is_required": true}}, "blind_count": {"is_enabled": true}},
    "printing": {"preview": {"is_enabled": false}},
    "refund": {"payout_methods": {"active_list": ["cash", "voucher"]}}
  },
  "orders": {"sales_channel": {"generic_menu_item_id": 9001, "generic_addon_id": 77}},
  "rch_inlane": {"ip_address": "10.0.0.21", "user_id": "till1", "app_id": "brelo"},
  "viva_wallet": {"ip_address": "10.0.0.40", "isv_fee_percentage": "1.25",
                  "isv_client_id": "isv-client", "isv_client_secret": "viva-secret-123456",
                  "isv_source_code": "4711"},
  "cashmatic": {"ip_address": "10.0.0.30", "username": "cashier", "password": "cm-pass-9876"},
  "global_payments": {"ip_address": "10.0.0.50", "port": 5000, "currency_code": "EUR",
                      "timeout": 120, "ecr_id": "01", "ecr_name": "Till 1", "ecr_version": "5.40"},
  "bov": {"ip_address": "10.0.0.60"},
  "trust_payments": {"site_id": "site-77", "site_password": "tp-password-1",
                     "terminal_serial_number": "SN-1"},
  "revolut": {"api_key": "rv-live-key-abcdef", "location_id": "loc-1", "terminal_id": "term-1"},
  "sumup": {"affiliate_key": "sup-aff-12345678", "api_key": "sup-api-87654321"},
  "digi_scales": {"enabled": true, "receipts_enabled": true, "receipt_barcode_prefix": "29"},
  "ishida_scales": {"is_file_writer": true, "file_path": "C:/scales/plu.csv",
                    "barcode_prefix": "21", "total_barcode_prefix": "22"},
  "loyalty": {"platform_id": "loyal-1"},
  "loyalty_conversion": {"is_enabled": true, "auto_convert_at": {"formatted": "1,000", "value": 1000}},
  "fiscal": {"jurisdiction": "mt",
             "identity": {"legal_name": "Harbour Cafe Ltd", "trading_name": "Harbour Cafe",
                          "address": {"line_1": "12 Quay Street", "city": "Valletta", "country": "MT"},
                          "contact_number": "+356 2100 0000"},
             "mt": {"vat_article": "Art. 11", "exo": {"number": "EXO-123", "status": "granted"},
                    "bcrs": {"number": "BCRS-9"}}},
  "tenant": {"branding": {"application_name": "Brelo POS", "website": "https://example.test"},
             "storage": {"base_url": "https://media.example.test"},
             "support": {"name": "Brelo Support",
                         "methods": [{"channel": "phone", "label": "Call", "value": "+356 2000 0000",
                                      "href": "tel:+35620000000"},
                                     {"channel": "portal", "href": "https://support.example.test"}]}},
  "voucher": {"default_expiry_months": 12, "expiry": {"enabled": true}, "refund": {"expiry_months": 6}},
  "gift_receipt": {"expiry": {"enabled": true}, "default_expiry_months": 3},
  "production_centers": {
    "01jkitchen0000000000000000": {"production": {"ticket": {"copy_count": 2,
        "header": {"table": {"is_visible": true, "font_size": 2}},
        "item": {"addon": {"default": {"visibility": "both"}}, "group_identical": true},
        "beep": {"count": 2, "duration_ms": 300}}}},
    "01jbar000000000000000000000": {"production": {}}
  },
  "voucher_variants": {"1201": {"voucher": {"default_expiry_months": 24}}, "1202": {}},
  "gift_receipt_variants": {"3301": {"default_expiry_months": 1}},
  "pack": {"change": {"is_allowed": "1"}},
  "pack_variants": {"4401": {"change": {"is_allowed": false}}},
  "navigation_tabs": {
    "register": {"pos": {"navigation": {"tab": {"auth": {"is_required": true}}}}},
    "pickup_board": {"pos": {"navigation": {"tab": {"auth": {"is_required": "false"}}}}}
  },
  "invoices": {"terms": 30,
               "payment": {"bank_accounts": [{"bank_name": "Bank of Valletta",
                                              "iban": " MT84MALT011000012345MTLCAST001S ",
                                              "swift_bic": "VALLMTMT"}]},
               "e_invoice": {"is_always_attached": 1}},
  "legacy_namespace": {"anything": true}
})json";
