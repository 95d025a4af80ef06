#pragma once

// What the seams of a sale reach outside the sale state machine: the state holders of the
// table grid, payment, payment details, customer, VAT number, loyalty, cashback, warranty and
// split bills, the signed-in staff member, the till's identity and configuration, the prints
// the sale starts, and the screen (toasts, sheets, navigation). Each member has a default
// that does nothing or answers "nothing known", as a till without that subsystem would; the
// subsystems replace them as they land.

#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_ref/order_ref_resolution.h"
#include "app/features/ordering/domain/repositories/transaction_records.h"
#include "app/features/unified_configuration/domain/generated_config_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

struct DiscountApprovalRequest;
struct OrderTreeNode;

using unified_config::LogoutModeConfig;

// The signed-in staff member as the sale needs them.
struct SaleStaff {
    std::string id;
    // The operator printed on receipts.
    std::string receiptOperator;
};

// A printer a receipt or pre-bill can be sent to.
enum class SalePrinterKind { escpos, rchPrintRt, other };
struct SalePrinter {
    std::string id;
    SalePrinterKind kind = SalePrinterKind::escpos;
    bool operator==(const SalePrinter&) const = default;
};

// What the loyalty balance of the sale's customer is estimated from.
struct LoyaltyEstimateInputs {
    std::int64_t orderTotal = 0;
    std::vector<std::int64_t> loyaltyTransactionAmounts;
    bool operator==(const LoyaltyEstimateInputs&) const = default;
};
struct LoyaltyBalanceRequest {
    std::string orderId;
    std::string customerId;
    std::int64_t orderTotal = 0;
    std::vector<std::int64_t> loyaltyTransactionAmounts;
    bool operator==(const LoyaltyBalanceRequest&) const = default;
};

// A split bill of the pay screen: the order as the chosen part of it, none when it gives none.
struct SaleSplit {
    std::function<std::optional<OrderWithDetails>(const OrderWithDetails&)> toOrderWithDetails;
};

// A sale receipt handed to the print queue.
struct SaleReceiptJob {
    std::optional<CustomerModel> customer;
    std::optional<std::string> issuedById;
    OrderWithDetails order;
    std::optional<std::string> posUser;
    SalePrinter printer;
    std::vector<TransactionEntity> transactions;
    std::optional<LoyaltyBalanceResponse> loyalty;
    // The barcode configuration's id, none without one.
    std::optional<std::string> barcodeConfiguration;
    bool shouldQueueCardSlips = false;
};

// A fiscal reprint of an order's last bill.
struct PrintLastBillJob {
    SalePrinter printer;
    std::string orderId;
    // Always the fiscal reprint copy.
    std::string copyKind = "fiscalReprint";
    bool operator==(const PrintLastBillJob&) const = default;
};

// A pre-bill printed for an order reference.
struct PreBillJob {
    std::optional<SaleStaff> user;
    OrderWithDetails order;
    SalePrinter printer;
    std::optional<TableModel> table;
    std::optional<TableGroupModel> tableGroup;
    bool showOrderRef = true;
};

// The state holders and services around the sale.
class SalePorts {
public:
    virtual ~SalePorts() = default;

    // ---- table grid
    virtual void changeTableSilently(const std::string& /*tableId*/) {}
    virtual void resetTableSelection() {}
    virtual QCoro::Task<void> occupyTable(std::string /*orderId*/, std::string /*tableId*/) { co_return; }
    // The till's take-away delivery type; none without one.
    virtual QCoro::Task<std::optional<std::int64_t>> takeawayDeliveryTypeId() { co_return std::nullopt; }

    // ---- payment
    virtual bool isPaymentSettled() const { return false; }
    virtual bool isPaymentInProgress() const { return false; }
    virtual void initialisePayment(const std::string& /*orderId*/, std::int64_t /*totalAmount*/,
                                   const std::vector<OrderTreeNode>& /*allOrderedItems*/) {}
    virtual void clearPayOrder() {}
    virtual bool isReceiptPrintedForTransaction(const std::string& /*transactionId*/) const { return false; }
    virtual void markReceiptPrinted(const std::vector<std::string>& /*transactionIds*/) {}
    virtual void payOrderReceiptPrinted() {}
    virtual void clearPaymentDetails() {}
    virtual void clearSplitItems() {}

