#pragma once

// The seams of a sale: a new empty order, the reset of everything a sale leaves behind, the
// print and reprint presses of the receipt, signing the cashier out after a sale, and starting
// over when the back office no longer knows the order. Nothing is kept here: each operation
// reaches the state holders through the sale context and adds events to them in a fixed
// order without waiting for them.

#include "app/features/ordering/presentation/order_utils/sale_ports.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class LogSink;
struct ApiErrorResult;
}  // namespace brelo

namespace brelo::ordering {

class OrderingContentBloc;
class SaleLifecycle;
struct CreateEmptyOrder;

// What the seams of a sale reach. Members may be null; a null member is skipped.
struct SaleContext {
    std::shared_ptr<SalePorts> ports = std::make_shared<SalePorts>();
    std::shared_ptr<SalePresenter> presenter = std::make_shared<SalePresenter>();
    // Adds an event to the register's sale state machine.
    std::function<void(const CreateEmptyOrder&)> createEmptyOrder;
    std::shared_ptr<OrderingContentBloc> orderingContent;
    std::shared_ptr<SaleLifecycle> saleLifecycle;
    std::shared_ptr<LogSink> log;
};

namespace OrderUtils {

void createEmptyOrder(const SaleContext& context);
// Clears the payment, then everything else a sale leaves behind.
void clearSaleState(const SaleContext& context);
// Clears the payment, starts a new empty order, clears the rest, shows the register's default
// content and resets the ordering controls.
void resetForNewSale(const SaleContext& context);

QCoro::Task<void> handlePrintReceiptPress(SaleContext context, std::optional<CustomerModel> customer,
                                          std::optional<LoyaltyBalanceResponse> loyaltyBalance,
                                          std::optional<OrderWithDetails> order,
                                          std::optional<std::vector<TransactionEntity>> transactions,
                                          std::optional<SaleSplit> split = std::nullopt);
QCoro::Task<void> handleReprintReceiptPress(SaleContext context, std::string orderId);

bool logsOutAfterSale(LogoutModeConfig logoutMode);
// In the after-sale logout mode: a new sale and the cashier signed out; answers whether it did.
bool logoutAfterSale(const SaleContext& context);
// A 404 from the back office: a new sale on the register. Anything else does nothing.
void clearCartOn404(const SaleContext& context, const std::optional<ApiErrorResult>& error);

}  // namespace OrderUtils

// What happens after a sale is paid and its receipt printed: stay on the paid order, start a
// new sale, or sign the cashier out.
namespace SaleCloseout {

// The till leaves the order view on print: its POS configuration is loaded and says so.
bool leavesOrderViewOnPrint(const SaleContext& context);
void finish(const SaleContext& context);
void afterReceiptPrinted(const SaleContext& context);
bool receiptPrintClosesOut(const SaleContext& context);

}  // namespace SaleCloseout

}  // namespace brelo::ordering
