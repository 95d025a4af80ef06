#pragma once

// Splitting an order: chosen lines, whole or in part, move into a new order placed on a table,
// so that one bill becomes two. The new order, the moved and split lines, the table's
// occupation, the copied discounts and both orders' totals are written in one transaction;
// any failure inside it leaves every store as it was.

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace brelo::ordering {

class CopyDiscountOnSplitUseCase;
class OrderRepository;
class OrderSyncQueue;
class SplitMergeStoresSource;
class SplitOffersStep;
class SplitOrderableByQuantityUseCase;
class UpsertOrderUseCase;

class SplitOrderUseCase {
public:
    struct Collaborators {
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<UpsertOrderUseCase> upsert;
        std::shared_ptr<SplitOrderableByQuantityUseCase> splitLine;
        std::shared_ptr<CopyDiscountOnSplitUseCase> copyDiscount;
        std::shared_ptr<const SplitMergeStoresSource> stores;
        std::shared_ptr<const SplitOffersStep> offers;
        // Queues the new order for the master till once the split committed.
        std::shared_ptr<OrderSyncQueue> sync;
    };
    explicit SplitOrderUseCase(Collaborators collaborators);

    // Answers the new order's id. The selection maps line ids to the units to move.
    QCoro::Task<std::string> call(std::map<std::string, std::int64_t> orderableIdsWithQuantities, std::string placedBy,
                                  std::string sourceOrderId, std::string targetTableId) const;

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
