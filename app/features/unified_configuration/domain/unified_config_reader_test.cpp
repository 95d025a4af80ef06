#include "app/features/unified_configuration/domain/unified_config_reader.h"
#include "app/features/unified_configuration/domain/unified_configuration_document.h"

#include "app/features/unified_configuration/test_support/full_configuration_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace brelo::unified_config {
namespace {

using db::PrinterTypeEnum;
using db::SalesChannelEnum;

UnifiedConfigReader readerOf(const Json& data) {
    auto result = readConfigurationDocument(data);
    EXPECT_TRUE(result.failures.empty()) << result.failures.front().error;
    return UnifiedConfigReader(std::make_shared<const UnifiedConfigurationModel>(std::move(result.model)));
}

const UnifiedConfigReader& fullReader() {
    static const UnifiedConfigReader reader = readerOf(Json::parse(kFullConfigurationDocument));
    return reader;
}

// ---- one text form for every kind of accessor result ---------------------------------------

template <typename T>
std::string show(const std::optional<T>& v);
template <typename T>
std::string show(const std::shared_ptr<const T>& v);
template <typename T>
std::string show(const std::vector<T>& v);

std::string show(bool v) { return v ? "true" : "false"; }
std::string show(std::int64_t v) { return std::to_string(v); }
std::string show(double v) { return formatRealNumber(v); }
std::string show(const std::string& v) { return "\"" + v + "\""; }
std::string show(std::chrono::minutes v) { return std::to_string(v.count()) + " min"; }
std::string show(CartViewFilter v) {
    switch (v) {
    case CartViewFilter::all: return "all";
    case CartViewFilter::unpaidOnly: return "unpaidOnly";
    case CartViewFilter::unprocessedOnly: return "unprocessedOnly";
    }
    return "?";
}
std::string show(CustomerSearchScope v) { return v == CustomerSearchScope::allCustomers ? "allCustomers" : "activeMembers"; }
std::string show(const ScaleLabelFlags& v) { return "item " + v.itemFlag + ", total " + v.totalFlag; }
std::string show(const FiscalRegime& v) { return v.mt ? "Malta(mt)" : "Malta()"; }
std::string show(const ZReadingScheduleConfigModel& v) { return v.toString(); }
std::string show(const InvoiceBankAccountConfigModel& v) { return displayBankName(v).value_or("?"); }
template <typename E>
    requires std::is_enum_v<E>
std::string show(E v) { return enumText(v); }
template <typename T>
std::string show(const std::optional<T>& v) { return v ? show(*v) : "null"; }
template <typename T>
std::string show(const std::shared_ptr<const T>& v) { return v ? show(*v) : "null"; }
template <typename T>
std::string show(const std::vector<T>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + show(v[i]);
    return out + "]";
}

struct AccessorCase {
    const char* accessor;
    const char* keyPath;
    std::function<std::string(const UnifiedConfigReader&)> read;
    const char* whenAbsent;
    const char* onFixture;
};

void PrintTo(const AccessorCase& c, std::ostream* os) { *os << c.accessor; }

#define CASE(name, path, expr, absent, fixture) \
    AccessorCase{name, path, [](const UnifiedConfigReader& r) { return show(r.expr); }, absent, fixture}

const AccessorCase kAccessorCases[] = {
    // sale flow
    CASE("isScanSoundEnabled", "pos.register.scanning.sound.is_enabled", isScanSoundEnabled(), "true", "true"),
    CASE("genericMenuItemId", "orders.sales_channel.generic_menu_item_id", genericMenuItemId(), "null", "9001"),
    CASE("genericAddonId", "orders.sales_channel.generic_addon_id", genericAddonId(), "null", "\"77\""),
    CASE("isOrderAutoCompleteEnabled(bolt)", "pos.order.auto_complete.bolt.is_enabled",
         isOrderAutoCompleteEnabled(SalesChannelEnum::bolt), "false", "true"),
    CASE("isOrderAutoCompleteEnabled(wolt)", "pos.order.auto_complete.wolt.is_enabled",
         isOrderAutoCompleteEnabled(SalesChannelEnum::wolt), "false", "false"),
    CASE("isOrderAutoCompleteEnabled(pos)", "-", isOrderAutoCompleteEnabled(SalesChannelEnum::pos), "false", "false"),
    CASE("isTakeawayOrderAutoCompleteEnabled", "pos.order.auto_complete.takeaway.is_enabled",
         isTakeawayOrderAutoCompleteEnabled(), "false", "false"),
    CASE("isFiscalReceiptAutoPrintEnabled(bolt)", "pos.receipt.auto_print.bolt.is_enabled",
         isFiscalReceiptAutoPrintEnabled(SalesChannelEnum::bolt), "false", "true"),
    CASE("isFiscalReceiptAutoPrintEnabled(pos)", "-", isFiscalReceiptAutoPrintEnabled(SalesChannelEnum::pos), "false",
         "false"),
    CASE("isProductionMessageVisible", "pos.layouts.default.production_messages.is_visible",
         isProductionMessageVisible(), "false", "false"),
    CASE("navigationPosition", "pos.ui.navigation.position", navigationPosition(), "\"top\"", "\"top\""),
    CASE("isNavigationOnTop", "pos.ui.navigation.position", isNavigationOnTop(), "true", "true"),
    CASE("isTabAuthRequired(pickup_board)", "navigation_tabs[pickup_board]", isTabAuthRequired("pickup_board"),
         "true", "false"),
    CASE("isTabAuthRequired(unknown)", "navigation_tabs[unknown]", isTabAuthRequired("unknown"), "true", "true"),
    CASE("defaultCartFilter", "pos.register.order.items.filter.default", defaultCartFilter(), "all", "unpaidOnly"),
    CASE("configuredCartFilters", "pos.register.order.items.filter.active_list", configuredCartFilters(), "null",
         "[all, unpaidOnly, unprocessedOnly]"),
    CASE("isPaymentMethodManualSelectionRequired", "pos.payment_methods.manual_selection.is_required",
         isPaymentMethodManualSelectionRequired(), "false", "false"),
    CASE("isUnprocessedItemsGuardEnabled", "pos.register.order.unprocessed_items_guard.is_enabled",
         isUnprocessedItemsGuardEnabled(), "true", "true"),
    CASE("mandatoryCustomerFields", "pos.customer.mandatory_fields", mandatoryCustomerFields(),
         "[CustomerFieldEnum.firstName, CustomerFieldEnum.lastName]",
         "[CustomerFieldEnum.firstName, CustomerFieldEnum.phone, CustomerFieldEnum.email]"),
    CASE("isOrderVatNumberOverrideAllowed", "pos.order.vat_number.override.is_allowed",
         isOrderVatNumberOverrideAllowed(), "false", "true"),
    CASE("isOrderCustomerChangeAllowed", "pos.register.order.customer.change.is_allowed",
         isOrderCustomerChangeAllowed(), "false", "true"),
    CASE("isTransferTableEnabled", "pos.register.ui.transfer_table.is_enabled", isTransferTableEnabled(), "true",
         "true"),
    CASE("preBillButtonMode", "pos.register.ui.pre_bill_button.mode", preBillButtonMode(),
         "PreBillButtonModeConfig.hidden", "PreBillButtonModeConfig.withQr"),
    CASE("checkoutActionsActiveList", "pos.register.checkout.actions.active_list", checkoutActionsActiveList(), "null",
         "[CheckoutActionEnum.preBill, CheckoutActionEnum.giftReceipt]"),
    CASE("isWarrantyCustomerRequired", "pos.warranty.customer.is_required", isWarrantyCustomerRequired(), "true",
         "false"),
    CASE("isTipVisible", "pos.register.payment.tip.is_visible", isTipVisible(), "true", "true"),
    CASE("isQuickCashButtonVisible", "pos.register.ui.quick_cash_button.is_visible", isQuickCashButtonVisible(),
         "false", "false"),
    CASE("isNewSaleButtonVisible", "pos.register.ui.new_sale_button.is_visible", isNewSaleButtonVisible(), "true",
         "true"),
    CASE("isSkipSendButtonVisible", "pos.register.ui.skip_send_button.is_visible", isSkipSendButtonVisible(), "true",
         "true"),
    CASE("payButtonVisibility", "pos.register.ui.pay_button.visibility", payButtonVisibility(),
         "PayButtonVisibility.allProcessed", "PayButtonVisibility.allProcessed"),
    CASE("isTillEnforced", "pos.till.is_enforced", isTillEnforced(), "false", "true"),
    CASE("isTillMovementReasonRequired", "pos.till.movement.reason.is_required", isTillMovementReasonRequired(),
         "true", "true"),
    CASE("isTillBlindCountEnabled", "pos.till.blind_count.is_enabled", isTillBlindCountEnabled(), "false", "true"),
    CASE("isTillSharedDrawerEnabled", "pos.till.shared_drawer.is_enabled", isTillSharedDrawerEnabled(), "false",
         "false"),
    CASE("giftReceiptDefaultExpiryMonths", "gift_receipt.default_expiry_months", giftReceiptDefaultExpiryMonths(),
         "12", "3"),
    CASE("isGiftReceiptExpiryEnabled", "gift_receipt.expiry.enabled", isGiftReceiptExpiryEnabled(), "false", "true"),
    CASE("giftReceiptExpiryMonthsForVariant(3301)", "gift_receipt_variants[3301].default_expiry_months",
         giftReceiptExpiryMonthsForVariant("3301"), "12", "1"),
    CASE("giftReceiptExpiryMonthsForVariant(null)", "gift_receipt.default_expiry_months",
         giftReceiptExpiryMonthsForVariant(std::nullopt), "12", "3"),
    CASE("voucherExpiryMonths(1201)", "voucher_variants[1201].voucher", voucherExpiryMonths("1201"), "null", "null"),
    CASE("voucherExpiryMonths(1202)", "voucher", voucherExpiryMonths("1202"), "null", "12"),
    CASE("refundVoucherExpiryMonths", "voucher.refund.expiry_months", refundVoucherExpiryMonths(), "null", "6"),
    CASE("refundPayoutMethods", "pos.refund.payout_methods.active_list", refundPayoutMethods(),
         "[RefundPayoutMethodEnum.cash]", "[RefundPayoutMethodEnum.cash, RefundPayoutMethodEnum.voucher]"),
    CASE("isPackPartsEnabled", "pos.order.pack.parts.is_enabled", isPackPartsEnabled(), "false", "false"),
    CASE("isPackChangeAllowedFor(9)", "pack.change.is_allowed", isPackChangeAllowedFor(9), "false", "false"),
    CASE("isCashRegisterLayoutVisible", "pos.layouts.cash_register.is_visible", isCashRegisterLayoutVisible(), "false",
         "false"),
    CASE("isDiscountsLayoutVisible", "pos.layouts.default.discounts.is_visible", isDiscountsLayoutVisible(), "false",
         "true"),
    CASE("isRefundsLayoutVisible", "pos.layouts.default.refunds.is_visible", isRefundsLayoutVisible(), "false",
         "false"),
    // fiscal, tenant, peripherals, printing
    CASE("fiscalRegime", "fiscal.jurisdiction", fiscalRegime(), "null", "Malta(mt)"),
    CASE("isFiscalReceiptEnabled", "fiscal.mt.exo", isFiscalReceiptEnabled(), "false", "true"),
    CASE("isPrintPreviewEnabled", "pos.printing.preview.is_enabled", isPrintPreviewEnabled(), "false", "false"),
    CASE("isConfigPrintPreviewActive", "-", isConfigPrintPreviewActive(), "false", "false"),
    CASE("areFiscalReportsAvailable(escpos)", "-", areFiscalReportsAvailable(PrinterTypeEnum::escpos), "false", "true"),
    CASE("areFiscalReportsAvailable(rch)", "-", areFiscalReportsAvailable(PrinterTypeEnum::rchPrintRt), "true", "true"),
    CASE("areFiscalReportsAvailable(none)", "-", areFiscalReportsAvailable(std::nullopt), "false", "false"),
    CASE("lineItemAmountMaxMinor", "pos.fiscal_printer.line_item.amount.max", lineItemAmountMaxMinor(), "null",
         "100000"),
    CASE("receiptAmountMaxMinor", "pos.fiscal_printer.receipt.amount.max", receiptAmountMaxMinor(), "null", "500000"),
    CASE("exceedsReceiptCap(-500001)", "-", exceedsReceiptCap(-500001), "false", "true"),
    CASE("exceedsReceiptCap(500000)", "-", exceedsReceiptCap(500000), "false", "false"),
    CASE("zReadingSchedule", "pos.fiscal_printer.z_reading_schedule", zReadingSchedule(), "null",
         "ZReadingScheduleConfigModel.daily(dailyAt: 23:30)"),
    CASE("isElectronicJournalOnZReadingEnabled", "pos.fiscal_printer.z_reading.electronic_journal.is_enabled",
         isElectronicJournalOnZReadingEnabled(), "false", "false"),
    CASE("fiscalLegalName", "fiscal.identity.legal_name", fiscalLegalName(), "null", "\"Harbour Cafe Ltd\""),
    CASE("fiscalTradingName", "fiscal.identity.trading_name", fiscalTradingName(), "null", "\"Harbour Cafe\""),
    CASE("fiscalContactNumber", "fiscal.identity.contact_number", fiscalContactNumber(), "null", "\"+356 2100 0000\""),
    CASE("fiscalAddressCountry", "fiscal.identity.address.country", fiscalAddressCountry(), "null", "\"Malta\""),
    CASE("fiscalAddress", "fiscal.identity.address", fiscalAddress(), "null", "\"12 Quay Street\nValletta\nMalta\""),
    CASE("vatRegNo", "pos.business.vat_reg_no", vatRegNo(), "null", "\"MT12345678\""),
    CASE("bcrsNo", "fiscal.mt.bcrs.number", bcrsNo(), "null", "\"BCRS-9\""),
    CASE("businessAccountId", "pos.business.account_id", businessAccountId(), "null", "1042"),
    CASE("tenantApplicationName", "tenant.branding.application_name", tenantApplicationName(), "null",
         "\"Brelo POS\""),
    CASE("tenantLogoUrl", "tenant.branding.logo_url", tenantLogoUrl(), "null", "null"),
    CASE("tenantWebsite", "tenant.branding.website", tenantWebsite(), "null", "\"https://example.test\""),
    CASE("tenantPhone", "tenant.contact.phone", tenantPhone(), "null", "null"),
    CASE("tenantSupportEmail", "tenant.contact.support_email", tenantSupportEmail(), "null", "null"),
    CASE("tenantAddress", "tenant.business.registered_address", tenantAddress(), "null", "null"),
    CASE("spacesBaseUrl", "tenant.storage.base_url", spacesBaseUrl(), "null", "\"https://media.example.test\""),
    CASE("ishidaFilePath", "ishida_scales.file_path", ishidaFilePath(), "\"\"", "\"C:/scales/plu.csv\""),
    CASE("isIshidaFileWriter", "ishida_scales.is_file_writer", isIshidaFileWriter(), "false", "true"),
    CASE("ishidaRefreshInterval", "ishida_scales.refresh_minutes", ishidaRefreshInterval(), "15 min", "15 min"),
    CASE("ishidaLabelFlags", "ishida_scales.barcode_prefix", ishidaLabelFlags(), "null", "item 21, total 22"),
    CASE("digiReceiptBarcodePrefix", "digi_scales.receipt_barcode_prefix", digiReceiptBarcodePrefix(), "null",
         "\"29\""),
    CASE("isDigiReceiptScanEnabled", "digi_scales.receipts_enabled", isDigiReceiptScanEnabled(), "false", "true"),
    CASE("isCardSlipPrintEnabled", "pos.receipt.card_slip.is_enabled", isCardSlipPrintEnabled(), "false", "true"),
    CASE("isPackPartsPrinted", "pos.receipt.pack.parts.is_printed", isPackPartsPrinted(), "false", "true"),
    CASE("isReceiptCheckoutFieldsEnabled", "pos.receipt.checkout_fields.is_enabled", isReceiptCheckoutFieldsEnabled(),
         "false", "false"),
    CASE("giftReceiptMessage", "pos.receipt.gift_message", giftReceiptMessage(), "null",
         "\"Thank you for your gift!\""),
    CASE("giftReceiptCodeFormat", "pos.receipt.gift_receipt.code_format", giftReceiptCodeFormat(),
         "PrintedCodeFormatConfig.qrCode", "PrintedCodeFormatConfig.barcode"),
    CASE("voucherCodeFormat", "pos.receipt.voucher.code_format", voucherCodeFormat(), "PrintedCodeFormatConfig.qrCode",
         "PrintedCodeFormatConfig.qrCode"),
    CASE("hasLoyalty", "loyalty.platform_id", hasLoyalty(), "false", "true"),
    CASE("isLoyaltyConversionEnabled", "loyalty_conversion.is_enabled", isLoyaltyConversionEnabled(), "false", "true"),
    CASE("offlineHoursMax", "pos.sync.offline_hours.max", offlineHoursMax(), "336", "48"),
    CASE("invoiceTerms", "invoices.terms", invoiceTerms(), "null", "\"30\""),
    CASE("invoiceBankAccounts", "invoices.payment.bank_accounts", invoiceBankAccounts(), "[]", "[Bank of Valletta]"),
    CASE("invoiceEInvoiceAlwaysAttached", "invoices.e_invoice.is_always_attached", invoiceEInvoiceAlwaysAttached(),
         "null", "true"),
    // settings
    CASE("themeModeConfig", "pos.ui.theme", themeModeConfig(), "ThemeModeConfig.system", "ThemeModeConfig.dark"),
    CASE("isKeyboardVisible", "pos.ui.keyboard.is_visible", isKeyboardVisible(), "false", "true"),
    CASE("isScalingEnabled", "pos.ui.scaling.is_enabled", isScalingEnabled(), "false", "true"),
    CASE("scalingThresholdWidth", "pos.ui.scaling.threshold_width", scalingThresholdWidth(), "1024", "1280"),
    CASE("scalingFactor", "pos.ui.scaling.factor", scalingFactor(), "1.0", "0.9"),
    CASE("isTileImageVisible", "pos.grid.tile.image.is_visible", isTileImageVisible(), "true", "true"),
    CASE("addonLayout", "pos.register.ui.addons.layout", addonLayout(), "AddonLayoutConfig.standard",
         "AddonLayoutConfig.compact"),
    CASE("isAddonPriceVisible", "pos.register.ui.addons.price.is_visible", isAddonPriceVisible(), "true", "false"),
    CASE("isAddonSelectionControlVisible", "pos.register.ui.addons.selection_control.is_visible",
         isAddonSelectionControlVisible(), "true", "false"),
    CASE("configuredAddonColumns", "pos.register.ui.addons.cols", configuredAddonColumns(), "null", "4"),
    CASE("addonColumns", "pos.register.ui.addons.cols", addonColumns(), "null", "4"),
    CASE("isReceiptAutoPrintEnabled", "pos.receipt.auto_print.is_enabled", isReceiptAutoPrintEnabled(), "true",
         "true"),
    CASE("logoutMode", "pos.security.logout.mode", logoutMode(), "LogoutModeConfig.manual",
         "LogoutModeConfig.afterInactivity"),
    CASE("inactivityTimeoutSeconds", "pos.security.logout.inactivity_timeout_seconds", inactivityTimeoutSeconds(),
         "null", "600"),
    CASE("loginMode", "pos.security.login.mode", loginMode(), "LoginModeConfig.userSelection",
         "LoginModeConfig.pinFirst"),
    CASE("isLoginAutoSubmitEnabled", "pos.security.login.auto_submit.is_enabled", isLoginAutoSubmitEnabled(), "true",
         "true"),
    CASE("orderLineQuantityMax", "pos.register.order.line_item.quantity.max", orderLineQuantityMax(), "null", "null"),
    CASE("saleCustomerSearchScope", "pos.customer.search.default_scope", saleCustomerSearchScope(), "activeMembers",
         "allCustomers"),
    CASE("maintenanceModePin", "pos.system.maintenance_mode.pin", maintenanceModePin(), "null", "\"482913\""),
};

#undef CASE

class AccessorTable : public ::testing::TestWithParam<AccessorCase> {};

TEST_P(AccessorTable, GivesItsDefaultOnAnEmptyOrMissingConfigurationAndItsValueOnTheFixture) {
    const AccessorCase& c = GetParam();
    EXPECT_EQ(c.read(UnifiedConfigReader()), c.whenAbsent) << c.keyPath << " with no configuration";
    EXPECT_EQ(c.read(readerOf(Json::object())), c.whenAbsent) << c.keyPath << " on an empty document";
    EXPECT_EQ(c.read(fullReader()), c.onFixture) << c.keyPath << " on the fixture";
}

INSTANTIATE_TEST_SUITE_P(Accessors, AccessorTable, ::testing::ValuesIn(kAccessorCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.accessor; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// ---- the rules behind some accessors ----------------------------------------------------

TEST(AccessorRules, CartFiltersReadTokensLooselyAndDropUnknownOnes) {
    const auto r = readerOf(Json::parse(R"({"pos": {"register": {"order": {"items": {"filter": {
        "default": "  UNPAID ", "active_list": ["unprocessed", "later", "all"]}}}}}})"));
    EXPECT_EQ(r.defaultCartFilter(), CartViewFilter::unpaidOnly);
    EXPECT_EQ(r.configuredCartFilters(), (std::vector<CartViewFilter>{CartViewFilter::unprocessedOnly, CartViewFilter::all}));
    const auto unknown = readerOf(Json::parse(R"({"pos": {"register": {"order": {"items": {"filter": {
        "default": "someday", "active_list": []}}}}}})"));
    EXPECT_EQ(unknown.defaultCartFilter(), CartViewFilter::all);
    EXPECT_EQ(unknown.configuredCartFilters(), std::vector<CartViewFilter>{});  // empty, not null
}

