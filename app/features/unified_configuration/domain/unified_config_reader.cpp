#include "app/features/unified_configuration/domain/unified_config_reader.h"

#include "app/features/unified_configuration/domain/config_path.h"
#include "app/utils/country_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace brelo::unified_config {

using path::maybe;
using path::orElse;
using path::walk;
using U = UnifiedConfigurationModel;
using Pos = PosConfigModel;

namespace {

const PosConfigModel* posOf(const U* root) { return walk(root, &U::pos); }
const RegisterConfigModel* registerOf(const U* root) { return walk(posOf(root), &Pos::register_); }
const RegisterUiConfigModel* registerUiOf(const U* root) { return walk(registerOf(root), &RegisterConfigModel::ui); }
const OrderConfigModel* registerOrderOf(const U* root) { return walk(registerOf(root), &RegisterConfigModel::order); }
const OrderConfigModel* posOrderOf(const U* root) { return walk(posOf(root), &Pos::order); }
const ReceiptConfigModel* receiptOf(const U* root) { return walk(posOf(root), &Pos::receipt); }
const UiConfigModel* uiOf(const U* root) { return walk(posOf(root), &Pos::ui); }
const AddonsUiConfigModel* addonsOf(const U* root) { return walk(registerUiOf(root), &RegisterUiConfigModel::addons); }
const DefaultLayoutConfig* defaultLayoutOf(const U* root) {
    return walk(posOf(root), &Pos::layouts, &LayoutsConfigModel::layoutDefault);
}
const TillConfigModel* tillOf(const U* root) { return walk(posOf(root), &Pos::till); }
const FiscalConfigModel* fiscalOf(const U* root) { return walk(root, &U::fiscal); }
const FiscalIdentityConfigModel* identityOf(const U* root) {
    return walk(fiscalOf(root), &FiscalConfigModel::identity);
}
const TenantConfigModel* tenantOf(const U* root) { return walk(root, &U::tenant); }

template <typename T>
const T* entryOf(const std::optional<std::map<std::string, std::shared_ptr<const T>>>& map, const std::string& key) {
    if (!map) return nullptr;
    const auto it = map->find(key);
    return it == map->end() ? nullptr : it->second.get();
}

bool readerHasText(const std::optional<std::string>& text) { return text && !text->empty(); }

template <typename E>
void addOnce(std::vector<E>& out, E value) {
    if (std::find(out.begin(), out.end(), value) == out.end()) out.push_back(value);
}

}  // namespace

// ---- sale flow -----------------------------------------------------------------------------

bool UnifiedConfigReader::isScanSoundEnabled() const {
    return orElse(walk(registerOf(root()), &RegisterConfigModel::scanning, &ScanningConfigModel::sound,
                       &SoundConfigModel::isEnabled),
                  true);
}

std::optional<std::int64_t> UnifiedConfigReader::genericMenuItemId() const {
    return maybe(walk(root(), &U::orders, &OrdersConfigModel::salesChannel,
                      &OrdersSalesChannelConfigModel::genericMenuItemId));
}

std::optional<std::string> UnifiedConfigReader::genericAddonId() const {
    return maybe(walk(root(), &U::orders, &OrdersConfigModel::salesChannel,
                      &OrdersSalesChannelConfigModel::genericAddonId));
}

bool UnifiedConfigReader::isOrderAutoCompleteEnabled(SalesChannelEnum channel) const {
    const auto* autoComplete = walk(posOrderOf(root()), &OrderConfigModel::autoComplete);
    const OrderAutoCompleteChannelConfigModel* entry = nullptr;
    if (channel == SalesChannelEnum::bolt) entry = walk(autoComplete, &OrderAutoCompleteConfigModel::bolt);
    else if (channel == SalesChannelEnum::wolt) entry = walk(autoComplete, &OrderAutoCompleteConfigModel::wolt);
    else return false;
    return orElse(walk(entry, &OrderAutoCompleteChannelConfigModel::isEnabled), false);
}

