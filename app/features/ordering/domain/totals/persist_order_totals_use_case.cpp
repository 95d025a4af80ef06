#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"

#include "app/data/app_caches.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/totals/order_money_views.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/kernel/domain_exceptions.h"

#include <exception>
#include <set>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

// Each payment once: the payment read gives a transaction once per fiscal receipt linked to
// it, and a payment printed on two receipts was still paid once.
std::int64_t paidOnOrder(const std::vector<TransactionsDto>& payments) {
    std::set<std::string> counted;
    std::int64_t sum = 0;
    for (const auto& payment : payments) {
        if (!payment.transaction || !counted.insert(payment.transaction->id).second) continue;
        sum += payment.signedAmount();
    }
    return sum;
}

// Money paid back or deducted, as the deductible payments hold it.
std::int64_t deductedOf(const std::vector<TransactionModel>& deductibles) {
    std::int64_t deducted = 0;
    for (const auto& deductible : deductibles) deducted += deductible.amount.value_or(0);
    return deducted;
}

bool neverPaid(const OrderWithDetails& order, std::int64_t deductiblePaymentsTotal) {
    return order.order.paidAmount.value_or(0) == 0 && deductiblePaymentsTotal == 0;
}

// The order as stored with `totals`: its row's totals are the ones just written, not the
// ones it was read with.
OrderWithDetails withStoredTotals(OrderWithDetails order, const OrderTotalsDto& totals, std::int64_t vat) {
    order.order.subTotal = totals.refundExcludedSubTotal;
    order.order.totalAmount = totals.total;
    order.order.vatTotal = vat;
    order.order.loyaltyAmount = totals.loyaltyTotal;
    return order;
}

}  // namespace

bool PersistOrderTotalsUseCase::keepsPlatformTotals(const std::optional<db::SalesChannelEnum>& channel) {
    if (!channel) return false;
    switch (*channel) {
    case db::SalesChannelEnum::bolt:
    case db::SalesChannelEnum::wolt:
    case db::SalesChannelEnum::woocommerce:
    case db::SalesChannelEnum::unknown:
        return true;
    default:
        return false;
    }
}

void PersistOrderTotalsUseCase::checkAgainstPaid(const OrderTotalsDto& totals, std::int64_t redeemed,
                                                 std::int64_t netPaid) {
    if (totals.redeemableTotal < redeemed) {
        throw PaidAmountViolationException::redemption(redeemed, totals.redeemableTotal);
    }
    if (netPaid > 0 && totals.total < netPaid) throw PaidAmountViolationException(kBelowPaid);
    if (netPaid < 0 && netPaid < totals.total) throw PaidAmountViolationException(kBelowPaidOut);
}

QCoro::Task<bool> NoPackLineVatRestamp::call(const OrderWithDetails&) { co_return false; }
bool NoPackLineVatRestamp::callIn(db::Executor&, const OrderWithDetails&) const { return false; }

// ---- OrderTotalsStore

OrderTotalsStore::OrderTotalsStore(std::shared_ptr<const OrderDataProvider> orders,
                                   std::shared_ptr<OrderDetailsMapper> mapper, std::optional<std::int64_t> locationId,
                                   std::exception_ptr locationFailure,
                                   std::shared_ptr<const RestampPackLineVatUseCase> restamp,
                                   std::shared_ptr<const OrderTotalsCalculator> calculator,
                                   std::shared_ptr<const VatCacheState> vats)
    : _orders(std::move(orders)),
      _mapper(std::move(mapper)),
      _locationId(locationId),
      _locationFailure(std::move(locationFailure)),
      _restamp(std::move(restamp)),
      _calculator(std::move(calculator)),
      _vats(std::move(vats)) {}

OrderWithDetails OrderTotalsStore::storeIn(db::Executor& executor, OrderWithDetails order) const {
    if (PersistOrderTotalsUseCase::keepsPlatformTotals(order.order.salesChannel)) return order;
    if (_restamp->callIn(executor, order)) order = convertIn(executor, order.order);
    return PersistOrderTotalsUseCase::storeIn(executor, *_orders, *_calculator, *_vats, std::move(order));
}

OrderWithDetails OrderTotalsStore::convertIn(db::Executor& executor, const OrderModel& row) const {
    return ConvertToOrderWithDetailsUseCase::InJob{_mapper, _locationId, _locationFailure}.call(executor, row);
}

OrderWithDetails OrderTotalsStore::readByIdIn(db::Executor& executor, const std::string& orderId) const {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    const std::optional<OrderModel> row = _orders->getOrderByOrderId(executor, orderId);
    if (!row) throw std::runtime_error("Order not found: " + orderId);
    return convertIn(executor, *row);
}

std::optional<OrderWithDetails> OrderTotalsStore::findByIdIn(db::Executor& executor, const std::string& orderId) const {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    const std::optional<OrderModel> row = _orders->getOrderByOrderId(executor, orderId);
    if (!row) return std::nullopt;
    return convertIn(executor, *row);
}

bool OrderTotalsStore::hasOrderIn(db::Executor& executor, const std::string& orderId) const {
    return _orders->getOrderByOrderId(executor, orderId).has_value();
}

