#include "app/features/ordering/data/line_edits/line_void_use_cases.h"

#include "app/data/database_module.h"
#include "app/database/daos/dao_support.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/database/database.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/quantities/whole_item_lines.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/kernel/vat.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;

bool isBlankReason(const std::optional<std::string>& reason) {
    return !reason || std::all_of(reason->begin(), reason->end(), [](unsigned char c) { return std::isspace(c); });
}

const OrderableModel& rowWithId(const std::vector<OrderableModel>& rows, const std::string& id) {
    for (const auto& row : rows) {
        if (row.id == id) return row;
    }
    return rows.front();
}

// A pending void copy: refund rows not yet sent, no parent, no refunded line, naming the sent
// line in their note.
bool isPendingVoidCopy(const OrderableModel& line) {
    return line.isRefund.value_or(0) == 1 && line.isProcessed.value_or(0) == 0 && !line.parentOrderableId &&
           !line.refundedOrderableId;
}

}  // namespace

// ---- DeleteOrderableUseCase --------------------------------------------------------------------

DeleteOrderableUseCase::DeleteOrderableUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

namespace {

// Deleting one line, as one transaction: the line, what hangs on it, the order's discounts it
// unsettles, and the order's totals.
struct DeleteLineJob {
    std::shared_ptr<const OrderableDataProvider> provider;
    std::shared_ptr<const DiscountRemovalJob> removal;
    DiscountApplicationsWriter::Scope scope;
    std::shared_ptr<const DiscountApplicationsWriter> writer;
    std::string orderableId;
    std::optional<OrderTotalsStore> totals;

    // Deletes the line; answers its order's id.
    std::string write(db::Executor& tx) const {
        const auto line = provider->getOrderableById(tx, orderableId);
        if (!line) throw std::runtime_error("orderable not found");
        if (!line->orderId || line->orderId->empty()) throw std::runtime_error("order not found");
        const std::string orderId = *line->orderId;

        const bool isFreeItemType = line->orderableType == OrderableTypeEnum::variant &&
                                    line->discountType == db::DiscountTypeEnum::freeItems;
        if (line->orderableType == OrderableTypeEnum::discount || isFreeItemType) {
            const std::vector<OrderableModel> all = provider->getOrderablesByOrderId(tx, orderId);
            std::vector<OrderableModel> discountRows;
            for (const auto& row : all) {
                const bool freeGift = row.orderableType == OrderableTypeEnum::variant &&
                                      row.discountType == db::DiscountTypeEnum::freeItems && row.discountId &&
                                      row.unitPrice.value_or(-1) == 0;
                if (row.orderableType == OrderableTypeEnum::discount || freeGift) discountRows.push_back(row);
            }
            RemoveDiscountAndEligibleDiscountUseCase::callIn(tx, *removal, discountRows, all);
        }
        const std::vector<std::string> descendants = RemoveFeesForOrderableUseCase::callIn(tx, *provider, orderableId);
        ClearDiscountsForOrderUseCase::clearIn(tx, *removal, orderId);
        provider->deleteOrderable(tx, orderableId);
        std::vector<std::string> removed{orderableId};
        removed.insert(removed.end(), descendants.begin(), descendants.end());
        writer->cleanupNonBxgyAllocationsForRemovedOrderables(tx, scope, removed);
        writer->removeBxgyAllocationsForOrderable(tx, scope, orderableId);
        return orderId;
    }

    static OrderWithDetails run(db::Executor& tx, DeleteLineJob job) {
        const std::string orderId = job.write(tx);
        return job.totals->storeByIdIn(tx, orderId);
    }
};

}  // namespace

QCoro::Task<OrderWithDetails> DeleteOrderableUseCase::call(std::string orderableId) {
    if (orderableId.empty()) throw std::runtime_error("orderableId cannot be empty");
    std::shared_ptr<const OrderableDataProvider> provider = _c.lines->getProvider();
    DeleteLineJob job{.provider = provider,
                      .removal = _c.clearDiscounts->prepare(),
                      .scope = _c.writer->scope(),
                      .writer = _c.writer,
                      .orderableId = std::move(orderableId),
                      .totals = _c.totals->inJob()};
    co_return co_await provider->runInTransaction(&DeleteLineJob::run, std::move(job));
}