bool UnifiedConfigReader::isTakeawayOrderAutoCompleteEnabled() const {
    return orElse(walk(posOrderOf(root()), &OrderConfigModel::autoComplete, &OrderAutoCompleteConfigModel::takeaway,
                       &OrderAutoCompleteChannelConfigModel::isEnabled),
                  false);
}

bool UnifiedConfigReader::isFiscalReceiptAutoPrintEnabled(SalesChannelEnum channel) const {
    const auto* autoPrint = walk(receiptOf(root()), &ReceiptConfigModel::autoPrint);
    const ReceiptAutoPrintChannelConfigModel* entry = nullptr;
    if (channel == SalesChannelEnum::bolt) entry = walk(autoPrint, &ReceiptAutoPrintConfigModel::bolt);
    else if (channel == SalesChannelEnum::wolt) entry = walk(autoPrint, &ReceiptAutoPrintConfigModel::wolt);
    else return false;
    return orElse(walk(entry, &ReceiptAutoPrintChannelConfigModel::isEnabled), false);
}

bool UnifiedConfigReader::isProductionMessageVisible() const {
    return orElse(walk(defaultLayoutOf(root()), &DefaultLayoutConfig::productionMessages,
                       &ProductionMessageLayoutConfig::isVisible),
                  false);
}

std::string UnifiedConfigReader::navigationPosition() const {
    return orElse(walk(uiOf(root()), &UiConfigModel::navigation, &NavigationLayoutConfig::position), "top");
}

bool UnifiedConfigReader::isNavigationOnLeft() const { return navigationPosition() == "left"; }
bool UnifiedConfigReader::isNavigationOnTop() const { return navigationPosition() == "top"; }

bool UnifiedConfigReader::isTabAuthRequired(const std::string& tabId) const {
    if (!root()) return true;
    return orElse(walk(entryOf(root()->navigationTabs, tabId), &NavigationTabConfigModel::authRequired), true);
}

CartViewFilter UnifiedConfigReader::defaultCartFilter() const {
    const auto* token = walk(registerOrderOf(root()), &OrderConfigModel::items, &OrderItemsConfigModel::filter,
                             &OrderItemsFilterConfigModel::defaultValue);
    if (!token) return CartViewFilter::all;
    return cartViewFilterFromConfigToken(*token).value_or(CartViewFilter::all);
}

std::optional<std::vector<CartViewFilter>> UnifiedConfigReader::configuredCartFilters() const {
    const auto* tokens = walk(registerOrderOf(root()), &OrderConfigModel::items, &OrderItemsConfigModel::filter,
                              &OrderItemsFilterConfigModel::activeList);
    if (!tokens) return std::nullopt;
    std::vector<CartViewFilter> filters;
    for (const auto& token : *tokens) {
        if (auto filter = cartViewFilterFromConfigToken(token)) filters.push_back(*filter);
    }
    return filters;
}

bool UnifiedConfigReader::isPaymentMethodManualSelectionRequired() const {
    return orElse(walk(posOf(root()), &Pos::paymentMethods, &PaymentMethodsModel::manualSelection,
                       &PaymentMethodsManualSelectionConfigModel::isRequired),
                  false);
}

bool UnifiedConfigReader::isUnprocessedItemsGuardEnabled() const {
    return orElse(walk(registerOrderOf(root()), &OrderConfigModel::unprocessedItemsGuard,
                       &UnprocessedItemsGuardConfigModel::isEnabled),
                  true);
}

std::vector<CustomerFieldEnum> UnifiedConfigReader::mandatoryCustomerFields() const {
    const auto* listed = walk(posOf(root()), &Pos::customer, &CustomerConfigModel::mandatoryFields);
    if (!listed) return {CustomerFieldEnum::firstName, CustomerFieldEnum::lastName};
    std::vector<CustomerFieldEnum> fields{CustomerFieldEnum::firstName};
    for (const auto field : *listed) {
        if (field != CustomerFieldEnum::unknown) addOnce(fields, field);
    }
    return fields;
}

bool UnifiedConfigReader::isOrderVatNumberOverrideAllowed() const {
    return orElse(walk(posOrderOf(root()), &OrderConfigModel::vatNumber, &OrderVatNumberConfigModel::overrideConfig,
                       &OrderVatNumberOverrideConfigModel::isAllowed),
                  false);
}

