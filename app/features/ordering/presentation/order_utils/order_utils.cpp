#include "app/features/ordering/presentation/order_utils/order_utils.h"

#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"
#include "app/features/ordering/presentation/order/order_event.h"
#include "app/features/ordering/presentation/ordering_content/ordering_content_bloc.h"
#include "app/utils/log_sink.h"
#include "brelo_core/api_exception.h"

#include <exception>

namespace brelo::ordering {

namespace OrderUtils {

namespace {

void logError(const SaleContext& context, const std::string& message, std::exception_ptr error = nullptr) {
    if (context.log) context.log->error(message, error);
}

// Everything a sale leaves behind except the payment, in this order.
void clearSaleStateExceptPayment(const SaleContext& context) {
    auto& ports = *context.ports;
    ports.resetTableSelection();
    ports.clearPaymentDetails();
    if (context.saleLifecycle) context.saleLifecycle->newSaleStarted();
    ports.resetLoyaltyBalance();
    ports.resetVatNumber();
    ports.clearWarranty();
    ports.clearCashbackSelection();
    ports.clearSplitItems();
    ports.clearWarrantyFields();
}

// The order as stored now, cut to the split when there is one; the order in hand when it
// cannot be read.
QCoro::Task<OrderWithDetails> reloadForReceipt(SaleContext context, OrderWithDetails order,
                                               std::optional<SaleSplit> split) {
    try {
        auto reading = context.ports->reloadOrder(order.id());
        std::optional<OrderWithDetails> stored = co_await std::move(reading);
        if (!stored) co_return order;
        if (split && split->toOrderWithDetails) {
            if (auto part = split->toOrderWithDetails(*stored)) co_return std::move(*part);
        }
        co_return std::move(*stored);
    } catch (...) {
        logError(context, "Failed to reload order for receipt print", std::current_exception());
    }
    co_return order;
}

QCoro::Task<std::optional<LoyaltyBalanceResponse>> receiptLoyalty(SaleContext context,
                                                                  std::optional<LoyaltyBalanceResponse> given,
                                                                  const OrderWithDetails* order) {
    const auto hasLoyalty = context.ports->hasLoyalty();
    if (hasLoyalty.value_or(false) && order && order->order.userId) {
        auto estimating = context.ports->estimateReceiptLoyalty(*order->order.userId, order->id());
        if (auto estimate = co_await std::move(estimating)) co_return estimate;
    }
    co_return given;
}

struct ReceiptPress {
    SaleContext context;
    std::optional<CustomerModel> customer;
    std::optional<LoyaltyBalanceResponse> loyaltyBalance;
    OrderWithDetails order;
    std::optional<SaleSplit> split;
    SalePrinter printer;
    std::optional<SaleStaff> staff;
};

QCoro::Task<void> queueReceipt(ReceiptPress press, std::vector<TransactionEntity> transactions,
                               std::optional<std::string> barcodeConfiguration) {
    auto reloading = reloadForReceipt(press.context, press.order, press.split);
    OrderWithDetails reloaded = co_await std::move(reloading);
    auto estimating = receiptLoyalty(press.context, press.loyaltyBalance, &press.order);
    auto loyalty = co_await std::move(estimating);
    SaleReceiptJob job{.customer = press.customer,
                       .issuedById = press.staff ? std::optional(press.staff->id) : std::nullopt,
                       .order = std::move(reloaded),
                       .posUser = press.staff ? std::optional(press.staff->receiptOperator) : std::nullopt,
                       .printer = press.printer,
                       .transactions = std::move(transactions),
                       .loyalty = std::move(loyalty),
                       .barcodeConfiguration = std::move(barcodeConfiguration),
                       .shouldQueueCardSlips = false};
    press.context.ports->queueSaleReceipt(std::move(job));
}

std::vector<std::string> idsOf(const std::vector<TransactionEntity>& transactions) {
    std::vector<std::string> ids;
    ids.reserve(transactions.size());
    for (const auto& t : transactions) ids.push_back(t.id);
    return ids;
}

}  // namespace

void createEmptyOrder(const SaleContext& context) {
    const auto staff = context.ports->signedInStaff();
    if (!staff) return logError(context, "Creating Empty Order failed due to null user Id");
    const auto deviceId = context.ports->deviceId();
    if (!deviceId) return logError(context, "Creating Empty Order failed due to null device Id");
    const auto locationId = context.ports->locationId();
    if (!locationId) return logError(context, "Creating Empty Order failed due to null location Id");
    if (context.createEmptyOrder) context.createEmptyOrder(CreateEmptyOrder{staff->id, *deviceId, *locationId, std::nullopt});
}

void clearSaleState(const SaleContext& context) {
    context.ports->clearPayOrder();
    clearSaleStateExceptPayment(context);
}

void resetForNewSale(const SaleContext& context) {
    context.ports->clearPayOrder();
    createEmptyOrder(context);
    clearSaleStateExceptPayment(context);
    context.ports->showDefaultContent();
    if (context.orderingContent && !context.orderingContent->isClosed())
        context.orderingContent->add(ordering_content::ResetControls{});
}

QCoro::Task<void> handlePrintReceiptPress(SaleContext context, std::optional<CustomerModel> customer,
                                          std::optional<LoyaltyBalanceResponse> loyaltyBalance,
                                          std::optional<OrderWithDetails> order,
                                          std::optional<std::vector<TransactionEntity>> transactions,
                                          std::optional<SaleSplit> split) {
    auto& ports = *context.ports;
    const auto printer = ports.receiptPrinter();
    if (!printer || !order) co_return;
    ReceiptPress press{context, std::move(customer), std::move(loyaltyBalance), *order, std::move(split), *printer,
                       ports.signedInStaff()};
    const auto deviceId = ports.deviceId();
    const std::vector<TransactionEntity> given = transactions.value_or(std::vector<TransactionEntity>{});

    if (printer->kind == SalePrinterKind::rchPrintRt) {
        std::vector<TransactionEntity> pending;
        for (const auto& t : given) {
            if (!t.fiscalReceipt && !ports.isReceiptPrintedForTransaction(t.id)) pending.push_back(t);
        }
        // Every payment already has its receipt.
        if (!given.empty() && pending.empty()) co_return;
        ports.markReceiptPrinted(idsOf(pending));
        ports.payOrderReceiptPrinted();
        auto queueing = queueReceipt(std::move(press), std::move(pending), std::nullopt);
        co_await std::move(queueing);
        co_return;
    }
    if (printer->kind != SalePrinterKind::escpos) co_return;

    if (ports.isFiscalReceiptEnabled()) {
        ports.markReceiptPrinted(idsOf(given));
        ports.payOrderReceiptPrinted();
        std::optional<std::string> configuration;
        if (deviceId) {
            auto looking = ports.barcodeConfiguration(*deviceId, *order);
            configuration = co_await std::move(looking);
        }
        auto queueing = queueReceipt(std::move(press), given, std::move(configuration));
        co_await std::move(queueing);
        co_return;
    }
    if (!deviceId) co_return;
    auto asking = ports.hasBarcodeConfigurations(*deviceId);
    const bool hasConfigurations = co_await std::move(asking);
    if (!hasConfigurations) {
        auto queueing = queueReceipt(std::move(press), given, std::nullopt);
        co_await std::move(queueing);
        co_return;
    }
    if (!context.presenter->isShown()) co_return;
    const auto staff = press.staff;
    ports.fetchBarcodeConfigurations(*deviceId, *order, staff ? std::optional(staff->receiptOperator) : std::nullopt,
                                     given);
}

QCoro::Task<void> handleReprintReceiptPress(SaleContext context, std::string orderId) {
    const auto printer = context.ports->receiptPrinter();
    if (!printer) {
        context.presenter->showToast(infoToast("No receipt printer configured."));
        co_return;
    }
    if (context.ports->isFiscalReceiptEnabled() || printer->kind == SalePrinterKind::rchPrintRt) {
        context.ports->queuePrintLastBill(PrintLastBillJob{*printer, std::move(orderId)});
        co_return;
    }
    context.presenter->showToast(infoToast("Reprint is only available for fiscal receipts."));
}

bool logsOutAfterSale(LogoutModeConfig logoutMode) { return logoutMode == LogoutModeConfig::afterSale; }

bool logoutAfterSale(const SaleContext& context) {
    if (!logsOutAfterSale(context.ports->logoutMode())) return false;
    resetForNewSale(context);
    context.ports->signOutAfterSale();
    return true;
}

void clearCartOn404(const SaleContext& context, const std::optional<ApiErrorResult>& error) {
    if (!error || error->statusCode != 404) return;
    resetForNewSale(context);
    context.presenter->goToRegister();
}

}  // namespace OrderUtils

namespace SaleCloseout {

bool leavesOrderViewOnPrint(const SaleContext& context) {
    // An unloaded configuration or an unset flag keeps the view.
    const auto keep = context.ports->keepOrderViewOnPrint();
    return keep.has_value() && !*keep;
}

void finish(const SaleContext& context) {
    if (OrderUtils::logoutAfterSale(context)) return;
    OrderUtils::resetForNewSale(context);
    context.presenter->navigateToDefault();
}

void afterReceiptPrinted(const SaleContext& context) {
    if (leavesOrderViewOnPrint(context)) return finish(context);
    OrderUtils::logoutAfterSale(context);
}

bool receiptPrintClosesOut(const SaleContext& context) {
    return leavesOrderViewOnPrint(context) || OrderUtils::logsOutAfterSale(context.ports->logoutMode());
}

}  // namespace SaleCloseout

}  // namespace brelo::ordering