    // ---- customer, VAT number, loyalty, cashback, warranty
    virtual std::optional<std::string> selectedCustomerId() const { return std::nullopt; }
    virtual void initializeCustomer(const std::optional<std::string>& /*selectedCustomerId*/) {}
    virtual void initializeVatNumber(const std::optional<std::string>& /*vatNumber*/) {}
    virtual void resetVatNumber() {}
    virtual bool loyaltyHoldsCustomer() const { return false; }
    virtual void updateLoyaltyBalance(const LoyaltyBalanceRequest& /*request*/) {}
    virtual void resetLoyaltyBalance() {}
    virtual QCoro::Task<std::optional<LoyaltyEstimateInputs>> resolveLoyaltyEstimateInputs(std::string /*orderId*/) {
        co_return std::nullopt;
    }
    // The receipt's loyalty estimate; none on its own failures.
    virtual QCoro::Task<std::optional<LoyaltyBalanceResponse>> estimateReceiptLoyalty(std::string /*customerId*/,
                                                                                     std::string /*orderId*/) {
        co_return std::nullopt;
    }
    virtual void clearCashbackSelection() {}
    virtual void clearWarranty() {}
    virtual void loadWarrantyFromOrder(const OrderWithDetails& /*order*/) {}
    virtual void clearWarrantyFields() {}
    // The manager approval of an over-limit discount; answers the sale state machine itself.
    virtual QCoro::Task<void> askDiscountApproval(DiscountApprovalRequest /*request*/);

    // ---- staff, till and configuration
    virtual std::optional<SaleStaff> signedInStaff() const { return std::nullopt; }
    virtual void signOutAfterSale() {}
    virtual std::optional<std::int64_t> deviceId() const { return std::nullopt; }
    virtual std::optional<std::int64_t> locationId() const { return std::nullopt; }
    // None while the configuration is not loaded.
    virtual std::optional<bool> hasLoyalty() const { return std::nullopt; }
    virtual bool isFiscalReceiptEnabled() const { return false; }
    // None while the till's POS configuration row is not loaded (or the flag is unset).
    virtual std::optional<bool> keepOrderViewOnPrint() const { return std::nullopt; }
    virtual LogoutModeConfig logoutMode() const { return LogoutModeConfig::manual; }
    virtual void showDefaultContent() {}

    // ---- prints
    virtual std::optional<SalePrinter> receiptPrinter() const { return std::nullopt; }
    virtual std::optional<SalePrinter> preBillPrinter() const { return std::nullopt; }
    // Completes once the pre-bill is in the print queue.
    virtual QCoro::Task<void> queuePreBill(PreBillJob /*job*/) { co_return; }
    // Started, not waited for.
    virtual void queueSaleReceipt(SaleReceiptJob /*job*/) {}
    virtual void queuePrintLastBill(PrintLastBillJob /*job*/) {}
    // The first barcode configuration for the till and order, none without one.
    virtual QCoro::Task<std::optional<std::string>> barcodeConfiguration(std::int64_t /*deviceId*/,
                                                                         OrderWithDetails /*order*/) {
        co_return std::nullopt;
    }
    virtual QCoro::Task<bool> hasBarcodeConfigurations(std::int64_t /*deviceId*/) { co_return false; }
    // Lets the cashier choose a barcode configuration; that holder prints.
    virtual void fetchBarcodeConfigurations(std::int64_t /*deviceId*/, const OrderWithDetails& /*order*/,
                                            const std::optional<std::string>& /*posUser*/,
                                            const std::vector<TransactionEntity>& /*transactions*/) {}
    // The stored order again, as a read model; none when the row is gone. Throws on failure.
    virtual QCoro::Task<std::optional<OrderWithDetails>> reloadOrder(std::string /*orderId*/) { co_return std::nullopt; }
};

// Alert sheets of the UI kit: a title, a text, a tone and one button.
struct SaleAlert {
    std::string title;
    std::string message;
    OrderToastKind tone = OrderToastKind::warning;
    std::string button = "OK";
    bool operator==(const SaleAlert&) const = default;
};

// Toasts, sheets and navigation. The sheets' coroutines complete with the staff's answer.
class SalePresenter {
public:
    virtual ~SalePresenter() = default;
    virtual void showToast(const OrderToast& /*toast*/) {}
    virtual void showAlert(const SaleAlert& /*alert*/) {}
    // None when the sheet is closed without a choice.
    virtual QCoro::Task<std::optional<OrderRefChoice>> showOrderRefChoiceSheet(bool /*currentIsHeld*/,
                                                                              std::string /*orderNo*/) {
        co_return std::nullopt;
    }
    // The sheet closes only by a choice; none when it could not be shown.
    virtual QCoro::Task<std::optional<AddMenuItemChoice>> showMenuItemActionSheet() { co_return std::nullopt; }
    virtual QCoro::Task<void> selectAndAssignTable(bool /*hasTable*/) { co_return; }
    virtual QCoro::Task<void> showCoverModal() { co_return; }
    virtual void navigateToDefault() {}
    // Pushes the pay screen ("/pos/pay").
    virtual void pushPayScreen() {}
    // Goes to the register ("/pos/register").
    virtual void goToRegister() {}
    // Whether the shell the listeners sit in is still on screen.
    virtual bool isShown() const { return true; }
};

// The toasts of the sale's seams.
OrderToast successToast(std::string message);
OrderToast warningToast(std::string message, std::string title = "Warning!");
OrderToast infoToast(std::string message, std::string title = "Info");

}  // namespace brelo::ordering