// ---- DeleteOrderableWithChildrenUseCase --------------------------------------------------------

DeleteOrderableWithChildrenUseCase::DeleteOrderableWithChildrenUseCase(
    std::shared_ptr<const DiscountApplicationsWriter> writer)
    : _writer(std::move(writer)) {}

void DeleteOrderableWithChildrenUseCase::call(db::Executor& executor, const DiscountApplicationsWriter::Scope& scope,
                                              const std::string& orderableId) const {
    const auto& lines = *scope.orderables;
    const std::vector<OrderableModel> tree = lines.getWithChildren(executor, orderableId, true);
    std::vector<std::string> ids;
    for (const auto& row : tree) {
        if (!row.id) continue;
        lines.deleteOrderable(executor, *row.id);
        ids.push_back(*row.id);
    }
    if (!ids.empty()) _writer->cleanupNonBxgyAllocationsForRemovedOrderables(executor, scope, ids);
}

QCoro::Task<void> DeleteOrderableWithChildrenUseCase::call(std::string orderableId) const {
    const DiscountApplicationsWriter::Scope scope = _writer->scope();
    auto self = this;
    auto job =
        scope.orderables->runInTransaction([](db::Executor& executor, const auto& self, const auto& scope,
                                              const auto& orderableId) { self->call(executor, scope, orderableId); },
                                           self, scope, orderableId);
    co_await std::move(job);
}

// ---- ResolveTrashTableUseCase ------------------------------------------------------------------

ResolveTrashTableUseCase::ResolveTrashTableUseCase(std::shared_ptr<OrderRepository> orders,
                                                   std::shared_ptr<AppDatabase> database)
    : _orders(std::move(orders)), _database(std::move(database)) {}

QCoro::Task<ResolveTrashTableUseCase::TrashTarget> ResolveTrashTableUseCase::call(OrderableModel line) {
    if (!line.orderId || line.orderId->empty()) co_return TrashTarget{};
    TrashTarget target;
    target.orderId = line.orderId;
    const auto order = co_await _orders->getOrderById(*line.orderId);
    if (!order || !order->posLocationId) co_return target;
    const std::int64_t locationId = *order->posLocationId;
    auto read = _database->read(
        [](db::Executor& executor, const auto& locationId) {
            const db::Rows rows = executor.runSelect(
                "SELECT t.\"id\" FROM \"tables\" t JOIN \"table_groups\" g ON g.\"id\" = t.\"table_group_id\""
                " WHERE t.\"type\" = 'trash' AND t.\"deleted_at\" IS NULL AND g.\"location_id\" = ?1"
                " ORDER BY t.\"order_index\", t.\"id\" LIMIT 1",
                {locationId});
            const auto ids = db::daos::optionalTexts(rows);
            return ids.empty() ? std::optional<std::string>() : ids.front();
        },
        locationId);
    target.trashTableId = co_await std::move(read);
    co_return target;
}

// ---- RemoveProcessedMenuItemUseCase ------------------------------------------------------------

namespace {

// Voiding units of a line sent to production, as one transaction: the void copies, the order's
// discounts they unsettle, and the order's totals.
struct VoidSentLineJob {
    std::shared_ptr<const OrderableDataProvider> provider;
    std::vector<OrderableModel> loaded;
    OrderableModel root;
    std::string orderableId;
    std::string orderId;
    bool whole = false;
    std::int64_t now = 0;
    OfferRowVoidSettle::Step settleOffer;
    std::shared_ptr<const DiscountRemovalJob> clearing;
    std::optional<OrderTotalsStore> totals;

