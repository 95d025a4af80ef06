#pragma once

// Taking lines out of a sale. A line not yet sent is deleted with its children; a line already
// sent is voided in two stages: pending void copies (refund rows mirroring the voided units)
// first, then, when the order's lines are next sent, the copies are settled against the sent
// line, which moves to the trash table's order or is reduced or deleted in place.

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo {
class AppDatabase;
class Clock;
}  // namespace brelo

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class ClearDiscountsForOrderUseCase;
class DynamicOrderableDataProvider;
class LineHasEditableAddonUseCase;
class OrderRepository;
class OrderableDataProvider;
class PersistOrderTotalsUseCase;
class ResolveTargetOrderForTableUseCase;
class SplitOrderableByQuantityUseCase;
class TransferOrderableUseCase;
class UpdateChildOrderablesUseCase;
class WholeItemLines;
struct OrderWithDetails;

using order_storage::OrderableModel;

// Deletes an unsent line with its children, the discounts it stands for (a discount row or a
// free gift takes every discount row and free gift of the order with it) and its allocations,
// and answers the order as stored afterwards.
class DeleteOrderableUseCase {
public:
    struct Collaborators {
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<ClearDiscountsForOrderUseCase> clearDiscounts;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
    };
    explicit DeleteOrderableUseCase(Collaborators collaborators);
    // Every write of the delete and the order's totals in one transaction.
    QCoro::Task<OrderWithDetails> call(std::string orderableId);

private:
    Collaborators _c;
};

// Deletes a line with every descendant (refund rows included) and their non-offer allocations.
class DeleteOrderableWithChildrenUseCase {
public:
    explicit DeleteOrderableWithChildrenUseCase(std::shared_ptr<const DiscountApplicationsWriter> writer);
    // Inside the caller's job.
    void call(db::Executor& executor, const DiscountApplicationsWriter::Scope& scope,
              const std::string& orderableId) const;
    QCoro::Task<void> call(std::string orderableId) const;

private:
    std::shared_ptr<const DiscountApplicationsWriter> _writer;
};

// The location's trash table, whose open order collects voided items.
class ResolveTrashTableUseCase {
public:
    struct TrashTarget {
        std::optional<std::string> trashTableId;
        std::optional<std::string> orderId;
        bool operator==(const TrashTarget&) const = default;
    };
    ResolveTrashTableUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<AppDatabase> database);
    QCoro::Task<TrashTarget> call(OrderableModel line);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<AppDatabase> _database;
};

// Settles the buy-X-get-Y offer a voided line belongs to, before its void copies are made. The
// default knows no offer rows; the registry hands the offer reconciliation's void settle.
class OfferRowVoidSettle {
public:
    // Inside the void's job: the id of the row the voided units now stand on, or none when the
    // line is not part of an offer.
    using Step = std::function<std::optional<std::string>(db::Executor& executor, const OrderableModel& root,
                                                          std::int64_t units)>;
    virtual ~OfferRowVoidSettle() = default;
    // GUI thread: the step of one void, with what it needs of the till's state taken now.
    virtual Step prepare() const = 0;
};

class NoOfferRowVoidSettle final : public OfferRowVoidSettle {
public:
    Step prepare() const override {
        return [](db::Executor&, const OrderableModel&, std::int64_t) { return std::optional<std::string>(); };
    }
};

// First stage of a void: pending copies of one unit (or all) of a sent line and its children.
class RemoveProcessedMenuItemUseCase {
public:
    struct Collaborators {
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<WholeItemLines> wholeItems;
        std::shared_ptr<const OfferRowVoidSettle> offers;
        std::shared_ptr<ClearDiscountsForOrderUseCase> clearDiscounts;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
        std::shared_ptr<const Clock> clock;
    };
    explicit RemoveProcessedMenuItemUseCase(Collaborators collaborators);
    QCoro::Task<OrderWithDetails> call(bool removeAll, std::string orderableId);

private:
    Collaborators _c;
};

