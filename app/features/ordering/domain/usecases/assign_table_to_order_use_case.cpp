#include "app/features/ordering/domain/usecases/assign_table_to_order_use_case.h"

#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/kernel/domain_exceptions.h"

namespace brelo::ordering {

namespace {

void assignTableInJob(db::Executor& tx, const OrderDataProvider& orders, const std::string& orderId,
                      const std::string& tableId) {
    const std::optional<OrderModel> row = orders.getOrderByOrderIdStrict(tx, orderId);
    if (row && row->invoiceId && !row->tableId) throw DineInInvoiceConflictException();
    orders.assignTableToOrder(tx, orderId, tableId);
}

}  // namespace

AssignTableToOrderUseCase::AssignTableToOrderUseCase(std::shared_ptr<OrderRepository> orders)
    : _orders(std::move(orders)) {}

QCoro::Task<void> AssignTableToOrderUseCase::call(std::string orderId, std::string tableId) {
    std::shared_ptr<OrderDataProvider> provider = _orders->orderDataSource();
    auto job =
        provider->runInTransaction([](db::Executor& tx, const auto& provider, const auto& orderId,
                                      const auto& tableId) { assignTableInJob(tx, *provider, orderId, tableId); },
                                   provider, std::move(orderId), std::move(tableId));
    co_await std::move(job);
}

}  // namespace brelo::ordering
