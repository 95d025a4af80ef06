#pragma once

// Recording stand-ins of the sale's ports and presenter: every call is written down as a short
// line ("changeTableSilently t1", "toast warning Payment blocked: ..."), and what they answer
// is set by the test.

#include "app/features/ordering/domain/models/order_tree_node.h"
#include "app/features/ordering/presentation/order_utils/sale_ports.h"

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering::testing {

class RecordingSalePorts : public SalePorts {
public:
    std::vector<std::string> calls;
    std::vector<SaleReceiptJob> receipts;
    std::vector<PrintLastBillJob> lastBills;
    std::vector<PreBillJob> preBills;
    std::vector<LoyaltyBalanceRequest> loyaltyUpdates;

    // Answers.
    bool paymentSettled = false;
    bool paymentInProgress = false;
    std::optional<std::string> selectedCustomer;
    bool loyaltyHolds = false;
    std::optional<LoyaltyEstimateInputs> loyaltyInputs;
    std::optional<SaleStaff> staff;
    std::optional<std::int64_t> device;
    std::optional<std::int64_t> location;
    std::optional<bool> loyalty;
    bool fiscalReceipts = false;
    std::optional<bool> keepOrderView;
    LogoutModeConfig logout = LogoutModeConfig::manual;
    std::optional<SalePrinter> receipt;
    std::optional<SalePrinter> preBill;
    std::optional<std::int64_t> takeawayType;
    std::vector<std::string> printedTransactions;
    std::optional<std::string> barcode;
    bool barcodeConfigurations = false;
    std::optional<OrderWithDetails> stored;
    bool reloadFails = false;

    bool called(const std::string& line) const { return std::find(calls.begin(), calls.end(), line) != calls.end(); }
    int count(const std::string& line) const { return static_cast<int>(std::count(calls.begin(), calls.end(), line)); }

    void changeTableSilently(const std::string& tableId) override { calls.push_back("changeTableSilently " + tableId); }
    void resetTableSelection() override { calls.push_back("resetTableSelection"); }
    QCoro::Task<void> occupyTable(std::string orderId, std::string tableId) override {
        calls.push_back("occupyTable " + orderId + " " + tableId);
        co_return;
    }
    QCoro::Task<std::optional<std::int64_t>> takeawayDeliveryTypeId() override { co_return takeawayType; }

    bool isPaymentSettled() const override { return paymentSettled; }
    bool isPaymentInProgress() const override { return paymentInProgress; }
    void initialisePayment(const std::string& orderId, std::int64_t totalAmount,
                           const std::vector<OrderTreeNode>& items) override {
        calls.push_back("initialisePayment " + orderId + " " + std::to_string(totalAmount) + " " +
                        std::to_string(items.size()));
    }
    void clearPayOrder() override { calls.push_back("clearPayOrder"); }
    bool isReceiptPrintedForTransaction(const std::string& id) const override {
        return std::find(printedTransactions.begin(), printedTransactions.end(), id) != printedTransactions.end();
    }
    void markReceiptPrinted(const std::vector<std::string>& ids) override {
        std::string line = "markReceiptPrinted";
        for (const auto& id : ids) line += " " + id;
        calls.push_back(line);
    }
    void payOrderReceiptPrinted() override { calls.push_back("payOrderReceiptPrinted"); }
    void clearPaymentDetails() override { calls.push_back("clearPaymentDetails"); }
    void clearSplitItems() override { calls.push_back("clearSplitItems"); }

    std::optional<std::string> selectedCustomerId() const override { return selectedCustomer; }
    void initializeCustomer(const std::optional<std::string>& id) override {
        calls.push_back("initializeCustomer " + id.value_or("null"));
    }
    void initializeVatNumber(const std::optional<std::string>& vat) override {
        calls.push_back("initializeVatNumber " + vat.value_or("null"));
    }
    void resetVatNumber() override { calls.push_back("resetVatNumber"); }
    bool loyaltyHoldsCustomer() const override { return loyaltyHolds; }
    void updateLoyaltyBalance(const LoyaltyBalanceRequest& request) override {
        calls.push_back("updateLoyaltyBalance");
        loyaltyUpdates.push_back(request);
    }
    void resetLoyaltyBalance() override { calls.push_back("resetLoyaltyBalance"); }
    QCoro::Task<std::optional<LoyaltyEstimateInputs>> resolveLoyaltyEstimateInputs(std::string) override {
        co_return loyaltyInputs;
    }
    void clearCashbackSelection() override { calls.push_back("clearCashbackSelection"); }
    void clearWarranty() override { calls.push_back("clearWarranty"); }
    void loadWarrantyFromOrder(const OrderWithDetails& order) override { calls.push_back("loadWarrantyFromOrder " + order.id()); }
    void clearWarrantyFields() override { calls.push_back("clearWarrantyFields"); }

    std::optional<SaleStaff> signedInStaff() const override { return staff; }
    void signOutAfterSale() override { calls.push_back("signOutAfterSale"); }
    std::optional<std::int64_t> deviceId() const override { return device; }
    std::optional<std::int64_t> locationId() const override { return location; }
    std::optional<bool> hasLoyalty() const override { return loyalty; }
    bool isFiscalReceiptEnabled() const override { return fiscalReceipts; }
    std::optional<bool> keepOrderViewOnPrint() const override { return keepOrderView; }
    LogoutModeConfig logoutMode() const override { return logout; }
    void showDefaultContent() override { calls.push_back("showDefaultContent"); }

    std::optional<SalePrinter> receiptPrinter() const override { return receipt; }
    std::optional<SalePrinter> preBillPrinter() const override { return preBill; }
    QCoro::Task<void> queuePreBill(PreBillJob job) override {
        calls.push_back("queuePreBill " + job.order.id());
        preBills.push_back(std::move(job));
        co_return;
    }
    void queueSaleReceipt(SaleReceiptJob job) override {
        calls.push_back("queueSaleReceipt");
        receipts.push_back(std::move(job));
    }
    void queuePrintLastBill(PrintLastBillJob job) override {
        calls.push_back("queuePrintLastBill " + job.orderId);
        lastBills.push_back(std::move(job));
    }
    QCoro::Task<std::optional<std::string>> barcodeConfiguration(std::int64_t, OrderWithDetails) override {
        co_return barcode;
    }
    QCoro::Task<bool> hasBarcodeConfigurations(std::int64_t) override { co_return barcodeConfigurations; }
    void fetchBarcodeConfigurations(std::int64_t, const OrderWithDetails&, const std::optional<std::string>&,
                                    const std::vector<TransactionEntity>&) override {
        calls.push_back("fetchBarcodeConfigurations");
    }
    QCoro::Task<std::optional<OrderWithDetails>> reloadOrder(std::string) override {
        if (reloadFails) throw std::runtime_error("database is gone");
        co_return stored;
    }
};

class RecordingSalePresenter : public SalePresenter {
public:
    std::vector<std::string> calls;
    std::vector<OrderToast> toasts;
    std::vector<SaleAlert> alerts;
    std::optional<OrderRefChoice> refChoice;
    std::optional<AddMenuItemChoice> menuItemChoice;
    bool shown = true;

    bool called(const std::string& line) const { return std::find(calls.begin(), calls.end(), line) != calls.end(); }

    void showToast(const OrderToast& toast) override {
        calls.push_back("toast " + toast.title + ": " + toast.message);
        toasts.push_back(toast);
    }
    void showAlert(const SaleAlert& alert) override {
        calls.push_back("alert " + alert.title);
        alerts.push_back(alert);
    }
    QCoro::Task<std::optional<OrderRefChoice>> showOrderRefChoiceSheet(bool currentIsHeld, std::string orderNo) override {
        calls.push_back(std::string("orderRefChoiceSheet ") + (currentIsHeld ? "held " : "open ") + orderNo);
        co_return refChoice;
    }
    QCoro::Task<std::optional<AddMenuItemChoice>> showMenuItemActionSheet() override {
        calls.push_back("menuItemActionSheet");
        co_return menuItemChoice;
    }
    QCoro::Task<void> selectAndAssignTable(bool hasTable) override {
        calls.push_back(std::string("selectAndAssignTable ") + (hasTable ? "true" : "false"));
        co_return;
    }
    QCoro::Task<void> showCoverModal() override {
        calls.push_back("showCoverModal");
        co_return;
    }
    void navigateToDefault() override { calls.push_back("navigateToDefault"); }
    void pushPayScreen() override { calls.push_back("pushPayScreen"); }
    void goToRegister() override { calls.push_back("goToRegister"); }
    bool isShown() const override { return shown; }
};

}  // namespace brelo::ordering::testing