    void write(db::Executor& tx) const {
        bool wholeVoid = whole;
        std::vector<OrderableModel> rows = loaded;
        const std::int64_t units = wholeVoid ? root.quantity.value_or(0) : 1;
        std::string mirroredId = root.id.value_or(orderableId);
        if (const auto settled = settleOffer(tx, root, units)) {
            rows = provider->getWithChildren(tx, *settled, false);
            mirroredId = *settled;
            wholeVoid = true;
        }
        if (rows.empty()) throw std::logic_error("No orderables found for id " + mirroredId);
        const OrderableModel mirrored = rowWithId(rows, mirroredId);

        const std::int64_t q = mirrored.quantity.value_or(0);
        const std::int64_t v = wholeVoid ? q : 1;
        std::int64_t refunded = 0;
        for (const auto& row : provider->getOrderablesByOrderId(tx, orderId)) {
            if (row.isRefund.value_or(0) == 1 && row.notes == mirrored.id) refunded += row.quantity.value_or(0);
        }
        if (q < v + refunded) throw RefundExceedsProcessedQuantityException::forQuantity(q);
        ClearDiscountsForOrderUseCase::clearIn(tx, *clearing, orderId);

        const bool isPack = mirrored.compositionId.has_value();
        std::map<std::string, std::string> copyIds;
        auto copyOf = [&](const OrderableModel& source, bool isRoot) {
            OrderableModel copy = source;
            copy.id = ulidToUuid(newUlid());
            if (source.id) copyIds[*source.id] = *copy.id;
            if (isRoot) {
                copy.parentOrderableId = std::nullopt;
            } else {
                const auto parent = source.parentOrderableId ? copyIds.find(*source.parentOrderableId) : copyIds.end();
                copy.parentOrderableId = parent != copyIds.end() ? parent->second : copyIds[*mirrored.id];
            }
            const std::int64_t rowQuantity = source.quantity.value_or(0);
            if (wholeVoid) {
                // The row's own values.
            } else if (!isRoot && isPack) {
                auto packShare = [&](std::int64_t x) {
                    return DiscountMath::roundedShare(refunded + v, x, q) - DiscountMath::roundedShare(refunded, x, q);
                };
                copy.quantity = packShare(rowQuantity);
                copy.vatAmount = packShare(source.vatAmount.value_or(0));
                copy.totalAmount = packShare(source.totalAmount.value_or(0));
                copy.undiscountedTotal = packShare(source.undiscountedTotal.value_or(0));
            } else {
                copy.quantity = 1;
                copy.vatAmount = rowQuantity >= 1 ? source.vatAmount.value_or(0) / rowQuantity : 0;
                copy.undiscountedTotal = source.unitPrice ? source.unitPrice : source.originalUnitPrice;
                copy.totalAmount = source.discountedUnitPrice ? source.discountedUnitPrice : source.unitPrice;
            }
            copy.notes = source.id;
            copy.isRefund = 1;
            copy.isProcessed = 0;
            copy.createdAt = MarkedTime::utcAt(now);
            copy.updatedAt = MarkedTime::utcAt(now);
            provider->insertOrderable(tx, copy);
        };
        copyOf(mirrored, true);
        for (const auto& row : rows) {
            if (row.id != mirrored.id) copyOf(row, false);
        }
    }

    static OrderWithDetails run(db::Executor& tx, VoidSentLineJob job) {
        job.write(tx);
        return job.totals->storeByIdIn(tx, job.orderId);
    }
};

}  // namespace


RemoveProcessedMenuItemUseCase::RemoveProcessedMenuItemUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

QCoro::Task<OrderWithDetails> RemoveProcessedMenuItemUseCase::call(bool removeAll, std::string orderableId) {
    auto provider = _c.lines->getProvider();
    const std::vector<OrderableModel> loaded = co_await provider->getWithChildren(orderableId, false);
    if (loaded.empty()) throw std::logic_error("No orderables found for id " + orderableId);
    if (!loaded.front().orderId) throw std::runtime_error("order not found");
    const std::string orderId = *loaded.front().orderId;
    const OrderableModel root = rowWithId(loaded, orderableId);

    bool whole = removeAll;
    if (!whole) {
        std::vector<OrderableModel> asked{root};
        auto read = _c.wholeItems->idsCountingWholeItems(std::move(asked));
        const std::set<std::string> wholeItems = co_await std::move(read);
        whole = !root.id || !wholeItems.contains(*root.id);
    }
    VoidSentLineJob job{.provider = provider,
                        .loaded = loaded,
                        .root = root,
                        .orderableId = orderableId,
                        .orderId = orderId,
                        .whole = whole,
                        .now = _c.clock->nowMicros(),
                        .settleOffer = _c.offers->prepare(),
                        .clearing = _c.clearDiscounts->prepare(),
                        .totals = _c.totals->inJob()};
    co_return co_await provider->runInTransaction(&VoidSentLineJob::run, std::move(job));
}

