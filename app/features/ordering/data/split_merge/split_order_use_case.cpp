#include "app/features/ordering/data/split_merge/split_order_use_case.h"

#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/split_merge/split_merge_discounts.h"
#include "app/features/ordering/data/split_merge/split_merge_store.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/split_merge/split_merge_rules.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/utils/ulid.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace brelo::ordering {

namespace {

std::string sourceNotFound(const std::string& id) { return "Source order \"" + id + "\" not found"; }

}  // namespace

SplitOrderUseCase::SplitOrderUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<std::string> SplitOrderUseCase::call(std::map<std::string, std::int64_t> orderableIdsWithQuantities,
                                                 std::string placedBy, std::string sourceOrderId,
                                                 std::string targetTableId) const {
    if (sourceOrderId.empty()) throw std::invalid_argument("sourceOrderId cannot be empty");
    if (targetTableId.empty()) throw std::invalid_argument("targetTableId cannot be empty");
    if (orderableIdsWithQuantities.empty()) throw std::invalid_argument("orderableIdsWithQuantities cannot be empty");
    for (const auto& [orderableId, quantity] : orderableIdsWithQuantities) {
        if (quantity <= 0) {
            throw std::invalid_argument("Quantity to split must be greater than 0 for orderable " + orderableId);
        }
    }

    // The new order's header comes from the source as it is now; the transaction reads the
    // source again before it writes.
    auto readSource = _c.orders->getOrderById(sourceOrderId);
    const std::optional<OrderModel> source = co_await std::move(readSource);
    if (!source || !source->id) throw std::logic_error(sourceNotFound(sourceOrderId));
    UpsertOrderParams params;
    params.orderType = source->orderType.value_or(db::OrderTypeEnum::order);
    params.salesChannel = source->salesChannel.value_or(db::SalesChannelEnum::pos);
    params.totalCurrency = source->totalCurrency.value_or(db::CurrencyEnum::euro);
    params.posDeviceId = source->posDeviceId;
    params.posLocationId = source->posLocationId;
    params.peopleServed = source->peopleServed;
    params.notes = source->notes;
    params.customerId = source->userId;
    params.placedBy = placedBy;
    params.tableId = targetTableId;
    params.status = db::OrderStatusEnum::pending;
    params.paymentStatus = db::PaymentStatusEnum::notPaid;
    const std::string newOrderId = ulidToUuid(newUlid());
    const UpsertOrderUseCase::Prepared created = _c.upsert->prepare(newOrderId, params);
    if (!created.runIn) throw std::logic_error("Failed to create new order for table " + targetTableId);

    const SplitMergeStores stores = _c.stores->take();
    auto preparing = _c.copyDiscount->prepare(sourceOrderId);
    const std::shared_ptr<const SplitMergeDiscountContext> discounts = co_await std::move(preparing);
    const std::shared_ptr<const SplitOrderableByQuantityUseCase::Prepared> lineSplit = _c.splitLine->prepare();
    std::vector<std::pair<std::string, std::int64_t>> selection(orderableIdsWithQuantities.begin(),
                                                                orderableIdsWithQuantities.end());
    std::shared_ptr<const SplitOffersStep> offers = _c.offers;

    auto split = _c.orders->runInTransaction(
        [](db::Executor& tx, const auto& stores, const auto& discounts, const auto& lineSplit, const auto& offers,
           const auto& created, const auto& selection, const auto& sourceOrderId, const auto& targetTableId,
           const auto& newOrderId) {
            const std::optional<OrderModel> stored = stores.orders->getOrderByOrderIdStrict(tx, sourceOrderId);
            if (!stored || !stored->id) throw std::logic_error(sourceNotFound(sourceOrderId));

            const UpsertedEmptyOrder written = created.runIn(tx);
            if (!written.order.id || written.order.id->empty()) {
                throw std::logic_error("Failed to create new order for table " + targetTableId);
            }
            occupyTableIn(tx, stores, targetTableId, newOrderId);

            for (const auto& [orderableId, quantity] : selection) {
                const std::optional<OrderableModel> line = stores.lines->getOrderableById(tx, orderableId);
                if (!line) throw std::logic_error("Orderable with id " + orderableId + " not found");
                const std::int64_t current = line->quantity.value_or(0);
                if (quantity > current) {
                    throw std::invalid_argument("Quantity to split (" + std::to_string(quantity) +
                                                ") exceeds current quantity (" + std::to_string(current) +
                                                ") for orderable " + orderableId);
                }
                stores.requireLocationId();
                if (quantity == current) {
                    std::vector<std::string> ids;
                    for (const auto& row : stores.lines->getWithChildren(tx, orderableId, true)) {
                        if (row.id) ids.push_back(*row.id);
                    }
                    stores.lines->updateOrderablesOrderIdByIds(tx, ids, newOrderId);
                } else {
                    SplitOrderableByQuantityUseCase::callIn(tx, *lineSplit, orderableId, quantity, newOrderId);
                }
            }

            detachMovedLineDiscountsIn(tx, *discounts, sourceOrderId, newOrderId);
            offers->reconcileIn(tx, sourceOrderId);
            offers->reconcileIn(tx, newOrderId);
            CopyDiscountOnSplitUseCase::callIn(tx, *discounts, sourceOrderId, newOrderId);
            storeOrderTotalsIn(tx, stores, newOrderId);
            storeOrderTotalsIn(tx, stores, sourceOrderId);

            const std::optional<OrderModel> after = stores.orders->getOrderByOrderIdStrict(tx, sourceOrderId);
            const std::int64_t paid = after ? after->paidAmount.value_or(0) : 0;
            const std::int64_t total = after ? after->totalAmount.value_or(0) : 0;
            if (total == 0 && paid == 0)
                throw std::logic_error("Cannot split: source order would be left with no items");
            if (after && paid >= total && total >= 0) {
                const bool delivered = after->deliveryTypeId.has_value();
                if (!delivered) {
                    stores.orders->updateOrderFulfilmentStatus(tx, sourceOrderId, db::FulfilmentStatusEnum::fulfilled);
                }
                stores.orders->updateOrderPaymentStatus(
                    tx, sourceOrderId, paid, db::PaymentStatusEnum::paid,
                    delivered ? after->status.value_or(db::OrderStatusEnum::pending) : db::OrderStatusEnum::completed,
                    after->paymentType.value_or(db::PaymentMethodEnum::cash));
                if (after->tableId) reconcileTableIn(tx, stores, *after->tableId, sourceOrderId);
            }
            return written;
        },
        stores, discounts, lineSplit, offers, created, selection, sourceOrderId, targetTableId, newOrderId);
    const UpsertedEmptyOrder written = co_await std::move(split);
    co_await _c.upsert->afterCommit(created, written);
    co_await _c.sync->ensureSynced(newOrderId);
    co_return newOrderId;
}

}  // namespace brelo::ordering
