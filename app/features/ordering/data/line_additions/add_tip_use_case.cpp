#include "app/features/ordering/data/line_additions/add_tip_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

AddTipUseCase::AddTipUseCase(std::shared_ptr<OrderRepository> orders,
                             std::shared_ptr<order_lines::OrderableRepository> lines,
                             std::shared_ptr<UpsertOrderUseCase> upsertOrder, std::shared_ptr<VatCacheState> vats,
                             std::shared_ptr<PersistOrderTotalsUseCase> persistTotals,
                             std::shared_ptr<const DeviceRoleState> roleState)
    : _orders(std::move(orders)),
      _lines(std::move(lines)),
      _upsertOrder(std::move(upsertOrder)),
      _vats(std::move(vats)),
      _persistTotals(std::move(persistTotals)),
      _roleState(std::move(roleState)) {}

QCoro::Task<OrderWithDetails> AddTipUseCase::call(std::string orderId, OrderWithDetails order, std::int64_t tipAmount) {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    if (tipAmount < 1) throw std::invalid_argument("tipAmount must be greater than 0");

    const auto rate = _vats->getByCode();
    if (!rate) throw std::runtime_error("Vat not found");

    // The order row (when the sale has none yet) and the tip line: both or neither.
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    auto stored = _orders->getOrderById(orderId);
    if (!co_await std::move(stored)) {
        orderRow = _upsertOrder->prepare(orderId, UpsertOrderParams{.orderWithDetails = std::move(order)});
    }
    const OrderableModel line = order_lines::tipLine(
        order_lines::TipLineInput{.orderId = orderId, .amount = tipAmount, .currency = db::CurrencyEnum::euro,
                                  .vatId = rate->id},
        _roleState->posDeviceId());
    auto lines = _lines->orderablesDataSource();
    auto write = lines->runInTransaction(
        [](db::Executor& tx, const auto& lines, const auto& orderRow, const auto& line) {
            UpsertedEmptyOrder opened;
            if (orderRow) opened = orderRow->runIn(tx);
            lines->insertOrderable(tx, line);
            return opened;
        },
        lines, orderRow, line);
    const UpsertedEmptyOrder opened = co_await std::move(write);
    if (orderRow) {
        auto report = _upsertOrder->afterCommit(*orderRow, opened);
        co_await std::move(report);
    }
    auto persist = _persistTotals->callByOrderId(std::move(orderId));
    co_return co_await std::move(persist);
}

}  // namespace brelo::ordering