TEST(AccessorRules, MandatoryFieldsStartWithFirstNameAndPayoutMethodsNeverEndEmpty) {
    auto r = readerOf(Json::parse(R"({"pos": {"customer": {"mandatory_fields": ["email", "unknown", "email"]},
        "refund": {"payout_methods": {"active_list": ["voucher"]}}}})"));
    EXPECT_EQ(r.mandatoryCustomerFields(), (std::vector{CustomerFieldEnum::firstName, CustomerFieldEnum::email}));
    EXPECT_EQ(r.refundPayoutMethods(), std::vector{RefundPayoutMethodEnum::voucher});
    r = readerOf(Json::parse(R"({"pos": {"customer": {"mandatory_fields": []},
        "refund": {"payout_methods": {"active_list": ["unknown"]}}}})"));
    EXPECT_EQ(r.mandatoryCustomerFields(), std::vector{CustomerFieldEnum::firstName});
    EXPECT_EQ(r.refundPayoutMethods(), std::vector{RefundPayoutMethodEnum::cash});
}

TEST(AccessorRules, VariantKeyedSettings) {
    const auto gift = readerOf(Json::parse(R"({"gift_receipt_variants": {"42": {"default_expiry_months": 6}},
        "gift_receipt": {"default_expiry_months": 24}})"));
    EXPECT_EQ(gift.giftReceiptExpiryMonthsForVariant("42"), 6);
    EXPECT_EQ(gift.giftReceiptExpiryMonthsForVariant("7"), 24);
    EXPECT_EQ(readerOf(Json::object()).giftReceiptExpiryMonthsForVariant("7"), 12);

    const auto voucher = readerOf(Json::parse(R"({"voucher": {"expiry": {"enabled": true}, "default_expiry_months": 12},
        "voucher_variants": {"5": {"voucher": {"expiry": {"enabled": false}, "default_expiry_months": 3}}}})"));
    EXPECT_EQ(voucher.voucherExpiryMonths("5"), std::nullopt);  // the variant's own settings, whole
    EXPECT_EQ(voucher.voucherExpiryMonths("6"), 12);

    auto refund = [](const char* json) { return readerOf(Json::parse(json)).refundVoucherExpiryMonths(); };
    EXPECT_EQ(refund(R"({"voucher": {"expiry": {"enabled": true}, "default_expiry_months": 18, "refund": {"expiry_months": 0}}})"), 18);
    EXPECT_EQ(refund(R"({"voucher": {"expiry": {"enabled": true}, "default_expiry_months": 18, "refund": {"expiry_months": 3}}})"), 3);
    EXPECT_EQ(refund(R"({"voucher": {"expiry": {"enabled": false}, "default_expiry_months": 18}})"), std::nullopt);

    EXPECT_FALSE(readerOf(Json::parse(R"({"pack": {"change": {"is_allowed": true}}})")).isPackChangeAllowedFor(1));
    const auto pack = readerOf(Json::parse(R"({"pos": {"order": {"pack": {"parts": {"is_enabled": true}}}},
        "pack": {"change": {"is_allowed": true}}, "pack_variants": {"9": {"change": {"is_allowed": false}}}})"));
    EXPECT_FALSE(pack.isPackChangeAllowedFor(9));
    EXPECT_TRUE(pack.isPackChangeAllowedFor(10));
}

