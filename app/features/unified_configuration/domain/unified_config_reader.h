#pragma once

// The named accessors of the device configuration. Each walks a fixed key path of the
// configuration held at the moment of the call and falls back to a fixed default when the
// configuration is empty or anything on the path is absent or null. None waits, caches or
// fails. The configuration state holder is one of these; tests build one over a document.

#include "app/database/generated/enums.h"
#include "app/features/unified_configuration/domain/config_accessor_types.h"
#include "app/features/unified_configuration/domain/config_models.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::unified_config {

using db::PrinterTypeEnum;
using db::SalesChannelEnum;

class UnifiedConfigReader {
public:
    explicit UnifiedConfigReader(std::shared_ptr<const UnifiedConfigurationModel> config = nullptr)
        : _config(std::move(config)) {}
    virtual ~UnifiedConfigReader() = default;

    // The configuration in force; empty until the first load that produced one.
    std::shared_ptr<const UnifiedConfigurationModel> config() const { return _config; }

    // ---- sale flow ------------------------------------------------------------------------
    bool isScanSoundEnabled() const;
    std::optional<std::int64_t> genericMenuItemId() const;
    std::optional<std::string> genericAddonId() const;
    bool isOrderAutoCompleteEnabled(SalesChannelEnum channel) const;
    bool isTakeawayOrderAutoCompleteEnabled() const;
    bool isFiscalReceiptAutoPrintEnabled(SalesChannelEnum channel) const;
    bool isProductionMessageVisible() const;
    std::string navigationPosition() const;
    bool isNavigationOnLeft() const;
    bool isNavigationOnTop() const;
    bool isTabAuthRequired(const std::string& tabId) const;

    CartViewFilter defaultCartFilter() const;
    std::optional<std::vector<CartViewFilter>> configuredCartFilters() const;
    bool isPaymentMethodManualSelectionRequired() const;
    bool isUnprocessedItemsGuardEnabled() const;
    std::vector<CustomerFieldEnum> mandatoryCustomerFields() const;  // ordered, no repeats
    bool isOrderVatNumberOverrideAllowed() const;
    bool isOrderCustomerChangeAllowed() const;
    bool isTransferTableEnabled() const;
    PreBillButtonModeConfig preBillButtonMode() const;
    std::optional<std::vector<CheckoutActionEnum>> checkoutActionsActiveList() const;
    bool isWarrantyCustomerRequired() const;
    bool isTipVisible() const;
    bool isQuickCashButtonVisible() const;
    bool isNewSaleButtonVisible() const;
    bool isSkipSendButtonVisible() const;
    PayButtonVisibility payButtonVisibility() const;

    bool isTillEnforced() const;
    bool isTillMovementReasonRequired() const;
    bool isTillBlindCountEnabled() const;
    bool isTillSharedDrawerEnabled() const;

    std::int64_t giftReceiptDefaultExpiryMonths() const;
    bool isGiftReceiptExpiryEnabled() const;
    std::int64_t giftReceiptExpiryMonthsForVariant(const std::optional<std::string>& variantKey) const;

    std::optional<std::int64_t> voucherExpiryMonths(const std::optional<std::string>& variantKey) const;
    std::optional<std::int64_t> refundVoucherExpiryMonths() const;

    std::vector<RefundPayoutMethodEnum> refundPayoutMethods() const;  // ordered, no repeats

    bool isPackPartsEnabled() const;
    bool isPackChangeAllowedFor(std::int64_t productVariantId) const;
    bool isCashRegisterLayoutVisible() const;
    bool isDiscountsLayoutVisible() const;
    bool isRefundsLayoutVisible() const;

    // ---- fiscal, tenant, peripherals, printing ---------------------------------------------
    std::optional<FiscalRegime> fiscalRegime() const;
    bool isFiscalReceiptEnabled() const;
    bool isPrintPreviewEnabled() const;
    bool isConfigPrintPreviewActive() const;
    // Given the printer's type, or none when there is no printer.
    bool areFiscalReportsAvailable(std::optional<PrinterTypeEnum> printerType) const;
    std::optional<std::int64_t> lineItemAmountMaxMinor() const;
    std::optional<std::int64_t> receiptAmountMaxMinor() const;
    bool exceedsReceiptCap(std::int64_t amountMinor) const;

    std::shared_ptr<const ZReadingScheduleConfigModel> zReadingSchedule() const;
    bool isElectronicJournalOnZReadingEnabled() const;

    std::optional<std::string> fiscalLegalName() const;
    std::optional<std::string> fiscalTradingName() const;
    std::optional<std::string> fiscalContactNumber() const;
    std::optional<std::string> fiscalAddressCountry() const;
    std::optional<std::string> fiscalAddress() const;
    std::optional<std::string> vatRegNo() const;
    std::optional<std::string> bcrsNo() const;
    std::optional<std::int64_t> businessAccountId() const;

    std::optional<std::string> tenantApplicationName() const;
    std::optional<std::string> tenantLogoUrl() const;
    std::optional<std::string> tenantWebsite() const;
    std::optional<std::string> tenantPhone() const;
    std::optional<std::string> tenantSupportEmail() const;
    std::optional<std::string> tenantAddress() const;
    std::shared_ptr<const TenantSupportConfigModel> tenantSupport() const;
    std::optional<std::string> spacesBaseUrl() const;

    std::string ishidaFilePath() const;
    bool isIshidaFileWriter() const;
    std::chrono::minutes ishidaRefreshInterval() const;
    std::optional<ScaleLabelFlags> ishidaLabelFlags() const;
    std::optional<std::string> digiReceiptBarcodePrefix() const;
    bool isDigiReceiptScanEnabled() const;

    bool isCardSlipPrintEnabled() const;
    bool isPackPartsPrinted() const;
    bool isReceiptCheckoutFieldsEnabled() const;
    std::optional<std::string> giftReceiptMessage() const;
    PrintedCodeFormatConfig giftReceiptCodeFormat() const;
    PrintedCodeFormatConfig voucherCodeFormat() const;

    bool hasLoyalty() const;
    bool isLoyaltyConversionEnabled() const;
    std::int64_t offlineHoursMax() const;
    std::optional<std::string> invoiceTerms() const;
    std::vector<InvoiceBankAccountConfigModel> invoiceBankAccounts() const;
    std::optional<bool> invoiceEInvoiceAlwaysAttached() const;

    // ---- settings -------------------------------------------------------------------------
    ThemeModeConfig themeModeConfig() const;
    bool isKeyboardVisible() const;
    bool isScalingEnabled() const;
    std::int64_t scalingThresholdWidth() const;
    double scalingFactor() const;
    bool isTileImageVisible() const;
    AddonLayoutConfig addonLayout() const;
    bool isAddonPriceVisible() const;
    bool isAddonSelectionControlVisible() const;
    std::optional<std::int64_t> configuredAddonColumns() const;
    std::optional<std::int64_t> addonColumns() const;
    bool isReceiptAutoPrintEnabled() const;
    LogoutModeConfig logoutMode() const;
    std::optional<std::int64_t> inactivityTimeoutSeconds() const;
    LoginModeConfig loginMode() const;
    bool isLoginAutoSubmitEnabled() const;
    std::optional<std::int64_t> orderLineQuantityMax() const;
    CustomerSearchScope saleCustomerSearchScope() const;
    std::optional<std::string> maintenanceModePin() const;

protected:
    const UnifiedConfigurationModel* root() const { return _config.get(); }

    std::shared_ptr<const UnifiedConfigurationModel> _config;
};

}  // namespace brelo::unified_config