bool UnifiedConfigReader::isOrderCustomerChangeAllowed() const {
    return orElse(walk(registerOrderOf(root()), &OrderConfigModel::customer, &OrderCustomerConfigModel::change,
                       &OrderCustomerChangeConfigModel::isAllowed),
                  false);
}

bool UnifiedConfigReader::isTransferTableEnabled() const {
    return orElse(walk(registerUiOf(root()), &RegisterUiConfigModel::transferTable, &TransferTableConfigModel::isEnabled),
                  true);
}

PreBillButtonModeConfig UnifiedConfigReader::preBillButtonMode() const {
    return orElse(walk(registerUiOf(root()), &RegisterUiConfigModel::preBillButton, &PreBillButtonConfigModel::mode),
                  PreBillButtonModeConfig::hidden);
}

std::optional<std::vector<CheckoutActionEnum>> UnifiedConfigReader::checkoutActionsActiveList() const {
    return maybe(walk(registerOf(root()), &RegisterConfigModel::checkout, &CheckoutConfigModel::actions,
                      &CheckoutActionsConfigModel::activeList));
}

bool UnifiedConfigReader::isWarrantyCustomerRequired() const {
    return orElse(walk(posOf(root()), &Pos::warranty, &WarrantyConfigModel::customer,
                       &WarrantyCustomerConfigModel::isRequired),
                  true);
}

bool UnifiedConfigReader::isTipVisible() const {
    return orElse(walk(registerOf(root()), &RegisterConfigModel::payment, &RegisterPaymentConfigModel::tip,
                       &TipConfigModel::isVisible),
                  true);
}

bool UnifiedConfigReader::isQuickCashButtonVisible() const {
    return orElse(walk(registerUiOf(root()), &RegisterUiConfigModel::quickCashButton,
                       &QuickCashButtonConfigModel::isVisible),
                  false);
}

bool UnifiedConfigReader::isNewSaleButtonVisible() const {
    return orElse(walk(registerUiOf(root()), &RegisterUiConfigModel::newSaleButton, &NewSaleButtonConfigModel::isVisible),
                  true);
}

bool UnifiedConfigReader::isSkipSendButtonVisible() const {
    return orElse(walk(registerUiOf(root()), &RegisterUiConfigModel::skipSendButton,
                       &SkipSendButtonConfigModel::isVisible),
                  true);
}

PayButtonVisibility UnifiedConfigReader::payButtonVisibility() const {
    return orElse(walk(registerUiOf(root()), &RegisterUiConfigModel::payButton, &PayButtonConfigModel::visibility),
                  PayButtonVisibility::allProcessed);
}

bool UnifiedConfigReader::isTillEnforced() const {
    return orElse(walk(tillOf(root()), &TillConfigModel::isEnforced), false);
}

bool UnifiedConfigReader::isTillMovementReasonRequired() const {
    return orElse(walk(tillOf(root()), &TillConfigModel::movement, &TillMovementConfig::reason,
                       &TillMovementReasonConfig::isRequired),
                  true);
}

bool UnifiedConfigReader::isTillBlindCountEnabled() const {
    return orElse(walk(tillOf(root()), &TillConfigModel::blindCount, &TillBlindCountConfig::isEnabled), false);
}

bool UnifiedConfigReader::isTillSharedDrawerEnabled() const {
    return orElse(walk(tillOf(root()), &TillConfigModel::sharedDrawer, &TillSharedDrawerConfig::isEnabled), false);
}

std::int64_t UnifiedConfigReader::giftReceiptDefaultExpiryMonths() const {
    return orElse(walk(root(), &U::giftReceipt, &GiftReceiptConfigModel::defaultExpiryMonths), 12);
}

bool UnifiedConfigReader::isGiftReceiptExpiryEnabled() const {
    return orElse(walk(root(), &U::giftReceipt, &GiftReceiptConfigModel::expiry, &GiftReceiptExpiryConfigModel::enabled),
                  false);
}

