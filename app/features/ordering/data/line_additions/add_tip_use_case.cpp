#include "app/features/ordering/data/line_additions/add_tip_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/data/line_additions/single_line_write.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

AddTipUseCase::AddTipUseCase(std::shared_ptr<order_lines::OrderableRepository> lines,
                             std::shared_ptr<UpsertOrderUseCase> upsertOrder, std::shared_ptr<VatCacheState> vats,
                             std::shared_ptr<PersistOrderTotalsUseCase> persistTotals,
                             std::shared_ptr<const DeviceRoleState> roleState)
    : _lines(std::move(lines)),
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
    const PendingOrderRow orderRow = PendingOrderRow::prepare(*_upsertOrder, orderId, std::move(order));
    const OrderableModel line = order_lines::tipLine(
        order_lines::TipLineInput{.orderId = orderId, .amount = tipAmount, .currency = db::CurrencyEnum::euro,
                                  .vatId = rate->id},
        _roleState->posDeviceId());
    auto lines = _lines->orderablesDataSource();
    SingleLineWrite job{.lines = lines, .orderRow = orderRow, .line = line, .orderId = orderId,
                        .totals = _persistTotals->inJob()};
    auto write = lines->runInTransaction(&SingleLineWrite::run, std::move(job));
    SingleLineWrite::Done done = co_await std::move(write);
    if (orderRow.row) {
        auto report = _upsertOrder->afterCommit(*orderRow.row, done.opened);
        co_await std::move(report);
    }
    co_return std::move(done.stored);
}

}  // namespace brelo::ordering
