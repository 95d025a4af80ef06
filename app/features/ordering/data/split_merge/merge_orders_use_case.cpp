#include "app/features/ordering/data/split_merge/merge_orders_use_case.h"
#include "app/features/ordering/domain/lifecycle/order_lifecycle.h"

#include "app/database/generated/tables_payments.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/data/split_merge/split_merge_discounts.h"
#include "app/features/ordering/data/split_merge/split_merge_store.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/split_merge/split_merge_rules.h"
#include "app/kernel/domain_exceptions.h"
#include "app/utils/log_sink.h"

#include <set>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

std::string mergeListText(const std::vector<std::string>& ids) {
    std::string text = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? ", " : "") + ids[i];
    return text + "]";
}

// The order's payments, each once (the read gives a payment once per receipt it is linked to).
std::vector<db::Transaction> mergeOrderPayments(db::Executor& executor, const std::string& orderId) {
    std::vector<db::Transaction> payments;
    std::set<std::string> seen;
    for (const auto& row : OrderPaymentReads::transactionsByOrder(executor, orderId)) {
        if (row.transaction && seen.insert(row.transaction->id).second) payments.push_back(*row.transaction);
    }
    return payments;
}

struct MergeOutcome {
    std::int64_t total = 0;
    std::int64_t payments = 0;
};

}  // namespace

// ---- ValidateOrderMergeEligibilityUseCase ------------------------------------------------------

ValidateOrderMergeEligibilityUseCase::ValidateOrderMergeEligibilityUseCase(std::shared_ptr<OrderRepository> orders)
    : _orders(std::move(orders)) {}

std::optional<db::PaymentOptionsEnum> ValidateOrderMergeEligibilityUseCase::_getLastPaymentOption(
    db::Executor& executor, const std::string& orderId) {
    return lastPurchasePaymentOption(mergeOrderPayments(executor, orderId));
}

void ValidateOrderMergeEligibilityUseCase::callIn(db::Executor& executor, const std::vector<std::string>& sourceOrderIds,
                                                  const std::string& targetOrderId) {
    std::vector<std::optional<db::PaymentOptionsEnum>> options{_getLastPaymentOption(executor, targetOrderId)};
    for (const auto& id : sourceOrderIds) options.push_back(_getLastPaymentOption(executor, id));
    if (splitBillKindsConflict(options)) throw MergeOrderConflictException();
}

QCoro::Task<void> ValidateOrderMergeEligibilityUseCase::call(std::vector<std::string> sourceOrderIds,
                                                             std::string targetOrderId) const {
    auto check = _orders->orderDataSource()->database()->read(
        [](db::Executor& executor, const auto& sourceOrderIds, const auto& targetOrderId) {
            callIn(executor, sourceOrderIds, targetOrderId);
        },
        sourceOrderIds, targetOrderId);
    co_await std::move(check);
}

// ---- MergeOrdersUseCase ------------------------------------------------------------------------