std::int64_t UnifiedConfigReader::giftReceiptExpiryMonthsForVariant(const std::optional<std::string>& variantKey) const {
    if (variantKey && root()) {
        const auto* months =
            walk(entryOf(root()->giftReceiptVariants, *variantKey), &GiftReceiptConfigModel::defaultExpiryMonths);
        if (months) return *months;
    }
    return giftReceiptDefaultExpiryMonths();
}

std::optional<std::int64_t> UnifiedConfigReader::voucherExpiryMonths(const std::optional<std::string>& variantKey) const {
    const VoucherConfigModel* settings = nullptr;
    if (variantKey && root()) {
        settings = walk(entryOf(root()->voucherVariants, *variantKey), &VoucherVariantConfigModel::voucher);
    }
    if (!settings) settings = walk(root(), &U::voucher);
    if (!orElse(walk(settings, &VoucherConfigModel::expiry, &VoucherExpiryConfigModel::enabled), false)) {
        return std::nullopt;
    }
    return settings->defaultExpiryMonths;
}

std::optional<std::int64_t> UnifiedConfigReader::refundVoucherExpiryMonths() const {
    const auto* voucher = walk(root(), &U::voucher);
    if (!orElse(walk(voucher, &VoucherConfigModel::expiry, &VoucherExpiryConfigModel::enabled), false)) {
        return std::nullopt;
    }
    const std::int64_t refundMonths =
        orElse(walk(voucher, &VoucherConfigModel::refund, &VoucherRefundConfigModel::expiryMonths), 0);
    if (refundMonths > 0) return refundMonths;
    return voucher->defaultExpiryMonths;
}

std::vector<RefundPayoutMethodEnum> UnifiedConfigReader::refundPayoutMethods() const {
    std::vector<RefundPayoutMethodEnum> methods;
    if (const auto* listed = walk(posOf(root()), &Pos::refund, &RefundConfigModel::payoutMethods,
                                  &RefundPayoutMethodsConfigModel::activeList)) {
        for (const auto method : *listed) {
            if (method != RefundPayoutMethodEnum::unknown) addOnce(methods, method);
        }
    }
    if (methods.empty()) methods.push_back(RefundPayoutMethodEnum::cash);
    return methods;
}

bool UnifiedConfigReader::isPackPartsEnabled() const {
    return orElse(walk(posOrderOf(root()), &OrderConfigModel::pack, &OrderPackConfigModel::parts,
                       &OrderPackPartsConfigModel::isEnabled),
                  false);
}

bool UnifiedConfigReader::isPackChangeAllowedFor(std::int64_t productVariantId) const {
    if (!isPackPartsEnabled()) return false;
    if (const auto* own = walk(entryOf(root()->packVariants, std::to_string(productVariantId)),
                               &PackConfigModel::change, &PackChangeConfigModel::isAllowed)) {
        return *own;
    }
    return orElse(walk(root(), &U::pack, &PackConfigModel::change, &PackChangeConfigModel::isAllowed), false);
}

bool UnifiedConfigReader::isCashRegisterLayoutVisible() const {
    return orElse(walk(posOf(root()), &Pos::layouts, &LayoutsConfigModel::cashRegister,
                       &CashRegisterLayoutConfigModel::isVisible),
                  false);
}

bool UnifiedConfigReader::isDiscountsLayoutVisible() const {
    return orElse(walk(defaultLayoutOf(root()), &DefaultLayoutConfig::discounts, &DiscountsLayoutConfigModel::isVisible),
                  false);
}

bool UnifiedConfigReader::isRefundsLayoutVisible() const {
    return orElse(walk(defaultLayoutOf(root()), &DefaultLayoutConfig::refunds, &RefundsLayoutConfigModel::isVisible),
                  false);
}

// ---- fiscal, tenant, peripherals, printing --------------------------------------------------

std::optional<FiscalRegime> UnifiedConfigReader::fiscalRegime() const { return resolveFiscalRegime(fiscalOf(root())); }

bool UnifiedConfigReader::isFiscalReceiptEnabled() const {
    const auto regime = fiscalRegime();
    if (!regime) return false;
    const ExoConfigModel* exo = walk(regime->mt.get(), &MaltaFiscalConfigModel::exo);
    return exo && exo->status == ExoStatus::granted && exo->number.has_value();
}