OrderWithDetails OrderTotalsStore::storeByIdIn(db::Executor& executor, const std::string& orderId) const {
    return storeIn(executor, readByIdIn(executor, orderId));
}

// ---- PersistOrderTotalsUseCase

OrderWithDetails PersistOrderTotalsUseCase::storeIn(db::Executor& executor, const OrderDataProvider& orders,
                                                    const OrderTotalsCalculator& calculator, const VatCacheState& vats,
                                                    OrderWithDetails order) {
    if (keepsPlatformTotals(order.order.salesChannel)) return order;
    const OrderMoneyViews views(order, calculator, vats);
    const OrderTotalsDto totals = views.totals();
    const std::int64_t redeemed = views.deductibleTransactionsTotal();
    checkAgainstPaid(totals, redeemed, 0);
    if (!neverPaid(order, totals.deductiblePaymentsTotal)) {
        const std::int64_t netPaid = paidOnOrder(OrderPaymentReads::transactionsByOrder(executor, order.id())) -
                                     deductedOf(OrderPaymentReads::deductibleTransactions(executor, order.id()));
        checkAgainstPaid(totals, redeemed, netPaid);
    }

    const std::int64_t vat = views.chargedVatMinor();
    OrderModel row;
    row.id = order.id();
    row.subTotal = totals.refundExcludedSubTotal;
    row.totalAmount = totals.total;
    row.loyaltyAmount = totals.loyaltyTotal;
    row.vatTotal = vat;
    orders.updateOrderTotal(executor, order.id(), row);
    return withStoredTotals(std::move(order), totals, vat);
}

PersistOrderTotalsUseCase::PersistOrderTotalsUseCase(std::shared_ptr<OrderRepository> orders,
                                                     std::shared_ptr<ConvertToOrderWithDetailsUseCase> convert,
                                                     std::shared_ptr<PaymentRepository> payments,
                                                     std::shared_ptr<RestampPackLineVatUseCase> restamp,
                                                     std::shared_ptr<OrderTotalsCalculator> calculator,
                                                     std::shared_ptr<VatCacheState> vats)
    : _orders(std::move(orders)),
      _convert(std::move(convert)),
      _payments(std::move(payments)),
      _restamp(std::move(restamp)),
      _calculator(std::move(calculator)),
      _vats(std::move(vats)) {}

QCoro::Task<OrderWithDetails> PersistOrderTotalsUseCase::call(OrderWithDetails order) {
    if (keepsPlatformTotals(order.order.salesChannel)) co_return order;

    auto restamp = _restamp->call(order);
    if (co_await std::move(restamp)) {
        auto reread = _convert->call(order.order);
        order = co_await std::move(reread);
    }

    const OrderMoneyViews views(order, *_calculator, *_vats);
    const OrderTotalsDto totals = views.totals();
    const std::int64_t redeemed = views.deductibleTransactionsTotal();
    checkAgainstPaid(totals, redeemed, 0);  // before the payments are read

    auto paid = netPaidAmount(order, totals.deductiblePaymentsTotal);
    const std::int64_t netPaid = co_await std::move(paid);
    checkAgainstPaid(totals, redeemed, netPaid);

    const std::int64_t vat = views.chargedVatMinor();
    auto write = _orders->updateOrderTotal(order.id(), totals.refundExcludedSubTotal, totals.total, vat,
                                           totals.loyaltyTotal);
    co_await std::move(write);
    co_return withStoredTotals(std::move(order), totals, vat);
}

OrderTotalsStore PersistOrderTotalsUseCase::inJob() const {
    const auto convert = _convert->inJob();
    return OrderTotalsStore(_orders->orderDataSource(), convert.mapper, convert.locationId, convert.locationFailure,
                            _restamp, _calculator, _vats->snapshot());
}

QCoro::Task<OrderWithDetails> PersistOrderTotalsUseCase::callByOrderId(std::string orderId) {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    auto read = _orders->getOrderById(orderId);
    const std::optional<OrderModel> row = co_await std::move(read);
    if (!row) throw std::runtime_error("Order not found: " + orderId);
    auto convert = _convert->call(*row);
    OrderWithDetails details = co_await std::move(convert);
    auto store = call(std::move(details));
    co_return co_await std::move(store);
}

QCoro::Task<std::int64_t> PersistOrderTotalsUseCase::netPaidAmount(const OrderWithDetails& order,
                                                                   std::int64_t deductiblePaymentsTotal) {
    if (neverPaid(order, deductiblePaymentsTotal)) co_return 0;

    // Both reads are started before either is awaited; both are awaited even when one fails.
    auto paymentsRead = _payments->getTransactionsByOrder(order.id());
    auto deductiblesRead = _payments->getDeductibleTransactionsById(order.id());
    std::exception_ptr failure;
    std::vector<TransactionsDto> payments;
    std::vector<TransactionModel> deductibles;
    try {
        payments = co_await std::move(paymentsRead);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        deductibles = co_await std::move(deductiblesRead);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);

    co_return paidOnOrder(payments) - deductedOf(deductibles);
}

}  // namespace brelo::ordering
