#include "app/features/unified_configuration/domain/unified_configuration_document.h"

#include <gtest/gtest.h>

namespace brelo::unified_config {
namespace {

// One reading rule: a document, then either the JSON form expected at a pointer into the
// read document's JSON form, or "FAIL" when the document's only namespace must fail.
struct ReadCase {
    const char* name;
    const char* document;
    const char* pointer;
    const char* expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadingRuleTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRuleTest, ReadsAsTheRuleSays) {
    const ReadCase& c = GetParam();
    const Json data = Json::parse(c.document);
    const ConfigLoadResult result = readConfigurationDocument(data);
    const std::string ns = data.begin().key();
    if (std::string_view(c.expected) == "FAIL") {
        ASSERT_EQ(result.failures.size(), 1u) << result.model.toJson().dump();
        EXPECT_EQ(result.failures[0].namespaceName, ns);
        EXPECT_TRUE(result.model.toJson()[ns].is_null());
        return;
    }
    ASSERT_TRUE(result.failures.empty()) << result.failures[0].error;
    const Json written = result.model.toJson();
    EXPECT_EQ(written.at(Json::json_pointer(c.pointer)), Json::parse(c.expected))
        << written[ns].dump();
    // Whatever was read writes back to a document that reads the same.
    EXPECT_EQ(UnifiedConfigurationModel::fromJson(written), result.model);
}

const ReadCase kReadCases[] = {
    // Whole numbers: any number, reals truncated toward zero; never a string.
    {"IntTruncatesReal", R"({"revolut": {"timeout": 45.9}})", "/revolut/timeout", "45"},
    {"IntTruncatesNegativeReal", R"({"pos": {"order": {"line_item": {"quantity": {"max": -2.5}}}}})",
     "/pos/order/line_item/quantity/max", "-2"},
    {"IntFromStringFails", R"({"revolut": {"timeout": "45"}})", "", "FAIL"},
    {"IntOutOfRangeFails", R"({"revolut": {"timeout": 1e30}})", "", "FAIL"},
    {"NullTakesDefault", R"({"sumup": {"timeout": null}})", "/sumup/timeout", "30"},
    {"AbsentTakesDefault", R"({"sumup": {}})", "/sumup/currency_code", R"("EUR")"},
    {"EmptyTextStaysEmpty", R"({"loyalty": {"platform_id": ""}})", "/loyalty/platform_id", R"("")"},
    {"TextFromNumberFails", R"({"tenant": {"contact": {"phone": 35621000000}}})", "", "FAIL"},
    {"RealFromWhole", R"({"pos": {"ui": {"scaling": {"factor": 2}}}})", "/pos/ui/scaling/factor", "2.0"},
    // Strict flags.
    {"StrictFlagFromStringFails", R"({"pos": {"printing": {"preview": {"is_enabled": "true"}}}})", "", "FAIL"},
    {"SectionNotObjectFails", R"({"pos": {"till": []}})", "", "FAIL"},
    {"NamespaceNotObjectFails", R"({"sumup": "x"})", "", "FAIL"},
    // Lenient flag.
    {"LenientFlagString1", R"({"pack": {"change": {"is_allowed": "1"}}})", "/pack/change/is_allowed", "true"},
    {"LenientFlagStringTrue", R"({"pack": {"change": {"is_allowed": "true"}}})", "/pack/change/is_allowed", "true"},
    {"LenientFlagNumber1", R"({"pack": {"change": {"is_allowed": 1}}})", "/pack/change/is_allowed", "true"},
    {"LenientFlagReal1", R"({"pack": {"change": {"is_allowed": 1.0}}})", "/pack/change/is_allowed", "true"},
    {"LenientFlagString0", R"({"pack": {"change": {"is_allowed": "0"}}})", "/pack/change/is_allowed", "false"},
    {"LenientFlagUpperCase", R"({"pack": {"change": {"is_allowed": "TRUE"}}})", "/pack/change/is_allowed", "null"},
    {"LenientFlagNumber2", R"({"pack": {"change": {"is_allowed": 2}}})", "/pack/change/is_allowed", "null"},
    {"LenientFlagEmpty", R"({"pack": {"change": {"is_allowed": ""}}})", "/pack/change/is_allowed", "null"},
    {"LenientFlagObject", R"({"invoices": {"e_invoice": {"is_always_attached": {}}}})",
     "/invoices/e_invoice/is_always_attached", "null"},
    {"PackChangeNotObjectFails", R"({"pack": {"change": true}})", "", "FAIL"},
    // Lenient text.
    {"LenientTextInteger", R"({"invoices": {"terms": 1234}})", "/invoices/terms", R"("1234")"},
    {"LenientTextWholeReal", R"({"invoices": {"terms": 12.0}})", "/invoices/terms", R"("12.0")"},
    {"LenientTextReal", R"({"invoices": {"terms": 12.5}})", "/invoices/terms", R"("12.5")"},
    {"LenientTextNegative", R"({"invoices": {"terms": -7}})", "/invoices/terms", R"("-7")"},
    {"LenientTextFlag", R"({"invoices": {"terms": false}})", "/invoices/terms", "null"},
    {"LenientTextUntrimmed", R"({"invoices": {"terms": " 30 days "}})", "/invoices/terms", R"(" 30 days ")"},
    {"InvoicePaymentNotObjectFails", R"({"invoices": {"payment": []}})", "", "FAIL"},
    {"BankAccountsObjectReadsEmpty", R"({"invoices": {"payment": {"bank_accounts": {}}}})",
     "/invoices/payment/bank_accounts", "[]"},
    {"BankAccountsSkipAndKeep",
     R"({"invoices": {"payment": {"bank_accounts": ["x", {"bank_name": "  ", "iban": " "},
        {"iban": "  MT84 ", "bank_name": 42}, {"bank_name": "Only Name"}]}}})",
     "/invoices/payment/bank_accounts",
     R"([{"bank_account_name": null, "bank_account_number": null, "bank_name": "42", "bank_branch": null,
          "iban": "  MT84 ", "swift_bic": null},
         {"bank_account_name": null, "bank_account_number": null, "bank_name": "Only Name",
          "bank_branch": null, "iban": null, "swift_bic": null}])"},
    // Per-field readers that never fail.
    {"AddonIdFromNumber", R"({"orders": {"sales_channel": {"generic_addon_id": 7}}})",
     "/orders/sales_channel/generic_addon_id", R"("7")"},
    {"AddonIdFromFlag", R"({"orders": {"sales_channel": {"generic_addon_id": true}}})",
     "/orders/sales_channel/generic_addon_id", R"("true")"},
    {"MenuItemIdFromStringFails", R"({"orders": {"sales_channel": {"generic_menu_item_id": "42"}}})", "", "FAIL"},
    {"AccountIdFromNumber", R"({"pos": {"business": {"account_id": 1042}}})", "/pos/business/account_id", R"("1042")"},
    {"VatRegNoFromNumberFails", R"({"pos": {"business": {"vat_reg_no": 1042}}})", "", "FAIL"},
    {"FeeFromNumber", R"({"viva_wallet": {"isv_fee_percentage": 1.5}})", "/viva_wallet/isv_fee_percentage", "1.5"},
    {"FeeFromString", R"({"viva_wallet": {"isv_fee_percentage": "1.5"}})", "/viva_wallet/isv_fee_percentage", "1.5"},
    {"FeeFromPaddedString", R"({"viva_wallet": {"isv_fee_percentage": " 1.5 "}})", "/viva_wallet/isv_fee_percentage", "1.5"},
    {"FeeFromExponent", R"({"viva_wallet": {"isv_fee_percentage": "15e-1"}})", "/viva_wallet/isv_fee_percentage", "1.5"},
    {"FeeFromLetters", R"({"viva_wallet": {"isv_fee_percentage": "abc"}})", "/viva_wallet/isv_fee_percentage", "0.0"},
    {"FeeFromFlag", R"({"viva_wallet": {"isv_fee_percentage": true}})", "/viva_wallet/isv_fee_percentage", "0.0"},
    {"VivaSnakeCaseKeysIgnored", R"({"viva_wallet": {"show_receipt": false, "currency_code": "USD"}})",
     "/viva_wallet/currencyCode", R"("EUR")"},
    // Enumerations: each field's rule for values it does not list.
    {"ThemeUpperCaseIsSystem", R"({"pos": {"ui": {"theme": "DARK"}}})", "/pos/ui/theme", R"("system")"},
    {"ThemeNumberIsSystem", R"({"pos": {"ui": {"theme": 3}}})", "/pos/ui/theme", R"("system")"},
    {"TrackUnlistedIsStable", R"({"pos": {"system": {"updates": {"track": "nightly"}}}})",
     "/pos/system/updates/track", R"("stable")"},
    {"LevelExact", R"({"pos": {"system": {"logging": {"level": "warning"}}}})", "/pos/system/logging/level", R"("warning")"},
    {"LevelCapitalisedIsNull", R"({"pos": {"system": {"logging": {"level": "Warning"}}}})",
     "/pos/system/logging/level", "null"},
    {"LevelNumberFails", R"({"pos": {"system": {"logging": {"level": 3}}}})", "", "FAIL"},
    {"PinNumberFails", R"({"pos": {"system": {"maintenance_mode": {"pin": 1234}}}})", "", "FAIL"},
    {"PaymentOptionLowerCaseFails", R"({"pos": {"payment_options": {"active_list": ["pay_in_full"]}}})", "", "FAIL"},
    {"PaymentOptionDefaultUnlistedFails", R"({"pos": {"payment_options": {"default": "CASH"}}})", "", "FAIL"},
    {"PaymentOptionsInOrder", R"({"pos": {"payment_options": {"active_list": ["SPLIT_EQUALLY", "PAY_IN_FULL"]}}})",
     "/pos/payment_options/active_list", R"(["SPLIT_EQUALLY", "PAY_IN_FULL"])"},
    {"PaymentMethodsTruncated", R"({"pos": {"payment_methods": {"active_list": [3, 1.0, 7]}}})",
     "/pos/payment_methods/active_list", "[3, 1, 7]"},
    {"PaymentMethodsTextFails", R"({"pos": {"payment_methods": {"active_list": ["3"]}}})", "", "FAIL"},
    {"PayButtonUpperCaseIsNull", R"({"pos": {"register": {"ui": {"pay_button": {"visibility": "ALWAYS"}}}}})",
     "/pos/register/ui/pay_button/visibility", "null"},
    {"PayButtonNumberFails", R"({"pos": {"register": {"ui": {"pay_button": {"visibility": 1}}}}})", "", "FAIL"},
    {"PreBillModeNumberIsNull", R"({"pos": {"register": {"ui": {"pre_bill_button": {"mode": 1}}}}})",
     "/pos/register/ui/pre_bill_button/mode", "null"},
    {"AddonLayoutNumberFails", R"({"pos": {"register": {"ui": {"addons": {"layout": 1}}}}})", "", "FAIL"},
    {"MenuItemsSortUnlisted", R"({"pos": {"layouts": {"default": {"taxons": {"sort_by": 5},
        "menu_items": {"sort_by": "name"}}}}})", "/pos/layouts/default/menu_items/sort_by", R"("priority.desc")"},
    {"TaxonsSortNumber", R"({"pos": {"layouts": {"default": {"taxons": {"sort_by": 5}, "menu_items": {}}}}})",
     "/pos/layouts/default/taxons/sort_by", R"("name.asc")"},
    {"LayoutsWithoutDefaultFails", R"({"pos": {"layouts": {"cash_register": {}}}})", "", "FAIL"},
    {"LayoutsWithoutMenuItemsFails", R"({"pos": {"layouts": {"default": {"taxons": {}}}}})", "", "FAIL"},
    {"GridWithoutBreakpointsFails", R"({"pos": {"grid": {"tile": {}}}})", "", "FAIL"},
    {"GridUnderscoreMdLFails", R"({"pos": {"grid": {"breakpoints": {"sm": {"cols": 1}, "md": {"cols": 1},
        "md_l": {"cols": 1}, "lg": {"cols": 1}, "xl": {"cols": 1}, "fallback": {"cols": 1}}}}})", "", "FAIL"},
    {"GridColsTruncated", R"({"pos": {"grid": {"breakpoints": {"sm": {"cols": 4.5}, "md": {"cols": 1},
        "md-l": {"cols": 1}, "lg": {"cols": 1}, "xl": {"cols": 1}, "fallback": {"cols": 1}}}}})",
     "/pos/grid/breakpoints/sm/cols", "4"},
    {"GridColsNullFails", R"({"pos": {"grid": {"breakpoints": {"sm": {"cols": null}, "md": {"cols": 1},
        "md-l": {"cols": 1}, "lg": {"cols": 1}, "xl": {"cols": 1}, "fallback": {"cols": 1}}}}})", "", "FAIL"},
    {"TileVisibilityUnlistedFails", R"({"pos": {"grid": {"breakpoints": {"sm": {"cols": 1}, "md": {"cols": 1},
        "md-l": {"cols": 1}, "lg": {"cols": 1}, "xl": {"cols": 1}, "fallback": {"cols": 1}},
        "tile": {"title": {"visibility": "sometimes"}}}}})", "", "FAIL"},
    {"CodeFormatPaddedIsQrCode", R"({"pos": {"receipt": {"voucher": {"code_format": "barcode "}}}})",
     "/pos/receipt/voucher/code_format", R"("qr_code")"},
    {"AddonVisibilityCapitalsIsRemoved",
     R"({"production_centers": {"c1": {"production": {"ticket": {"item": {"addon": {"default": {"visibility": "KEPT"}}}}}}}})",
     "/production_centers/c1/production/ticket/item/addon/default/visibility", R"("removed")"},
    {"LoginModeCapitalsIsUserSelection", R"({"pos": {"security": {"login": {"mode": "PIN_FIRST"}}}})",
     "/pos/security/login/mode", R"("user_selection")"},
    {"LogoutModeNumberIsManual", R"({"pos": {"security": {"logout": {"mode": 2}}}})",
     "/pos/security/logout/mode", R"("manual")"},
    {"AutoSubmitDefaultsTrue", R"({"pos": {"security": {"login": {"auto_submit": {}}}}})",
     "/pos/security/login/auto_submit/is_enabled", "true"},
    {"ScopeCapitalsIsNull", R"({"pos": {"customer": {"search": {"default_scope": "ALL_CUSTOMERS"}}}})",
     "/pos/customer/search/default_scope", "null"},
    {"ExoStatusCapitalsIsNull", R"({"fiscal": {"mt": {"exo": {"status": "GRANTED", "number": "E1"}}}})",
     "/fiscal/mt/exo/status", "null"},
    {"ExoNumberFromNumberFails", R"({"fiscal": {"mt": {"exo": {"number": 12}}}})", "", "FAIL"},
    // Lists of choices with an `unknown` member; a null element always fails.
    {"RefundUnknowns", R"({"pos": {"refund": {"payout_methods": {"active_list": ["cash", "card", 3]}}}})",
     "/pos/refund/payout_methods/active_list", R"(["cash", "unknown", "unknown"])"},
    {"RefundNullElementFails", R"({"pos": {"refund": {"payout_methods": {"active_list": ["cash", null]}}}})", "", "FAIL"},
    {"RefundEmptyStaysEmpty", R"({"pos": {"refund": {"payout_methods": {"active_list": []}}}})",
     "/pos/refund/payout_methods/active_list", "[]"},
    {"MandatoryFieldsUnknowns", R"({"pos": {"customer": {"mandatory_fields": ["phone", "PHONE", 7]}}})",
     "/pos/customer/mandatory_fields", R"(["phone", "unknown", "unknown"])"},
    {"MandatoryFieldsAsTextFails", R"({"pos": {"customer": {"mandatory_fields": "phone"}}})", "", "FAIL"},
    {"CheckoutActionsDuplicatesKept",
     R"({"pos": {"register": {"checkout": {"actions": {"active_list": ["gift_receipt", "gift_receipt", "x"]}}}}})",
     "/pos/register/checkout/actions/active_list", R"(["gift_receipt", "gift_receipt", "unknown"])"},
    // Lists of texts.
    {"NotesWithNumberFails", R"({"pos": {"receipt": {"notes": ["a", 7]}}})", "", "FAIL"},
    {"FilterTextsAsSent", R"({"pos": {"register": {"order": {"items": {"filter": {"active_list": ["ALL", " unpaid ", ""]}}}}}})",
     "/pos/register/order/items/filter/active_list", R"(["ALL", " unpaid ", ""])"},
    // Defaults of present objects.
    {"DigitCountDefault", R"({"pos": {"receipt": {"order_number": {"digit_count": null}}}})",
     "/pos/receipt/order_number", R"({"is_enabled": false, "digit_count": 3})"},
    {"DigitCountTruncated", R"({"pos": {"receipt": {"order_number": {"digit_count": 4.7}}}})",
     "/pos/receipt/order_number/digit_count", "4"},
    {"GuardDefaultsOn", R"({"pos": {"register": {"order": {"unprocessed_items_guard": {}}}}})",
     "/pos/register/order/unprocessed_items_guard/is_enabled", "true"},
    {"NavigationPositionDefault", R"({"pos": {"ui": {"navigation": {}}}})", "/pos/ui/navigation/position", R"("top")"},
    {"NavigationPositionNumberFails", R"({"pos": {"ui": {"navigation": {"position": 1}}}})", "", "FAIL"},
    {"IshidaDefaults", R"({"ishida_scales": {}})", "/ishida_scales",
     R"({"is_file_writer": false, "file_path": "", "refresh_minutes": 15, "barcode_prefix": null,
         "barcode_refno": null, "total_barcode_prefix": null})"},
    {"IshidaPrefixNumberFails", R"({"ishida_scales": {"barcode_prefix": 21}})", "", "FAIL"},
    {"SupportMethodsAbsentIsEmpty", R"({"tenant": {"support": {}}})", "/tenant/support",
     R"({"name": null, "logo_url": null, "methods": []})"},
    {"SupportMethodTextFails", R"({"tenant": {"support": {"methods": ["phone"]}}})", "", "FAIL"},
    {"PointsWithoutValueFails", R"({"loyalty_conversion": {"auto_convert_at": {"formatted": "100"}}})", "", "FAIL"},
    {"ConversionDefaultsOff", R"({"loyalty_conversion": {}})", "/loyalty_conversion",
     R"({"is_enabled": false, "auto_convert_at": null})"},
    {"VoucherMonthsStringFails", R"({"voucher": {"default_expiry_months": "12"}})", "", "FAIL"},
    {"GiftReceiptMonthsTruncated", R"({"gift_receipt": {"default_expiry_months": 12.5}})",
     "/gift_receipt/default_expiry_months", "12"},
    // The Z reading schedule.
    {"ScheduleDaily", R"({"pos": {"fiscal_printer": {"z_reading_schedule": {"is_enabled": true, "daily_at": "23:00"}}}})",
     "/pos/fiscal_printer/z_reading_schedule", R"({"is_enabled": true, "daily_at": "23:00"})"},
    {"ScheduleWithoutTimeIsDisabled", R"({"pos": {"fiscal_printer": {"z_reading_schedule": {"is_enabled": true}}}})",
     "/pos/fiscal_printer/z_reading_schedule", R"({"is_enabled": false})"},
    {"ScheduleOffDropsTime", R"({"pos": {"fiscal_printer": {"z_reading_schedule": {"is_enabled": false, "daily_at": "23:00"}}}})",
     "/pos/fiscal_printer/z_reading_schedule", R"({"is_enabled": false})"},
    {"ScheduleEmptyTime", R"({"pos": {"fiscal_printer": {"z_reading_schedule": {"is_enabled": true, "daily_at": ""}}}})",
     "/pos/fiscal_printer/z_reading_schedule", R"({"is_enabled": true, "daily_at": ""})"},
    {"ScheduleNumberTimeFails", R"({"pos": {"fiscal_printer": {"z_reading_schedule": {"is_enabled": false, "daily_at": 2300}}}})",
     "", "FAIL"},
    {"ScheduleNullIsAbsent", R"({"pos": {"fiscal_printer": {"z_reading_schedule": null}}})",
     "/pos/fiscal_printer/z_reading_schedule", "null"},
    {"ElectronicJournalDefault", R"({"pos": {"fiscal_printer": {"z_reading": {"electronic_journal": {}}}}})",
     "/pos/fiscal_printer/z_reading/electronic_journal/is_enabled", "false"},
    // Keyed namespaces: every entry must be an object.
    {"VoucherVariantNullEntryFails", R"({"voucher_variants": {"1": {}, "2": null}})", "", "FAIL"},
    {"VoucherVariantNumberEntryFails", R"({"voucher_variants": {"1": 5}})", "", "FAIL"},
    {"NavigationTabsEntryNotObjectFails", R"({"navigation_tabs": {"register": true}})", "", "FAIL"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ReadingRuleTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sign-in flag of a navigation tab, read from pos.navigation.tab.auth.is_required.
struct AuthCase {
    const char* name;
    const char* entry;
    std::optional<bool> expected;
};

void PrintTo(const AuthCase& c, std::ostream* os) { *os << c.name; }

class NavigationTabAuthTest : public ::testing::TestWithParam<AuthCase> {};

TEST_P(NavigationTabAuthTest, ReadsTheFlagFromItsKeyChain) {
    const AuthCase& c = GetParam();
    const auto tab = NavigationTabConfigModel::fromJson(Json::parse(c.entry));
    EXPECT_EQ(tab.authRequired, c.expected);
}

#define AUTH(v) R"({"pos": {"navigation": {"tab": {"auth": {"is_required": )" v "}}}}}"
const AuthCase kAuthCases[] = {
    {"Bool", AUTH("false"), false},
    {"PaddedUpperText", AUTH(R"("  TRUE ")"), true},
    {"TextZero", AUTH(R"("0")"), false},
    {"TextFalse", AUTH(R"("false")"), false},
    {"EmptyText", AUTH(R"("")"), false},
    {"TextYes", AUTH(R"("yes")"), std::nullopt},
    {"NumberTwo", AUTH("2"), true},
    {"RealZero", AUTH("0.0"), false},
    {"List", AUTH("[]"), std::nullopt},
    {"Null", AUTH("null"), std::nullopt},
    {"TopLevelOnly", R"({"is_required": true})", std::nullopt},
    {"TabIsFlag", R"({"pos": {"navigation": {"tab": true}}})", std::nullopt},
};
#undef AUTH

INSTANTIATE_TEST_SUITE_P(Entries, NavigationTabAuthTest, ::testing::ValuesIn(kAuthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavigationTabAuthTest, WritesTheSingleDisplayKey) {
    NavigationTabConfigModel tab;
    tab.authRequired = false;
    EXPECT_EQ(tab.toJson().dump(), R"({"is_required":false})");
}

TEST(RealNumberTextTest, KeepsOneDecimalOnWholeValues) {
    EXPECT_EQ(formatRealNumber(1.0), "1.0");
    EXPECT_EQ(formatRealNumber(-3.0), "-3.0");
    EXPECT_EQ(formatRealNumber(12.5), "12.5");
    EXPECT_EQ(formatRealNumber(0.1), "0.1");
}

TEST(ConfigTypeErrorTest, NamesThePathButNeverTheValue) {
    try {
        (void)UnifiedConfigurationModel::fromJson(
            Json::parse(R"({"pos": {"system": {"maintenance_mode": {"pin": 987654}}}})"));
        FAIL() << "a numeric PIN must not read";
    } catch (const ConfigTypeError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("pos.system.maintenance_mode.pin"), std::string::npos) << message;
        EXPECT_EQ(message.find("987654"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace brelo::unified_config