bool UnifiedConfigReader::isPrintPreviewEnabled() const {
    return orElse(walk(posOf(root()), &Pos::printing, &PrintingConfigModel::preview, &PrintPreviewConfigModel::isEnabled),
                  false);
}

bool UnifiedConfigReader::isConfigPrintPreviewActive() const { return isPrintPreviewEnabled() && isFiscalReceiptEnabled(); }

bool UnifiedConfigReader::areFiscalReportsAvailable(std::optional<PrinterTypeEnum> printerType) const {
    if (!printerType) return false;
    if (*printerType == PrinterTypeEnum::rchPrintRt) return true;
    if (*printerType == PrinterTypeEnum::escpos) return isFiscalReceiptEnabled();
    return false;
}

std::optional<std::int64_t> UnifiedConfigReader::lineItemAmountMaxMinor() const {
    return maybe(walk(posOf(root()), &Pos::fiscalPrinter, &FiscalPrinterConfigModel::lineItem,
                      &FiscalLineItemConfigModel::amount, &FiscalAmountConfigModel::max));
}

std::optional<std::int64_t> UnifiedConfigReader::receiptAmountMaxMinor() const {
    return maybe(walk(posOf(root()), &Pos::fiscalPrinter, &FiscalPrinterConfigModel::receipt,
                      &FiscalReceiptConfigModel::amount, &FiscalAmountConfigModel::max));
}

bool UnifiedConfigReader::exceedsReceiptCap(std::int64_t amountMinor) const {
    if (!isFiscalReceiptEnabled()) return false;
    const auto cap = receiptAmountMaxMinor();
    if (!cap) return false;
    // The magnitude as unsigned, so the most negative amount cannot overflow.
    const std::uint64_t magnitude = amountMinor < 0 ? 0 - static_cast<std::uint64_t>(amountMinor)
                                                    : static_cast<std::uint64_t>(amountMinor);
    return *cap < 0 || magnitude > static_cast<std::uint64_t>(*cap);
}

std::shared_ptr<const ZReadingScheduleConfigModel> UnifiedConfigReader::zReadingSchedule() const {
    const auto* fiscalPrinter = walk(posOf(root()), &Pos::fiscalPrinter);
    return fiscalPrinter ? fiscalPrinter->zReadingSchedule : nullptr;
}

bool UnifiedConfigReader::isElectronicJournalOnZReadingEnabled() const {
    return orElse(walk(posOf(root()), &Pos::fiscalPrinter, &FiscalPrinterConfigModel::zReading,
                       &ZReadingConfigModel::electronicJournal, &ElectronicJournalConfigModel::isEnabled),
                  false);
}

std::optional<std::string> UnifiedConfigReader::fiscalLegalName() const {
    return maybe(walk(identityOf(root()), &FiscalIdentityConfigModel::legalName));
}
std::optional<std::string> UnifiedConfigReader::fiscalTradingName() const {
    return maybe(walk(identityOf(root()), &FiscalIdentityConfigModel::tradingName));
}
std::optional<std::string> UnifiedConfigReader::fiscalContactNumber() const {
    return maybe(walk(identityOf(root()), &FiscalIdentityConfigModel::contactNumber));
}
std::optional<std::string> UnifiedConfigReader::fiscalAddressCountry() const {
    return countryNameFromAlpha2(
        maybe(walk(identityOf(root()), &FiscalIdentityConfigModel::address, &FiscalAddressConfigModel::country)));
}

