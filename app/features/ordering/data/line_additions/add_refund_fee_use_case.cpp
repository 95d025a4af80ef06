#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

AddRefundFeeUseCase::AddRefundFeeUseCase(std::shared_ptr<OrderRepository> orders,
                                         std::shared_ptr<order_lines::OrderableRepository> lines,
                                         std::shared_ptr<const CalculateVatUseCase> vat,
                                         std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                                         std::shared_ptr<FeeRepository> fees, std::shared_ptr<VatCacheState> vats,
                                         std::shared_ptr<PersistOrderTotalsUseCase> persistTotals,
                                         std::shared_ptr<const DeviceRoleState> roleState)
    : _orders(std::move(orders)),
      _lines(std::move(lines)),
      _vat(std::move(vat)),
      _upsertOrder(std::move(upsertOrder)),
      _fees(std::move(fees)),
      _vats(std::move(vats)),
      _persistTotals(std::move(persistTotals)),
      _roleState(std::move(roleState)) {}

QCoro::Task<OrderWithDetails> AddRefundFeeUseCase::call(std::int64_t refundFeeId, std::string orderId,
                                                        OrderWithDetails order) {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");

    auto readLast = _lines->getLastRefundOrderedItem(orderId);
    const std::optional<OrderableModel> last = co_await std::move(readLast);
    const std::int64_t device = _roleState->posDeviceId();
    const bool merge = last && last->isRefund.value_or(0) == 1 && last->orderableId == std::to_string(refundFeeId) &&
                       (!last->posDeviceId || *last->posDeviceId == device);
    const std::int64_t quantity = merge ? last->quantity.value_or(0) + 1 : 1;

    auto readFee = _fees->getFeeById(refundFeeId);
    const auto fee = co_await std::move(readFee);
    if (!fee) throw std::runtime_error(kFeeNotFound + std::to_string(refundFeeId));
    const std::optional<VatModel> rate = fee->vatRateId ? _vats->getById(*fee->vatRateId) : std::nullopt;

    const std::int64_t amount = fee->amount.value_or(0);
    const std::int64_t vatAmount = _vat->call(rate, Money::fromInt(amount * quantity));
    const std::int64_t total = fee->amount ? amount * quantity : 0;

    // The order row (when the sale has none yet) and the fee line: both or neither.
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    auto stored = _orders->getOrderById(orderId);
    if (!co_await std::move(stored)) {
        orderRow = _upsertOrder->prepare(orderId, UpsertOrderParams{.orderWithDetails = std::move(order)});
    }
    std::optional<OrderableUpdate> update;
    std::optional<OrderableModel> line;
    if (merge) {
        update = OrderableUpdate{.id = *last->id, .quantity = quantity, .totalAmount = total, .vatAmount = vatAmount,
                                 .isRefund = true};
    } else {
        line = FeeRepositoryImp::refundFeeLine(refundFeeId, orderId, 1, total, fee->amount, vatAmount, fee->vatRateId,
                                               device);
    }
    auto lines = _lines->orderablesDataSource();
    auto write = lines->runInTransaction(
        [](db::Executor& tx, const auto& lines, const auto& orderRow, const auto& update, const auto& line) {
            UpsertedEmptyOrder opened;
            if (orderRow) opened = orderRow->runIn(tx);
            if (update) {
                lines->updateOrderable(tx, *update);
            } else {
                lines->insertOrderable(tx, *line);
            }
            return opened;
        },
        lines, orderRow, update, line);
    const UpsertedEmptyOrder opened = co_await std::move(write);
    if (orderRow) {
        auto report = _upsertOrder->afterCommit(*orderRow, opened);
        co_await std::move(report);
    }
    auto persist = _persistTotals->callByOrderId(std::move(orderId));
    co_return co_await std::move(persist);
}

}  // namespace brelo::ordering