MergeOrdersUseCase::MergeOrdersUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<void> MergeOrdersUseCase::call(std::vector<std::string> sourceOrderIds, std::string targetOrderId) const {
    if (targetOrderId.empty()) throw std::invalid_argument("targetOrderId cannot be empty");
    const std::vector<std::string> sources = cleanMergeSources(sourceOrderIds, targetOrderId);
    if (sources.empty()) {
        _c.log->info("MergeOrdersUseCase: No valid sources after sanitization. target=" + targetOrderId);
        co_return;
    }
    _c.log->info("MergeOrdersUseCase: Starting atomic merge. target=" + targetOrderId +
                 " sources=" + mergeListText(sources));

    const SplitMergeStores stores = _c.stores->take();
    auto preparing = _c.reapplyDiscounts->prepare(sources, targetOrderId);
    const std::shared_ptr<const SplitMergeDiscountContext> discounts = co_await std::move(preparing);
    const bool mayOpenParked = _c.permissions->has(kParkedSaleRetrievePermission);

    auto merge = _c.orders->runInTransaction(
        [](db::Executor& tx, const auto& stores, const auto& discounts, const auto& mayOpenParked, const auto& sources,
           const auto& targetOrderId) {
            ValidateOrderMergeEligibilityUseCase::callIn(tx, sources, targetOrderId);

            const std::optional<OrderModel> target = stores.orders->getOrderByOrderIdStrict(tx, targetOrderId);
            if (!target) throw std::invalid_argument("Target order not found: " + targetOrderId);
            std::string note = trimmedText(target->notes.value_or(""));
            const std::string targetCustomer = trimmedText(target->userId.value_or(""));
            const std::string targetVat = trimmedText(target->vatNumber.value_or(""));
            std::string customer = targetCustomer;
            std::string vat = targetVat;

            for (const auto& sourceId : sources) {
                const std::optional<OrderModel> source = stores.orders->getOrderByOrderIdStrict(tx, sourceId);
                if (!source) throw std::logic_error("Merge failed: source not found: " + sourceId);
                if (source->status == db::OrderStatusEnum::cancelled || source->deletedAt) {
                    throw std::logic_error("Merge failed: source " + sourceId + " is cancelled/soft-deleted");
                }
                if (source->status == db::OrderStatusEnum::parked && !mayOpenParked) {
                    throw ParkedSaleDeniedException::retrieve();
                }
                stores.lines->updateOrderablesOrderId(tx, targetOrderId, sourceId);
                note = appendMergedNote(note, source->notes);
                if (customer.empty()) customer = trimmedText(source->userId.value_or(""));
                if (vat.empty()) vat = trimmedText(source->vatNumber.value_or(""));
            }

            const auto given = [](const std::string& was, const std::string& now) {
                return was.empty() && !now.empty() ? std::optional<std::string>(now) : std::nullopt;
            };
            stores.orders->updateOrderFields(tx, note.empty() ? std::nullopt : std::optional<std::string>(note),
                                             targetOrderId, given(targetCustomer, customer), given(targetVat, vat));

            for (const auto& sourceId : sources) detachMovedLineDiscountsIn(tx, *discounts, sourceId, targetOrderId);
            const OrderModel reread = stores.orders->getOrderByOrderIdStrict(tx, targetOrderId).value_or(*target);
            ReapplyDiscountsForMergedOrderUseCase::callIn(tx, *discounts, sources, reread);

            std::vector<db::Transaction> purchases;
            std::set<std::string> deductibleIds;
            std::vector<std::string> walk{targetOrderId};
            walk.insert(walk.end(), sources.begin(), sources.end());
            for (const auto& orderId : walk) {
                for (const auto& payment : mergeOrderPayments(tx, orderId)) {
                    if (payment.type == db::TransactionTypeEnum::purchase) purchases.push_back(payment);
                }
                for (const auto& deductible : OrderPaymentReads::deductibleTransactions(tx, orderId)) {
                    if (deductible.id) deductibleIds.insert(*deductible.id);
                }
            }
            for (const auto& sourceId : sources) moveOrderTransactionsIn(tx, stores, sourceId, targetOrderId);

            const std::int64_t total = storeOrderTotalsIn(tx, stores, targetOrderId).order.totalAmount.value_or(0);
            std::int64_t paid = 0;
            std::int64_t deducted = 0;
            for (const auto& purchase : purchases) {
                paid += purchase.amount;
                if (deductibleIds.contains(purchase.id)) deducted += purchase.amount;
            }
            if (total < paid - deducted) {
                throw std::logic_error("Merge failed: payments (" + std::to_string(paid - deducted) +
                                       ") exceed total (" + std::to_string(total) + ")");
            }
            if (paid > 0) {
                const auto method = purchases.empty() ? std::nullopt : purchases.back().paymentMethod;
                stores.orders->updateOrderPaymentStatus(
                    tx, targetOrderId, paid, mergedPaymentStatus(paid, deducted, total),
                    reread.status.value_or(db::OrderStatusEnum::pending), method.value_or(db::PaymentMethodEnum::cash));
            }

            for (const auto& sourceId : sources) {
                const std::optional<OrderModel> source = stores.orders->getOrderByOrderIdStrict(tx, sourceId);
                const std::optional<std::string> former = source ? source->notes : std::nullopt;
                stores.orders->updateOrderFields(tx, mergedSourceMarkerNote(targetOrderId, former), sourceId);
                stores.orders->deleteOrder(tx, sourceId, targetOrderId);
            }
            return MergeOutcome{total, paid};
        },
        stores, discounts, mayOpenParked, sources, targetOrderId);
    const MergeOutcome outcome = co_await std::move(merge);
    _c.log->info("MergeOrdersUseCase: Merge completed. target=" + targetOrderId + " sources=" + mergeListText(sources) +
                 " total=" + std::to_string(outcome.total) + " payments=" + std::to_string(outcome.payments));
}

}  // namespace brelo::ordering