TEST(AccessorRules, NavigationPositionIsComparedAsStored) {
    const auto r = readerOf(Json::parse(R"({"pos": {"ui": {"navigation": {"position": "Left"}}}})"));
    EXPECT_FALSE(r.isNavigationOnLeft());
    EXPECT_FALSE(r.isNavigationOnTop());
    EXPECT_TRUE(readerOf(Json::parse(R"({"pos": {"ui": {"navigation": {"position": "left"}}}})")).isNavigationOnLeft());
}

TEST(AccessorRules, FiscalRegimeAndReceiptCap) {
    auto fiscal = [](const char* jurisdiction, const char* exo) {
        return readerOf(Json::parse(std::string(R"({"fiscal": {"jurisdiction": ")") + jurisdiction +
                                    R"(", "mt": {"exo": )" + exo +
                                    R"(}}, "pos": {"fiscal_printer": {"receipt": {"amount": {"max": 100000}}}}})"));
    };
    const auto granted = fiscal("MT", R"({"status": "granted", "number": ""})");
    EXPECT_TRUE(granted.isFiscalReceiptEnabled());  // an empty number counts as present
    EXPECT_FALSE(granted.exceedsReceiptCap(100000));
    EXPECT_FALSE(granted.exceedsReceiptCap(-100000));
    EXPECT_TRUE(granted.exceedsReceiptCap(100001));
    EXPECT_TRUE(granted.exceedsReceiptCap(-100001));
    EXPECT_TRUE(granted.exceedsReceiptCap(std::numeric_limits<std::int64_t>::min()));
    EXPECT_FALSE(fiscal("MT", R"({"status": "granted"})").isFiscalReceiptEnabled());
    EXPECT_FALSE(fiscal("mt", R"({"status": "placeholder", "number": "1"})").isFiscalReceiptEnabled());
    const auto spaced = fiscal("mt ", R"({"status": "granted", "number": "1"})");
    EXPECT_FALSE(spaced.fiscalRegime());
    EXPECT_FALSE(spaced.isFiscalReceiptEnabled());
    EXPECT_FALSE(spaced.exceedsReceiptCap(200000));
    EXPECT_FALSE(spaced.areFiscalReportsAvailable(PrinterTypeEnum::escpos));
    EXPECT_TRUE(spaced.areFiscalReportsAvailable(PrinterTypeEnum::rchPrintRt));

    const auto noMt = readerOf(Json::parse(R"({"fiscal": {"jurisdiction": "mt"}})"));
    ASSERT_TRUE(noMt.fiscalRegime());
    EXPECT_EQ(noMt.fiscalRegime()->templateVariables(),
              (std::vector<std::pair<std::string, std::string>>{{"exoNumber", ""}, {"exoStatus", ""}, {"vatArticle", ""}}));
    const auto full = fullReader().fiscalRegime()->templateVariables();
    EXPECT_EQ(full[1], (std::pair<std::string, std::string>{"exoStatus", "granted"}));
}