// ---- FullVoidOrderableUseCase ------------------------------------------------------------------

FullVoidOrderableUseCase::FullVoidOrderableUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<std::optional<std::string>> FullVoidOrderableUseCase::trashOrderFor(OrderableModel line,
                                                                                std::optional<std::string> trashTableId) {
    if (!trashTableId || !line.orderId || line.orderId->empty()) co_return std::nullopt;
    co_return co_await _c.resolveTarget->call(*line.orderId, *trashTableId);
}

std::optional<std::string> FullVoidOrderableUseCase::callIn(db::Executor& tx, const DiscountApplicationsWriter::Scope& scope,
                                                            const OrderableModel& line, const std::string& orderableId,
                                                            const std::optional<std::string>& reason,
                                                            const std::optional<std::string>& trashOrderId) const {
    if (!trashOrderId) {
        _c.deleteTree->call(tx, scope, orderableId);
        return std::nullopt;
    }
    if (line.orderId == trashOrderId) return trashOrderId;  // already in the trash order
    std::optional<std::string> note;
    if (!isBlankReason(reason)) note = appendVoidReason(line.notes, *reason, *_c.clock);
    TransferOrderableUseCase::moveIn(tx, *scope.orderables, orderableId, *trashOrderId, note);
    return trashOrderId;
}

QCoro::Task<void> FullVoidOrderableUseCase::afterMove(std::string sourceOrderId) {
    co_await _c.transfer->reconcileOffers(std::move(sourceOrderId));
}

QCoro::Task<std::optional<std::string>> FullVoidOrderableUseCase::call(std::int64_t, OrderableModel line,
                                                                       std::string orderableId,
                                                                       std::optional<std::string> reason,
                                                                       std::optional<std::string> trashTableId) {
    const std::optional<std::string> trashOrderId = co_await trashOrderFor(line, std::move(trashTableId));
    const DiscountApplicationsWriter::Scope scope = _c.writer->scope();
    auto self = this;
    auto job = scope.orderables->database()->transaction(
        db::WriteContext{},
        [](db::Executor& tx, const auto& self, const auto& scope, const auto& line, const auto& orderableId,
           const auto& reason,
           const auto& trashOrderId) { return self->callIn(tx, scope, line, orderableId, reason, trashOrderId); },
        self, scope, line, orderableId, reason, trashOrderId);
    const std::optional<std::string> target = co_await std::move(job);
    if (target && line.orderId && line.orderId != target) co_await afterMove(*line.orderId);
    co_return target;
}

// ---- PartialVoidOrderableUseCase ---------------------------------------------------------------

PartialVoidOrderableUseCase::PartialVoidOrderableUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

QCoro::Task<std::optional<std::string>> PartialVoidOrderableUseCase::trashOrderFor(
    OrderableModel line, std::string orderableId, std::optional<std::string> orderId,
    std::optional<std::string> trashTableId) {
    if (!trashTableId || !orderId) co_return std::nullopt;
    const bool measuredDish = line.orderableType == OrderableTypeEnum::menuItem && line.quantityUnitId.has_value();
    if (measuredDish) co_return std::nullopt;
    if (co_await _c.editableAddon->call(orderableId)) co_return std::nullopt;
    co_return co_await _c.resolveTarget->call(*orderId, *trashTableId);
}

