#include "app/features/ordering/data/refunds/check_past_order_refunds_payable_use_case.h"

#include "app/data/database_module.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/ordering/data/refunds/check_past_order_refund_window_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/refunds/past_order_refund_lines.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace brelo::ordering {

namespace {

// The order of each source line, none for a line no longer stored.
std::vector<std::optional<std::string>> refundSourceOrderIds(db::Executor& executor, std::vector<std::string> lineIds) {
    std::vector<std::optional<std::string>> orderIds;
    for (const auto& id : lineIds) {
        const auto line = db::daos::OrderablesDao::getById(executor, id);
        orderIds.push_back(line ? std::optional<std::string>(line->orderId) : std::nullopt);
    }
    return orderIds;
}

}  // namespace

CheckPastOrderRefundsPayableUseCase::CheckPastOrderRefundsPayableUseCase(
    std::shared_ptr<AppDatabase> database, std::shared_ptr<CheckPastOrderRefundWindowUseCase> window)
    : _database(std::move(database)), _window(std::move(window)) {}

QCoro::Task<std::optional<std::string>> CheckPastOrderRefundsPayableUseCase::call(OrderWithDetails order) {
    std::vector<std::string> sourceIds;
    for (const auto& [refundId, sourceId] : pastOrderRefundSources(order)) {
        if (std::find(sourceIds.begin(), sourceIds.end(), sourceId) == sourceIds.end()) sourceIds.push_back(sourceId);
    }
    if (sourceIds.empty()) co_return std::nullopt;

    const auto found = co_await _database->read(&refundSourceOrderIds, std::move(sourceIds));
    std::vector<std::string> pastOrderIds;
    for (const auto& orderId : found) {
        if (!orderId) co_return pastOrderRefundWindowMessage(PastOrderRefundWindow::unknown);
        if (std::find(pastOrderIds.begin(), pastOrderIds.end(), *orderId) == pastOrderIds.end()) {
            pastOrderIds.push_back(*orderId);
        }
    }
    for (const auto& pastOrderId : pastOrderIds) {
        const PastOrderRefundWindow window = co_await _window->call(pastOrderId);
        if (!isOpen(window)) co_return pastOrderRefundWindowMessage(window);
    }
    co_return std::nullopt;
}

}  // namespace brelo::ordering