// The whole sent line voided: moved with its subtree to the trash table's order, or deleted.
class FullVoidOrderableUseCase {
public:
    struct Collaborators {
        std::shared_ptr<DeleteOrderableWithChildrenUseCase> deleteTree;
        std::shared_ptr<ResolveTargetOrderForTableUseCase> resolveTarget;
        std::shared_ptr<TransferOrderableUseCase> transfer;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<const Clock> clock;
    };
    explicit FullVoidOrderableUseCase(Collaborators collaborators);
    // The order the line went to, or none when it was deleted. The trash table's order is
    // found or opened first; the move or the delete is one transaction.
    QCoro::Task<std::optional<std::string>> call(std::int64_t locationId, OrderableModel line, std::string orderableId,
                                                 std::optional<std::string> reason,
                                                 std::optional<std::string> trashTableId);

    // GUI thread, before the void's job: the trash table's order (found or opened), or none
    // without a trash table.
    QCoro::Task<std::optional<std::string>> trashOrderFor(OrderableModel line, std::optional<std::string> trashTableId);
    // Inside the void's job: the line moved into `trashOrderId` with the reason stamped on its
    // note, or deleted with its subtree when there is none. Answers the order it went to.
    std::optional<std::string> callIn(db::Executor& executor, const DiscountApplicationsWriter::Scope& scope,
                                      const OrderableModel& line, const std::string& orderableId,
                                      const std::optional<std::string>& reason,
                                      const std::optional<std::string>& trashOrderId) const;
    // After the commit of a move: the offers of the order the line left, worked out again.
    QCoro::Task<void> afterMove(std::string sourceOrderId);

private:
    Collaborators _c;
};

// Part of a sent line voided: the units split into the trash table's order, or the line
// reduced in place (its note kept).
class PartialVoidOrderableUseCase {
public:
    struct Collaborators {
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<ResolveTargetOrderForTableUseCase> resolveTarget;
        std::shared_ptr<SplitOrderableByQuantityUseCase> split;
        std::shared_ptr<LineHasEditableAddonUseCase> editableAddon;
        std::shared_ptr<const UpdateChildOrderablesUseCase> children;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<const Clock> clock;
    };
    explicit PartialVoidOrderableUseCase(Collaborators collaborators);
    // The trash order when the units moved there, else none. The trash table's order is found
    // or opened first; the split or the reduction is one transaction.
    QCoro::Task<std::optional<std::string>> call(OrderableModel line, std::string orderableId,
                                                 std::optional<std::string> reason, std::vector<OrderableModel> copies,
                                                 std::optional<std::string> orderId,
                                                 std::optional<std::string> trashTableId, std::int64_t quantity);

    // GUI thread, before the void's job: the trash table's order (found or opened) when the
    // units go there: a trash table and an order, not a dish sold by measure, no add-on of its
    // own quantity. None otherwise.
    QCoro::Task<std::optional<std::string>> trashOrderFor(OrderableModel line, std::string orderableId,
                                                          std::optional<std::string> orderId,
                                                          std::optional<std::string> trashTableId);
    // Inside the void's job: the units split into `trashOrderId` (the new line's note stamped
    // with the reason), or the line reduced in place by the copies' amounts.
    std::optional<std::string> callIn(db::Executor& executor, const DiscountApplicationsWriter::Scope& scope,
                                      std::int64_t nowMicros, const OrderableModel& line,
                                      const std::string& orderableId, const std::optional<std::string>& reason,
                                      const std::vector<OrderableModel>& copies,
                                      const std::optional<std::string>& trashOrderId, std::int64_t quantity) const;

private:
    Collaborators _c;
};

// Second stage: when lines are marked as sent, every group of pending copies is settled
// against the sent line it mirrors. The trash orders are found or opened first; the
// settlements and the marking are one transaction. Answers each order touched as stored
// afterwards.
class UpdateUnprocessedOrderables {
public:
    struct Collaborators {
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<DeleteOrderableWithChildrenUseCase> deleteTree;
        std::shared_ptr<ResolveTrashTableUseCase> trash;
        std::shared_ptr<FullVoidOrderableUseCase> fullVoid;
        std::shared_ptr<PartialVoidOrderableUseCase> partialVoid;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
        std::shared_ptr<const Clock> clock;
    };
    explicit UpdateUnprocessedOrderables(Collaborators collaborators);
    QCoro::Task<std::map<std::string, OrderWithDetails>> call(std::int64_t locationId,
                                                              std::vector<OrderableModel> orderables,
                                                              std::optional<std::string> reason = std::nullopt);

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