std::optional<std::string> PartialVoidOrderableUseCase::callIn(
    db::Executor& tx, const DiscountApplicationsWriter::Scope& scope, std::int64_t now, const OrderableModel& line,
    const std::string& orderableId, const std::optional<std::string>& reason,
    const std::vector<OrderableModel>& copies, const std::optional<std::string>& trashOrderId,
    std::int64_t quantity) const {
    const auto& lines = *scope.orderables;
    if (trashOrderId) {
        const std::string newId = _c.split->callIn(tx, scope, now, orderableId, quantity, *trashOrderId);
        if (!isBlankReason(reason)) lines.updateOrderableNote(tx, appendVoidReason(line.notes, *reason, *_c.clock), newId);
        return trashOrderId;
    }
    std::int64_t totals = 0;
    std::int64_t vats = 0;
    std::int64_t undiscounted = 0;
    for (const auto& copy : copies) {
        totals += copy.totalAmount.value_or(0);
        vats += copy.vatAmount.value_or(0);
        undiscounted += copy.undiscountedTotal.value_or(0);
    }
    OrderableUpdate update;
    update.id = orderableId;
    update.quantity = line.quantity.value_or(0) - quantity;
    update.totalAmount = line.totalAmount.value_or(0) - totals;
    update.vatAmount = line.vatAmount.value_or(0) - vats;
    update.undiscountedTotal = line.undiscountedTotal.value_or(0) - undiscounted;
    update.isRefund = line.isRefund.value_or(0) == 1;
    // The void must not wipe what the cashier wrote on the line.
    update.note = line.notes;
    lines.updateOrderable(tx, update);
    const ChildLineScope children{scope.orderables, scope.vatRates, scope.unitFactors};
    _c.children->call(tx, children, orderableId, update.quantity, update.isRefund, line);
    return std::nullopt;
}

QCoro::Task<std::optional<std::string>> PartialVoidOrderableUseCase::call(
    OrderableModel line, std::string orderableId, std::optional<std::string> reason,
    std::vector<OrderableModel> copies, std::optional<std::string> orderId, std::optional<std::string> trashTableId,
    std::int64_t quantity) {
    const std::optional<std::string> trashOrderId =
        co_await trashOrderFor(line, orderableId, std::move(orderId), std::move(trashTableId));
    const DiscountApplicationsWriter::Scope scope = _c.writer->scope();
    const std::int64_t now = _c.clock->nowMicros();
    auto self = this;
    auto job = scope.orderables->database()->transaction(
        db::WriteContext{},
        [](db::Executor& tx, const auto& self, const auto& scope, const auto& now, const auto& line,
           const auto& orderableId, const auto& reason, const auto& copies, const auto& trashOrderId,
           const auto& quantity) {
            return self->callIn(tx, scope, now, line, orderableId, reason, copies, trashOrderId, quantity);
        },
        self, scope, now, line, orderableId, reason, copies, trashOrderId, quantity);
    co_return co_await std::move(job);
}

// ---- UpdateUnprocessedOrderables ---------------------------------------------------------------

UpdateUnprocessedOrderables::UpdateUnprocessedOrderables(Collaborators collaborators) : _c(std::move(collaborators)) {}

namespace {

// One group of pending copies and what was found for it before the settlement's job.
struct VoidSettlementPlan {
    std::string sentId;
    std::vector<OrderableModel> copies;
    std::int64_t voided = 0;
    bool whole = false;
    std::optional<std::string> trashOrderId;
};

// What the settlement's job reports: the orders the voided units went to, and the orders a
// whole line left for another.
struct VoidSettlementOutcome {
    std::vector<std::string> targetOrderIds;
    std::vector<std::string> leftOrderIds;
};


// The settlement of pending voids, as one transaction: the copies removed, the voided units
// moved or taken off their sent lines, the lines marked sent, and the totals of every order
// touched.
struct VoidSettlementJob {
    std::shared_ptr<const OrderableDataProvider> provider;
    std::vector<VoidSettlementPlan> plans;
    std::vector<std::string> ids;
    std::vector<std::string> lineOrderIds;
    std::optional<std::string> reason;
    DiscountApplicationsWriter::Scope scope;
    std::int64_t now = 0;
    std::shared_ptr<DeleteOrderableWithChildrenUseCase> deleteTree;
    std::shared_ptr<FullVoidOrderableUseCase> fullVoid;
    std::shared_ptr<PartialVoidOrderableUseCase> partialVoid;
    std::optional<OrderTotalsStore> totals;

    struct Done {
        VoidSettlementOutcome outcome;
        std::map<std::string, OrderWithDetails> stored;
    };