TEST(AccessorRules, FiscalAddressBcrsAndAccountId) {
    auto r = readerOf(Json::parse(R"({"fiscal": {"identity": {"address": {"line_1": "1 Main St", "city": "Sliema",
        "postal_code": "SLM 1000", "country": "mt"}}, "mt": {"bcrs": {"number": ""}}},
        "pos": {"business": {"bcrs_no": "B-1", "account_id": "123"}}})"));
    EXPECT_EQ(r.fiscalAddress(), "1 Main St\nSliema SLM 1000\nMalta");
    EXPECT_EQ(r.bcrsNo(), "B-1");
    EXPECT_EQ(r.businessAccountId(), 123);
    r = readerOf(Json::parse(R"({"fiscal": {"identity": {"address": {"country": "ZZ"}}},
        "pos": {"business": {"account_id": "abc"}}})"));
    EXPECT_EQ(r.fiscalAddress(), "ZZ");
    EXPECT_EQ(r.bcrsNo(), std::nullopt);
    EXPECT_EQ(r.businessAccountId(), std::nullopt);
}

TEST(AccessorRules, Scales) {
    auto ishida = [](const char* json) { return readerOf(Json::parse(std::string(R"({"ishida_scales": )") + json + "}")); };
    EXPECT_EQ(ishida(R"({"refresh_minutes": 0})").ishidaRefreshInterval(), std::chrono::minutes(1));
    EXPECT_EQ(ishida(R"({"refresh_minutes": 5000})").ishidaRefreshInterval(), std::chrono::minutes(1440));
    EXPECT_FALSE(ishida(R"({"is_file_writer": true, "file_path": ""})").isIshidaFileWriter());
    EXPECT_FALSE(ishida(R"({"barcode_prefix": "21", "total_barcode_prefix": "21"})").ishidaLabelFlags());
    EXPECT_EQ(ishida(R"({"barcode_prefix": "021", "total_barcode_prefix": "2"})").ishidaLabelFlags(),
              (ScaleLabelFlags{"021", "2"}));
    EXPECT_FALSE(ishida(R"({"barcode_prefix": "2100", "total_barcode_prefix": "22"})").ishidaLabelFlags());
    EXPECT_FALSE(readerOf(Json::parse(R"({"digi_scales": {"enabled": true, "receipts_enabled": true,
        "receipt_barcode_prefix": ""}})")).isDigiReceiptScanEnabled());
}

