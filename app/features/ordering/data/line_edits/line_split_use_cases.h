#pragma once

// Moving lines between orders: part of a line split off into another order (its amounts,
// discounts and children divided), a whole line moved with its descendants to a table's
// order, and the order of a table found or opened for it.

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/domain/collaborators/bxgy_reconcile_step.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
class Clock;
}  // namespace brelo

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class CalculateDiscountUseCase;
class ClearDiscountsForOrderUseCase;
class DynamicOrderableDataProvider;
class ManualLineDiscountSyncer;
class OrderRepository;
class OrderableDataProvider;
class PersistOrderTotalsUseCase;
class UpsertOrderUseCase;
struct CalculateVatUseCase;

using order_storage::OrderableModel;
using DiscountApplicationsWriterScope = DiscountApplicationsWriter::Scope;

// The amounts of a line of Q units split into S units and Q − S units.
struct SplitAmounts {
    std::int64_t splitTotal = 0;
    std::int64_t splitVat = 0;
    std::int64_t splitUndiscountedTotal = 0;
    std::int64_t splitDiscountTotal = 0;
    std::optional<std::int64_t> splitFixedDiscount;
    std::int64_t remainingTotal = 0;
    std::int64_t remainingVat = 0;
    std::int64_t remainingUndiscountedTotal = 0;
    std::optional<std::int64_t> remainingFixedDiscount;
    bool operator==(const SplitAmounts&) const = default;
};

class CalculateOrderableSplitAmountsUseCase {
public:
    CalculateOrderableSplitAmountsUseCase(std::shared_ptr<const CalculateDiscountUseCase> calculate,
                                          std::shared_ptr<const CalculateVatUseCase> vat);
    // Stored totals and VAT are shared S of Q so the two parts add up to them exactly.
    SplitAmounts call(const ChildLineScope& scope, std::int64_t quantity, const OrderableModel& line,
                      std::int64_t quantityToSplit) const;

private:
    std::shared_ptr<const CalculateDiscountUseCase> _calculate;
    std::shared_ptr<const CalculateVatUseCase> _vat;
};

// Whether a line has an add-on whose quantity is its own (such a line only moves whole).
class LineHasEditableAddonUseCase {
public:
    explicit LineHasEditableAddonUseCase(std::shared_ptr<const DynamicOrderableDataProvider> lines);
    bool call(db::Executor& executor, const OrderableDataProvider& lines, const std::string& orderableId) const;
    QCoro::Task<bool> call(std::string orderableId) const;

private:
    std::shared_ptr<const DynamicOrderableDataProvider> _lines;
};

// Divides the children of a split line between it and its new copy.
class SplitOrderableChildrenUseCase {
public:
    SplitOrderableChildrenUseCase(std::shared_ptr<const CalculateOrderableSplitAmountsUseCase> amounts,
                                  std::shared_ptr<const Clock> clock);
    // Old child id → new copy id, the grandchildren of pack parts included.
    std::map<std::string, std::string> call(db::Executor& executor, const ChildLineScope& scope,
                                            const std::vector<OrderableModel>& children, std::int64_t parentQuantity,
                                            const std::string& newParentId, std::int64_t parentSplitQuantity,
                                            const std::string& targetOrderId, const std::vector<OrderableModel>& tree,
                                            bool isUnderPackPart = false) const;

private:
    std::shared_ptr<const CalculateOrderableSplitAmountsUseCase> _amounts;
    std::shared_ptr<const Clock> _clock;
};

// Cuts S units off a line into a new line of the target order; answers the new line's id.
class SplitOrderableByQuantityUseCase {
public:
    struct Collaborators {
        std::shared_ptr<const CalculateOrderableSplitAmountsUseCase> amounts;
        std::shared_ptr<const SplitOrderableChildrenUseCase> children;
        std::shared_ptr<const LineHasEditableAddonUseCase> editableAddon;
        std::shared_ptr<ManualLineDiscountSyncer> manualDiscounts;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<const Clock> clock;
    };
    explicit SplitOrderableByQuantityUseCase(Collaborators collaborators);
    // One job in a transaction of its own.
    QCoro::Task<std::string> call(std::string orderableId, std::int64_t quantityToSplit, std::string targetOrderId);
    // Inside the caller's job: the line stores, rates and factors of the discount writer's
    // scope taken on the GUI thread, and the instant of the change.
    std::string callIn(db::Executor& executor, const DiscountApplicationsWriterScope& scope, std::int64_t nowMicros,
                       const std::string& orderableId, std::int64_t quantityToSplit,
                       const std::string& targetOrderId) const;

    // The same split for a caller whose transaction holds other writes too: `prepare` takes the
    // writer's scope and the instant on the GUI thread; `callIn` then runs on the job's executor.
    struct Prepared;
    std::shared_ptr<const Prepared> prepare() const;
    static std::string callIn(db::Executor& executor, const Prepared& prepared, const std::string& orderableId,
                              std::int64_t quantityToSplit, const std::string& targetOrderId);

private:
    Collaborators _c;
};

// Queues a new order for the master till. The default queues nothing; the till network's
// sync takes its place when it exists.
class OrderSyncQueue {
public:
    virtual ~OrderSyncQueue() = default;
    virtual QCoro::Task<void> ensureSynced(std::string orderId) = 0;
};

class NoOrderSyncQueue final : public OrderSyncQueue {
public:
    QCoro::Task<void> ensureSynced(std::string) override { co_return; }
};

// The open order of a table, or a new one opened there from the source order.
class ResolveTargetOrderForTableUseCase {
public:
    ResolveTargetOrderForTableUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<UpsertOrderUseCase> upsert,
                                      std::shared_ptr<OrderSyncQueue> sync, std::shared_ptr<AppDatabase> database,
                                      std::shared_ptr<const Clock> clock);
    QCoro::Task<std::string> call(std::string sourceOrderId, std::string tableId,
                                  std::optional<std::int64_t> peopleServed = std::nullopt);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<UpsertOrderUseCase> _upsert;
    std::shared_ptr<OrderSyncQueue> _sync;
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<const Clock> _clock;
};

struct TransferOptions {
    bool clearOrderLevelDiscounts = false;
    std::optional<std::string> note;
    std::optional<std::int64_t> peopleServed;
    bool reconcileOffers = true;
    bool reconcileTargetOffers = true;
    std::optional<std::string> targetOrderId;
};

// The two orders as stored after a transfer.
struct TransferResult {
    OrderWithDetails sourceOrder;
    std::string sourceOrderId;
    OrderWithDetails targetOrder;
    std::string targetOrderId;
};

// Moves a whole line with its descendants to the order of a table.
class TransferOrderableUseCase {
public:
    struct Collaborators {
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<ResolveTargetOrderForTableUseCase> resolveTarget;
        std::shared_ptr<ClearDiscountsForOrderUseCase> clearDiscounts;
        std::shared_ptr<BxgyReconcileStep> offers;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
    };
    explicit TransferOrderableUseCase(Collaborators collaborators);
    QCoro::Task<TransferResult> call(std::string orderableId, std::string tableId, TransferOptions options = {});
    // Inside the caller's job: the line and its descendants moved to the target order, `note`
    // (when set) written on the line. False when the line is gone.
    static bool moveIn(db::Executor& executor, const OrderableDataProvider& lines, const std::string& orderableId,
                       const std::string& targetOrderId, const std::optional<std::string>& note);
    // The buy-X-get-Y offers of an order a line left, worked out again.
    QCoro::Task<void> reconcileOffers(std::string orderId);

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