    VoidSettlementOutcome write(db::Executor& tx) const {
        VoidSettlementOutcome outcome;
        for (const auto& plan : plans) {
            // A sent line gone since: its copies stay.
            const auto sent = provider->getOrderableById(tx, plan.sentId);
            if (!sent) continue;
            for (const auto& copy : plan.copies) {
                if (copy.id) deleteTree->call(tx, scope, *copy.id);
            }
            std::optional<std::string> target;
            if (sent->quantity.value_or(0) - plan.voided < 1) {
                target = fullVoid->callIn(tx, scope, *sent, plan.sentId, reason, plan.whole ? plan.trashOrderId : std::nullopt);
                if (target && sent->orderId && sent->orderId != target) outcome.leftOrderIds.push_back(*sent->orderId);
            } else {
                target = partialVoid->callIn(tx, scope, now, *sent, plan.sentId, reason, plan.copies,
                                             plan.whole ? std::nullopt : plan.trashOrderId, plan.voided);
            }
            if (target) outcome.targetOrderIds.push_back(*target);
        }
        provider->updateOrderablesAsProcessed(tx, ids);
        return outcome;
    }

    static Done run(db::Executor& tx, VoidSettlementJob job) {
        Done done{job.write(tx), {}};
        std::vector<std::string> orderIds = job.lineOrderIds;
        orderIds.insert(orderIds.end(), done.outcome.targetOrderIds.begin(), done.outcome.targetOrderIds.end());
        for (const auto& orderId : orderIds) {
            if (orderId.empty() || done.stored.contains(orderId)) continue;
            done.stored.emplace(orderId, job.totals->storeByIdIn(tx, orderId));
        }
        return done;
    }
};

}  // namespace

QCoro::Task<std::map<std::string, OrderWithDetails>> UpdateUnprocessedOrderables::call(
    std::int64_t, std::vector<OrderableModel> orderables, std::optional<std::string> reason) {
    std::map<std::string, OrderWithDetails> result;
    if (orderables.empty()) co_return result;
    std::shared_ptr<const OrderableDataProvider> provider = _c.lines->getProvider();

    std::vector<VoidSettlementPlan> plans;
    for (const auto& line : orderables) {
        if (!isPendingVoidCopy(line) || !line.notes) continue;
        auto found = std::find_if(plans.begin(), plans.end(), [&](const auto& p) { return p.sentId == *line.notes; });
        if (found == plans.end()) {
            plans.push_back(VoidSettlementPlan{.sentId = *line.notes, .copies = {line}});
        } else {
            found->copies.push_back(line);
        }
    }

    // The trash orders are found or opened before the job: the settlement writes into them.
    for (auto& plan : plans) {
        for (const auto& copy : plan.copies) plan.voided += copy.quantity.value_or(0);
        const auto sent = co_await provider->getOrderableById(plan.sentId);
        if (!sent) continue;
        const auto trash = co_await _c.trash->call(*sent);
        plan.whole = sent->quantity.value_or(0) - plan.voided < 1;
        if (plan.whole) {
            plan.trashOrderId = co_await _c.fullVoid->trashOrderFor(*sent, trash.trashTableId);
        } else {
            plan.trashOrderId =
                co_await _c.partialVoid->trashOrderFor(*sent, plan.sentId, trash.orderId, trash.trashTableId);
        }
    }

    VoidSettlementJob job{.provider = provider,
                          .plans = std::move(plans),
                          .ids = {},
                          .lineOrderIds = {},
                          .reason = reason,
                          .scope = _c.writer->scope(),
                          .now = _c.clock->nowMicros(),
                          .deleteTree = _c.deleteTree,
                          .fullVoid = _c.fullVoid,
                          .partialVoid = _c.partialVoid,
                          .totals = _c.totals->inJob()};
    for (const auto& line : orderables) {
        if (line.id) job.ids.push_back(*line.id);
        if (line.orderId) job.lineOrderIds.push_back(*line.orderId);
    }
    auto settle = provider->runInTransaction(&VoidSettlementJob::run, std::move(job));
    VoidSettlementJob::Done done = co_await std::move(settle);
    // An order a whole line left has its offers worked out again (which stores its totals with
    // them when they change).
    for (const auto& orderId : done.outcome.leftOrderIds) co_await _c.fullVoid->afterMove(orderId);
    result = std::move(done.stored);
    co_return result;
}

}  // namespace brelo::ordering