std::optional<std::string> UnifiedConfigReader::fiscalAddress() const {
    const auto* address = walk(identityOf(root()), &FiscalIdentityConfigModel::address);
    if (!address) return std::nullopt;
    std::string locality;
    for (const auto* part : {&address->city, &address->subDivision, &address->postalCode}) {
        if (!readerHasText(*part)) continue;
        if (!locality.empty()) locality += ' ';
        locality += **part;
    }
    std::vector<std::string> lines;
    if (readerHasText(address->line1)) lines.push_back(*address->line1);
    if (readerHasText(address->line2)) lines.push_back(*address->line2);
    if (!locality.empty()) lines.push_back(locality);
    if (auto country = fiscalAddressCountry(); readerHasText(country)) lines.push_back(*country);
    if (lines.empty()) return std::nullopt;
    std::string out;
    for (const auto& line : lines) {
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

std::optional<std::string> UnifiedConfigReader::vatRegNo() const {
    return maybe(walk(posOf(root()), &Pos::business, &BusinessConfigModel::vatRegNo));
}

std::optional<std::string> UnifiedConfigReader::bcrsNo() const {
    auto fiscalValue =
        maybe(walk(fiscalOf(root()), &FiscalConfigModel::mt, &MaltaFiscalConfigModel::bcrs, &BcrsConfigModel::number));
    if (readerHasText(fiscalValue)) return fiscalValue;
    return maybe(walk(posOf(root()), &Pos::business, &BusinessConfigModel::bcrsNo));
}

std::optional<std::int64_t> UnifiedConfigReader::businessAccountId() const {
    const auto* text = walk(posOf(root()), &Pos::business, &BusinessConfigModel::accountId);
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    if (*begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<std::string> UnifiedConfigReader::tenantApplicationName() const {
    return maybe(walk(tenantOf(root()), &TenantConfigModel::branding, &TenantBrandingConfigModel::applicationName));
}
std::optional<std::string> UnifiedConfigReader::tenantLogoUrl() const {
    return maybe(walk(tenantOf(root()), &TenantConfigModel::branding, &TenantBrandingConfigModel::logoUrl));
}
std::optional<std::string> UnifiedConfigReader::tenantWebsite() const {
    return maybe(walk(tenantOf(root()), &TenantConfigModel::branding, &TenantBrandingConfigModel::website));
}
std::optional<std::string> UnifiedConfigReader::tenantPhone() const {
    return maybe(walk(tenantOf(root()), &TenantConfigModel::contact, &TenantContactConfigModel::phone));
}
std::optional<std::string> UnifiedConfigReader::tenantSupportEmail() const {
    return maybe(walk(tenantOf(root()), &TenantConfigModel::contact, &TenantContactConfigModel::supportEmail));
}
std::optional<std::string> UnifiedConfigReader::tenantAddress() const {
    return maybe(walk(tenantOf(root()), &TenantConfigModel::business, &TenantBusinessConfigModel::registeredAddress));
}
std::shared_ptr<const TenantSupportConfigModel> UnifiedConfigReader::tenantSupport() const {
    const auto* tenant = tenantOf(root());
    return tenant ? tenant->support : nullptr;
}
std::optional<std::string> UnifiedConfigReader::spacesBaseUrl() const {
    return maybe(walk(tenantOf(root()), &TenantConfigModel::storage, &TenantStorageConfigModel::baseUrl));
}

std::string UnifiedConfigReader::ishidaFilePath() const {
    return orElse(walk(root(), &U::ishidaScales, &IshidaScalesConfigModel::filePath), "");
}

bool UnifiedConfigReader::isIshidaFileWriter() const {
    return orElse(walk(root(), &U::ishidaScales, &IshidaScalesConfigModel::isFileWriter), false) &&
           !ishidaFilePath().empty();
}

std::chrono::minutes UnifiedConfigReader::ishidaRefreshInterval() const {
    const std::int64_t minutes = orElse(walk(root(), &U::ishidaScales, &IshidaScalesConfigModel::refreshMinutes), 15);
    return std::chrono::minutes(std::clamp<std::int64_t>(minutes, 1, 1440));
}

std::optional<ScaleLabelFlags> UnifiedConfigReader::ishidaLabelFlags() const {
    const auto* scales = walk(root(), &U::ishidaScales);
    if (!scales) return std::nullopt;
    return ScaleLabelFlags::of(scales->totalBarcodePrefix, scales->barcodePrefix);
}

std::optional<std::string> UnifiedConfigReader::digiReceiptBarcodePrefix() const {
    return maybe(walk(root(), &U::digiScales, &DigiScalesConfigModel::receiptBarcodePrefix));
}

bool UnifiedConfigReader::isDigiReceiptScanEnabled() const {
    const auto* scales = walk(root(), &U::digiScales);
    return scales && scales->enabled && scales->receiptsEnabled && readerHasText(scales->receiptBarcodePrefix);
}

bool UnifiedConfigReader::isCardSlipPrintEnabled() const {
    return orElse(walk(receiptOf(root()), &ReceiptConfigModel::cardSlip, &ReceiptCardSlipConfigModel::isEnabled), false);
}
bool UnifiedConfigReader::isPackPartsPrinted() const {
    return orElse(walk(receiptOf(root()), &ReceiptConfigModel::pack, &ReceiptPackConfigModel::parts,
                       &ReceiptPackPartsConfigModel::isPrinted),
                  false);
}
bool UnifiedConfigReader::isReceiptCheckoutFieldsEnabled() const {
    return orElse(walk(receiptOf(root()), &ReceiptConfigModel::checkoutFields,
                       &ReceiptCheckoutFieldsConfigModel::isEnabled),
                  false);
}
std::optional<std::string> UnifiedConfigReader::giftReceiptMessage() const {
    return maybe(walk(receiptOf(root()), &ReceiptConfigModel::giftMessage));
}
PrintedCodeFormatConfig UnifiedConfigReader::giftReceiptCodeFormat() const {
    return orElse(walk(receiptOf(root()), &ReceiptConfigModel::giftReceipt, &ReceiptCodeFormatConfigModel::codeFormat),
                  PrintedCodeFormatConfig::qrCode);
}
PrintedCodeFormatConfig UnifiedConfigReader::voucherCodeFormat() const {
    return orElse(walk(receiptOf(root()), &ReceiptConfigModel::voucher, &ReceiptCodeFormatConfigModel::codeFormat),
                  PrintedCodeFormatConfig::qrCode);
}

bool UnifiedConfigReader::hasLoyalty() const {
    return readerHasText(maybe(walk(root(), &U::loyalty, &LoyaltyConfigModel::platformId)));
}
bool UnifiedConfigReader::isLoyaltyConversionEnabled() const {
    return orElse(walk(root(), &U::loyaltyConversion, &LoyaltyConversionConfigModel::isEnabled), false);
}
std::int64_t UnifiedConfigReader::offlineHoursMax() const {
    return orElse(walk(posOf(root()), &Pos::sync, &SyncConfigModel::offlineHours, &OfflineHoursConfigModel::max), 336);
}
std::optional<std::string> UnifiedConfigReader::invoiceTerms() const {
    return filledText(maybe(walk(root(), &U::invoices, &InvoicesConfigModel::terms)));
}
std::vector<InvoiceBankAccountConfigModel> UnifiedConfigReader::invoiceBankAccounts() const {
    const auto* accounts = walk(root(), &U::invoices, &InvoicesConfigModel::payment,
                                &InvoicesPaymentConfigModel::bankAccounts);
    return accounts ? *accounts : std::vector<InvoiceBankAccountConfigModel>{};
}
std::optional<bool> UnifiedConfigReader::invoiceEInvoiceAlwaysAttached() const {
    return maybe(walk(root(), &U::invoices, &InvoicesConfigModel::eInvoice, &InvoicesEInvoiceConfigModel::isAlwaysAttached));
}

// ---- settings ------------------------------------------------------------------------------

ThemeModeConfig UnifiedConfigReader::themeModeConfig() const {
    return orElse(walk(uiOf(root()), &UiConfigModel::theme), ThemeModeConfig::system);
}
bool UnifiedConfigReader::isKeyboardVisible() const {
    return orElse(walk(uiOf(root()), &UiConfigModel::keyboard, &KeyboardConfigModel::isVisible), false);
}
bool UnifiedConfigReader::isScalingEnabled() const {
    return orElse(walk(uiOf(root()), &UiConfigModel::scaling, &ScalingConfigModel::isEnabled), false);
}
std::int64_t UnifiedConfigReader::scalingThresholdWidth() const {
    return orElse(walk(uiOf(root()), &UiConfigModel::scaling, &ScalingConfigModel::thresholdWidth), 1024);
}
double UnifiedConfigReader::scalingFactor() const {
    return orElse(walk(uiOf(root()), &UiConfigModel::scaling, &ScalingConfigModel::factor), 1.0);
}
bool UnifiedConfigReader::isTileImageVisible() const {
    return orElse(walk(posOf(root()), &Pos::grid, &GridConfigModel::tile, &TileConfigModel::image,
                       &TileImageConfigModel::isVisible),
                  true);
}
AddonLayoutConfig UnifiedConfigReader::addonLayout() const {
    return orElse(walk(addonsOf(root()), &AddonsUiConfigModel::layout), AddonLayoutConfig::standard);
}
bool UnifiedConfigReader::isAddonPriceVisible() const {
    return orElse(walk(addonsOf(root()), &AddonsUiConfigModel::price, &AddonPriceConfigModel::isVisible),
                  addonLayout() != AddonLayoutConfig::compact);
}
bool UnifiedConfigReader::isAddonSelectionControlVisible() const {
    return orElse(walk(addonsOf(root()), &AddonsUiConfigModel::selectionControl,
                       &AddonSelectionControlConfigModel::isVisible),
                  addonLayout() != AddonLayoutConfig::compact);
}
std::optional<std::int64_t> UnifiedConfigReader::configuredAddonColumns() const {
    const auto* cols = walk(addonsOf(root()), &AddonsUiConfigModel::cols);
    if (!cols || *cols < 1) return std::nullopt;
    return *cols;
}
std::optional<std::int64_t> UnifiedConfigReader::addonColumns() const {
    if (auto configured = configuredAddonColumns()) return configured;
    if (addonLayout() == AddonLayoutConfig::compact) return 6;
    return std::nullopt;
}
bool UnifiedConfigReader::isReceiptAutoPrintEnabled() const {
    return orElse(walk(receiptOf(root()), &ReceiptConfigModel::autoPrint, &ReceiptAutoPrintConfigModel::isEnabled), true);
}
LogoutModeConfig UnifiedConfigReader::logoutMode() const {
    return orElse(walk(posOf(root()), &Pos::security, &SecurityConfigModel::logout, &LogoutConfigModel::mode),
                  LogoutModeConfig::manual);
}
std::optional<std::int64_t> UnifiedConfigReader::inactivityTimeoutSeconds() const {
    return maybe(walk(posOf(root()), &Pos::security, &SecurityConfigModel::logout,
                      &LogoutConfigModel::inactivityTimeoutSeconds));
}
LoginModeConfig UnifiedConfigReader::loginMode() const {
    return orElse(walk(posOf(root()), &Pos::security, &SecurityConfigModel::login, &LoginConfigModel::mode),
                  LoginModeConfig::userSelection);
}
bool UnifiedConfigReader::isLoginAutoSubmitEnabled() const {
    return orElse(walk(posOf(root()), &Pos::security, &SecurityConfigModel::login, &LoginConfigModel::autoSubmit,
                       &LoginAutoSubmitConfigModel::isEnabled),
                  true);
}
std::optional<std::int64_t> UnifiedConfigReader::orderLineQuantityMax() const {
    const auto* max = walk(registerOrderOf(root()), &OrderConfigModel::lineItem, &LineItemConfigModel::quantity,
                           &LineItemQuantityConfigModel::max);
    if (!max || *max < 1) return std::nullopt;
    return *max;
}
CustomerSearchScope UnifiedConfigReader::saleCustomerSearchScope() const {
    const auto* scope = walk(posOf(root()), &Pos::customer, &CustomerConfigModel::search,
                             &CustomerSearchConfigModel::defaultScope);
    return scope && *scope == CustomerSearchScopeConfig::allCustomers ? CustomerSearchScope::allCustomers
                                                                       : CustomerSearchScope::activeMembers;
}
std::optional<std::string> UnifiedConfigReader::maintenanceModePin() const {
    return maybe(walk(posOf(root()), &Pos::system, &SystemConfigModel::maintenanceMode, &MaintenanceModeConfigModel::pin));
}

}  // namespace brelo::unified_config
