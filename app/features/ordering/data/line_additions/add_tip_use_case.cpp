#include "app/features/ordering/data/line_additions/add_tip_use_case.h"

#include "app/data/app_caches.h"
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
                             std::shared_ptr<PersistOrderTotalsUseCase> persistTotals)
    : _orders(std::move(orders)),
      _lines(std::move(lines)),
      _upsertOrder(std::move(upsertOrder)),
      _vats(std::move(vats)),
      _persistTotals(std::move(persistTotals)) {}

QCoro::Task<OrderWithDetails> AddTipUseCase::call(std::string orderId, OrderWithDetails order, std::int64_t tipAmount) {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    if (tipAmount < 1) throw std::invalid_argument("tipAmount must be greater than 0");

    auto stored = _orders->getOrderById(orderId);
    if (!co_await std::move(stored)) {
        auto upsert = _upsertOrder->call(orderId, UpsertOrderParams{.orderWithDetails = std::move(order)});
        co_await std::move(upsert);
    }

    const auto rate = _vats->getByCode();
    if (!rate) throw std::runtime_error("Vat not found");

    auto write = _lines->addTipToOrderables(order_lines::TipLineInput{.orderId = orderId, .amount = tipAmount,
                                                                      .currency = db::CurrencyEnum::euro,
                                                                      .vatId = rate->id});
    co_await std::move(write);
    auto persist = _persistTotals->callByOrderId(std::move(orderId));
    co_return co_await std::move(persist);
}

}  // namespace brelo::ordering
