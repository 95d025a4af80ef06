#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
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

    auto stored = _orders->getOrderById(orderId);
    if (!co_await std::move(stored)) {
        auto upsert = _upsertOrder->call(orderId, UpsertOrderParams{.orderWithDetails = std::move(order)});
        co_await std::move(upsert);
    }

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

    if (merge) {
        auto update = _fees->updateRefundFee(*last->id, quantity, total, vatAmount);
        co_await std::move(update);
    } else {
        auto add = _fees->addRefundFeeToOrder(refundFeeId, orderId, 1, total, fee->amount, vatAmount, fee->vatRateId);
        co_await std::move(add);
    }
    auto persist = _persistTotals->callByOrderId(std::move(orderId));
    co_return co_await std::move(persist);
}

}  // namespace brelo::ordering