TEST(AccessorRules, SupportMethodsAndInvoiceTerms) {
    const auto support = fullReader().tenantSupport();
    ASSERT_TRUE(support);
    EXPECT_TRUE(hasName(*support));
    SupportMethodConfigModel linkOnly;
    linkOnly.value = "";
    linkOnly.href = "tel:+35620000000";
    EXPECT_EQ(displayValue(linkOnly), "tel:+35620000000");
    EXPECT_TRUE(isRenderable(linkOnly));
    EXPECT_TRUE(isLaunchable(linkOnly));
    SupportMethodConfigModel valueOnly;
    valueOnly.value = "Call us";
    EXPECT_TRUE(isRenderable(valueOnly));
    EXPECT_FALSE(isLaunchable(valueOnly));
    TenantSupportConfigModel model;
    model.methods = {linkOnly, SupportMethodConfigModel{}, valueOnly};
    EXPECT_EQ(renderableMethods(model).size(), 2u);

    EXPECT_EQ(readerOf(Json::parse(R"({"invoices": {"terms": "   "}})")).invoiceTerms(), std::nullopt);
    EXPECT_EQ(readerOf(Json::parse(R"({"invoices": {"terms": "  Net 30 "}})")).invoiceTerms(), "Net 30");
}

TEST(AccessorRules, AddonSettingsFollowTheLayout) {
    auto addons = [](const char* json) {
        return readerOf(Json::parse(std::string(R"({"pos": {"register": {"ui": {"addons": )") + json + "}}}}"));
    };
    const auto compact = addons(R"({"layout": "compact"})");
    EXPECT_FALSE(compact.isAddonPriceVisible());
    EXPECT_FALSE(compact.isAddonSelectionControlVisible());
    EXPECT_EQ(compact.addonColumns(), 6);
    EXPECT_EQ(addons(R"({"layout": "compact", "cols": 3})").addonColumns(), 3);
    EXPECT_EQ(addons(R"({"layout": "compact", "cols": 0})").addonColumns(), 6);
    EXPECT_EQ(addons(R"({"cols": 0})").addonColumns(), std::nullopt);
}

}  // namespace
}  // namespace brelo::unified_config
