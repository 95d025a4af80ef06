#include "app/features/ordering/data/line_edits/line_split_use_cases.h"

#include "app/data/database_module.h"
#include "app/features/catalogue/data/addons_dao.h"
#include "app/features/order_storage/data/tables_dao.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;

const OrderableModel& splitRowWithId(const std::vector<OrderableModel>& rows, const std::string& id) {
    for (const auto& row : rows) {
        if (row.id == id) return row;
    }
    return rows.front();
}

// S of Q of an amount, rounded half away from zero; 0 when Q or S is below 1.
std::int64_t splitShare(std::int64_t split, std::int64_t amount, std::int64_t quantity) {
    if (quantity < 1 || split < 1) return 0;
    return DiscountMath::roundedShare(amount, split, quantity);
}

bool isFixedAmountLine(const OrderableModel& line) { return line.discountType == db::DiscountTypeEnum::fixedAmount; }

// The source rewritten for its remaining units. A refund line's discount columns stay.
OrderableUpdate remainingPartOf(const OrderableModel& source, std::int64_t quantity, std::int64_t total,
                                std::int64_t vat, std::int64_t undiscounted, std::optional<std::int64_t> fixed) {
    OrderableUpdate update;
    update.id = source.id.value_or("");
    update.quantity = quantity;
    update.totalAmount = total;
    update.vatAmount = vat;
    update.undiscountedTotal = undiscounted;
    update.isRefund = source.isRefund.value_or(0) == 1;
    update.unitPrice = source.unitPrice;
    update.originalUnitPrice = source.originalUnitPrice;
    update.discountedUnitPrice = source.discountedUnitPrice;
    update.note = source.notes;
    if (!update.isRefund) {
        update.discountAmount = isFixedAmountLine(source) ? fixed : source.discountAmount;
        update.discountPrecision = source.discountPrecision;
        update.discountType = source.discountType;
    }
    return update;
}

OrderableModel splitPartOf(const OrderableModel& source, const std::string& newId, const std::string& orderId,
                           std::int64_t quantity, const SplitAmounts& amounts, std::int64_t now) {
    OrderableModel copy = source;
    copy.id = newId;
    copy.orderId = orderId;
    copy.quantity = quantity;
    copy.totalAmount = amounts.splitTotal;
    copy.vatAmount = amounts.splitVat;
    copy.undiscountedTotal = amounts.splitUndiscountedTotal;
    copy.discountTotal = amounts.splitDiscountTotal;
    copy.createdAt = MarkedTime::utcAt(now);
    copy.updatedAt = MarkedTime::utcAt(now);
    if (source.isRefund.value_or(0) == 1) {
        copy.discountAmount = std::nullopt;
        copy.discountPrecision = std::nullopt;
        copy.discountType = std::nullopt;
        copy.discountId = std::nullopt;
    } else if (isFixedAmountLine(source)) {
        copy.discountAmount = amounts.splitFixedDiscount;
    }
    return copy;
}

bool splitNoteIsBlank(const std::optional<std::string>& note) {
    return !note || std::all_of(note->begin(), note->end(), [](unsigned char c) { return std::isspace(c); });
}

// A whole line moving to another order, as one transaction: the line with its descendants, its
// note, the discounts of both orders when they are cleared, and both orders' totals (stored
// even when the line was gone, as the orders stand).
struct TransferMoveJob {
    std::shared_ptr<const OrderableDataProvider> lines;
    std::shared_ptr<const DiscountRemovalJob> clearing;
    bool clear = false;
    std::string orderableId;
    std::string sourceId;
    std::string targetId;
    std::optional<std::string> note;
    std::optional<OrderTotalsStore> totals;

    struct Done {
        bool moved = false;
        OrderWithDetails source;
        OrderWithDetails target;
    };

    bool write(db::Executor& tx) const {
        if (!TransferOrderableUseCase::moveIn(tx, *lines, orderableId, targetId, note)) return false;
        if (clear) {
            ClearDiscountsForOrderUseCase::clearIn(tx, *clearing, sourceId);
            ClearDiscountsForOrderUseCase::clearIn(tx, *clearing, targetId);
        }
        return true;
    }

    static Done run(db::Executor& tx, TransferMoveJob job) {
        const bool moved = job.write(tx);
        OrderWithDetails source = job.totals->storeByIdIn(tx, job.sourceId);
        OrderWithDetails target = job.totals->storeByIdIn(tx, job.targetId);
        return Done{moved, std::move(source), std::move(target)};
    }

    // The totals of one order stored on their own (a transfer onto the line's own order).
    static OrderWithDetails storeOne(db::Executor& tx, OrderTotalsStore totals, std::string orderId) {
        return totals.storeByIdIn(tx, orderId);
    }

    // Both orders as stored, read in one job and written by none.
    static std::pair<OrderWithDetails, OrderWithDetails> readBoth(db::Executor& tx, OrderTotalsStore totals,
                                                                  std::string sourceId, std::string targetId) {
        return {totals.readByIdIn(tx, sourceId), totals.readByIdIn(tx, targetId)};
    }
};

}  // namespace

// ---- CalculateOrderableSplitAmountsUseCase -----------------------------------------------------

CalculateOrderableSplitAmountsUseCase::CalculateOrderableSplitAmountsUseCase(
    std::shared_ptr<const CalculateDiscountUseCase> calculate, std::shared_ptr<const CalculateVatUseCase> vat)
    : _calculate(std::move(calculate)), _vat(std::move(vat)) {}

SplitAmounts CalculateOrderableSplitAmountsUseCase::call(const ChildLineScope& scope, std::int64_t quantity,
                                                         const OrderableModel& line,
                                                         std::int64_t quantityToSplit) const {
    std::int64_t divisor = 1;
    if (line.quantityUnitId) {
        if (const auto found = scope.unitFactors.find(*line.quantityUnitId); found != scope.unitFactors.end()) {
            divisor = found->second;
        }
    }
    auto priceFor = [&](std::int64_t units) {
        DiscountEntity entity;
        entity.quantity = units;
        entity.originalUnitPrice = Money::fromCents(line.originalUnitPrice ? line.originalUnitPrice : line.unitPrice);
        if (line.unitPrice) entity.unitPrice = Money::fromInt(*line.unitPrice);
        entity.quantityDivisor = divisor;
        if (isFixedAmountLine(line) && line.discountAmount && line.quantity.value_or(0) >= 1) {
            const double perUnit = static_cast<double>(*line.discountAmount) / static_cast<double>(*line.quantity);
            entity.discountAmount = Money::fromInt(std::llround(perUnit * static_cast<double>(units)));
        } else if (line.discountType == db::DiscountTypeEnum::percentage) {
            entity.discountPercentage = line.discountAmount;
        }
        return _calculate->call(entity);
    };
    const CalculatedDiscountEntity split = priceFor(quantityToSplit);
    const CalculatedDiscountEntity remaining = priceFor(quantity - quantityToSplit);

    SplitAmounts amounts;
    if (line.totalAmount) {
        amounts.splitTotal = splitShare(quantityToSplit, *line.totalAmount, quantity);
        amounts.remainingTotal = *line.totalAmount - amounts.splitTotal;
    } else {
        amounts.splitTotal = split.discountedTotalPrice.toCents();
        amounts.remainingTotal = remaining.discountedTotalPrice.toCents();
    }
    if (line.vatAmount) {
        amounts.splitVat = splitShare(quantityToSplit, *line.vatAmount, quantity);
        amounts.remainingVat = *line.vatAmount - amounts.splitVat;
    } else {
        amounts.splitVat = scope.vatOf(*_vat, line.vatId, amounts.splitTotal);
        amounts.remainingVat = scope.vatOf(*_vat, line.vatId, amounts.remainingTotal);
    }
    amounts.splitUndiscountedTotal = split.unDiscountedTotalPrice().toCents();
    amounts.remainingUndiscountedTotal = remaining.unDiscountedTotalPrice().toCents();
    amounts.splitDiscountTotal = amounts.splitUndiscountedTotal - amounts.splitTotal;
    if (isFixedAmountLine(line)) {
        amounts.splitFixedDiscount = split.discountAmount.toCents();
        amounts.remainingFixedDiscount = remaining.discountAmount.toCents();
    }
    return amounts;
}

// ---- LineHasEditableAddonUseCase ---------------------------------------------------------------

LineHasEditableAddonUseCase::LineHasEditableAddonUseCase(std::shared_ptr<const DynamicOrderableDataProvider> lines)
    : _lines(std::move(lines)) {}

bool LineHasEditableAddonUseCase::call(db::Executor& executor, const OrderableDataProvider& lines,
                                       const std::string& orderableId) const {
    std::set<std::string> ids;
    for (const auto& addon : lines.getAddonsForParentOrderable(executor, orderableId)) {
        if (addon.orderableId) ids.insert(*addon.orderableId);
    }
    if (ids.empty()) return false;
    const auto items = catalogue::AddonsDao::getAddonGroupItemsByIds(executor, {ids.begin(), ids.end()});
    return std::any_of(items.begin(), items.end(), [](const auto& item) {
        return item.isQuantityEditable && (!item.maxQuantity || *item.maxQuantity > 0);
    });
}

QCoro::Task<bool> LineHasEditableAddonUseCase::call(std::string orderableId) const {
    std::shared_ptr<const OrderableDataProvider> provider = _lines->getProvider();
    auto self = this;
    auto read =
        provider->database()->read([](db::Executor& executor, const auto& self, const auto& provider,
                                      const auto& orderableId) { return self->call(executor, *provider, orderableId); },
                                   self, provider, orderableId);
    co_return co_await std::move(read);
}

// ---- SplitOrderableChildrenUseCase -------------------------------------------------------------

SplitOrderableChildrenUseCase::SplitOrderableChildrenUseCase(
    std::shared_ptr<const CalculateOrderableSplitAmountsUseCase> amounts, std::shared_ptr<const Clock> clock)
    : _amounts(std::move(amounts)), _clock(std::move(clock)) {}

std::map<std::string, std::string> SplitOrderableChildrenUseCase::call(
    db::Executor& executor, const ChildLineScope& scope, const std::vector<OrderableModel>& children,
    std::int64_t parentQuantity, const std::string& newParentId, std::int64_t parentSplitQuantity,
    const std::string& targetOrderId, const std::vector<OrderableModel>& tree, bool isUnderPackPart) const {
    std::map<std::string, std::string> ids;
    const std::int64_t now = _clock->nowMicros();
    for (const auto& child : children) {
        const std::int64_t own = child.quantity.value_or(0);
        if (own <= 0 || !child.id) continue;
        const bool isPart = child.orderableType == OrderableTypeEnum::variant && child.parentOrderableId.has_value();
        const bool proportional = isUnderPackPart || isPart;
        const std::int64_t split =
            proportional && parentQuantity != 0 ? parentSplitQuantity * own / parentQuantity : parentSplitQuantity;
        const SplitAmounts amounts = _amounts->call(scope, parentQuantity, child, parentSplitQuantity);
        const std::int64_t kept = proportional ? own - split : parentQuantity - parentSplitQuantity;
        scope.lines->updateOrderable(executor, remainingPartOf(child, kept, amounts.remainingTotal, amounts.remainingVat,
                                                               amounts.remainingUndiscountedTotal,
                                                               amounts.remainingFixedDiscount));
        OrderableModel copy = splitPartOf(child, ulidToUuid(newUlid()), targetOrderId, split, amounts, now);
        copy.parentOrderableId = newParentId;
        scope.lines->insertOrderable(executor, copy);
        ids.emplace(*child.id, *copy.id);
        if (!isPart) continue;
        std::vector<OrderableModel> grandchildren;
        for (const auto& row : tree) {
            if (row.parentOrderableId == child.id) grandchildren.push_back(row);
        }
        if (grandchildren.empty()) continue;
        const auto nested = call(executor, scope, grandchildren, own, *copy.id, split, targetOrderId, tree, true);
        ids.insert(nested.begin(), nested.end());
    }
    return ids;
}

// ---- SplitOrderableByQuantityUseCase -----------------------------------------------------------

SplitOrderableByQuantityUseCase::SplitOrderableByQuantityUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

QCoro::Task<std::string> SplitOrderableByQuantityUseCase::call(std::string orderableId, std::int64_t quantityToSplit,
                                                               std::string targetOrderId) {
    const DiscountApplicationsWriter::Scope scope = _c.writer->scope();
    const std::int64_t now = _c.clock->nowMicros();
    auto self = this;
    auto job = scope.orderables->database()->transaction(
        db::WriteContext{},
        [](db::Executor& tx, const auto& self, const auto& scope, const auto& now, const auto& orderableId,
           const auto& quantityToSplit, const auto& targetOrderId) {
            return self->callIn(tx, scope, now, orderableId, quantityToSplit, targetOrderId);
        },
        self, scope, now, orderableId, quantityToSplit, targetOrderId);
    co_return co_await std::move(job);
}

std::string SplitOrderableByQuantityUseCase::callIn(db::Executor& tx, const DiscountApplicationsWriter::Scope& writerScope,
                                                    std::int64_t now, const std::string& orderableId,
                                                    std::int64_t quantityToSplit,
                                                    const std::string& targetOrderId) const {
    if (orderableId.empty()) throw std::invalid_argument("orderableId cannot be empty");
    if (quantityToSplit < 1) throw std::invalid_argument("quantityToSplit must be greater than 0");
    if (targetOrderId.empty()) throw std::invalid_argument("targetOrderId cannot be empty");
    const ChildLineScope scope{writerScope.orderables, writerScope.vatRates, writerScope.unitFactors};
    const auto& lines = *scope.lines;
    const std::vector<OrderableModel> tree = lines.getWithChildren(tx, orderableId, true);
    if (tree.empty()) throw std::logic_error("Orderable with id " + orderableId + " not found");
    const OrderableModel source = splitRowWithId(tree, orderableId);
    const std::int64_t quantity = source.quantity.value_or(0);
    if (quantity < 1) throw std::logic_error("Source orderable has invalid quantity: " + std::to_string(quantity));
    if (quantityToSplit >= quantity) {
        throw std::invalid_argument("quantityToSplit (" + std::to_string(quantityToSplit) +
                                    ") must be less than current quantity (" + std::to_string(quantity) +
                                    "). For full-quantity transfers, use TransferOrderableUseCase.");
    }
    if (source.orderableType == OrderableTypeEnum::menuItem && source.quantityUnitId) throw MeasuredDishSplitException();
    if (_c.editableAddon->call(tx, lines, orderableId)) throw EditableAddonSplitException();

    const SplitAmounts amounts = _c.amounts->call(scope, quantity, source, quantityToSplit);
    std::vector<OrderableModel> children;
    for (const auto& row : tree) {
        if (row.parentOrderableId == source.id) children.push_back(row);
    }
    const std::string newId = ulidToUuid(newUlid());
    lines.updateOrderable(tx, remainingPartOf(source, quantity - quantityToSplit, amounts.remainingTotal,
                                              amounts.remainingVat, amounts.remainingUndiscountedTotal,
                                              amounts.remainingFixedDiscount));
    lines.insertOrderable(tx, splitPartOf(source, newId, targetOrderId, quantityToSplit, amounts, now));
    std::map<std::string, std::string> dividedChildren;
    if (!children.empty()) {
        dividedChildren = _c.children->call(tx, scope, children, quantity, newId, quantityToSplit, targetOrderId, tree);
    }

    // The line's manual discount and its share of order-scoped discounts follow the units.
    const auto manual = _c.manualDiscounts->jobFor(writerScope);
    ManualLineDiscountSyncer::splitManualLineDiscountIn(
        tx, *manual, amounts.splitDiscountTotal, newId, amounts.remainingUndiscountedTotal - amounts.remainingTotal,
        source.orderId.value_or(""), orderableId, targetOrderId);
    _c.writer->splitOrderScopedAllocationsToNewOrderable(tx, writerScope, newId, orderableId);
    for (const auto& [oldChild, newChild] : dividedChildren) {
        _c.writer->splitOrderScopedAllocationsToNewOrderable(tx, writerScope, newChild, oldChild);
    }
    return newId;
}

struct SplitOrderableByQuantityUseCase::Prepared {
    std::shared_ptr<const SplitOrderableByQuantityUseCase> useCase;
    DiscountApplicationsWriter::Scope writerScope;
    std::int64_t nowMicros = 0;
};

std::shared_ptr<const SplitOrderableByQuantityUseCase::Prepared> SplitOrderableByQuantityUseCase::prepare() const {
    return std::make_shared<const Prepared>(
        Prepared{std::make_shared<const SplitOrderableByQuantityUseCase>(_c), _c.writer->scope(), _c.clock->nowMicros()});
}

std::string SplitOrderableByQuantityUseCase::callIn(db::Executor& executor, const Prepared& prepared,
                                                    const std::string& orderableId, std::int64_t quantityToSplit,
                                                    const std::string& targetOrderId) {
    return prepared.useCase->callIn(executor, prepared.writerScope, prepared.nowMicros, orderableId, quantityToSplit,
                                    targetOrderId);
}

// ---- ResolveTargetOrderForTableUseCase ---------------------------------------------------------

ResolveTargetOrderForTableUseCase::ResolveTargetOrderForTableUseCase(std::shared_ptr<OrderRepository> orders,
                                                                     std::shared_ptr<UpsertOrderUseCase> upsert,
                                                                     std::shared_ptr<OrderSyncQueue> sync,
                                                                     std::shared_ptr<AppDatabase> database,
                                                                     std::shared_ptr<const Clock> clock)
    : _orders(std::move(orders)),
      _upsert(std::move(upsert)),
      _sync(std::move(sync)),
      _database(std::move(database)),
      _clock(std::move(clock)) {}

QCoro::Task<std::string> ResolveTargetOrderForTableUseCase::call(std::string sourceOrderId, std::string tableId,
                                                                 std::optional<std::int64_t> peopleServed) {
    auto readTable = _database->read(
        [](db::Executor& executor, const auto& tableId) {
            const auto [group, table] = db::daos::TablesWithTableGroupsDao::getById(executor, tableId);
            return table ? table->ongoingOrderId : std::optional<std::string>();
        },
        tableId);
    const std::optional<std::string> ongoing = co_await std::move(readTable);
    if (ongoing && !ongoing->empty()) {
        const auto open = co_await _orders->getOrderById(*ongoing);
        if (open) co_return *ongoing;
    }

    const auto source = co_await _orders->getOrderById(sourceOrderId);
    if (!source) throw std::logic_error("Source order " + sourceOrderId + " not found");
    UpsertOrderParams params;
    params.orderType = source->orderType.value_or(db::OrderTypeEnum::order);
    params.salesChannel = source->salesChannel.value_or(db::SalesChannelEnum::pos);
    params.status = source->status.value_or(db::OrderStatusEnum::pending);
    params.paymentStatus = source->paymentStatus.value_or(db::PaymentStatusEnum::notPaid);
    params.totalCurrency = source->totalCurrency.value_or(db::CurrencyEnum::euro);
    params.posDeviceId = source->posDeviceId;
    params.posLocationId = source->posLocationId;
    params.peopleServed = peopleServed ? peopleServed : source->peopleServed;
    params.notes = source->notes;
    params.placedBy = source->placedById;
    params.customerId = source->userId;
    params.tableId = tableId;
    auto upsert = _upsert->call(ulidToUuid(newUlid()), params);
    const auto created = co_await std::move(upsert);
    if (!created || !created->id || created->id->empty()) {
        throw std::logic_error("Failed to create target order for table " + tableId);
    }
    const std::string orderId = *created->id;
    co_await _sync->ensureSynced(orderId);
    auto clock = _clock;
    auto occupy = _database->write(
        [](db::Executor& executor, const auto& clock, const auto& tableId, const auto& orderId) {
            try {
                db::daos::TablesDao::updateTableStatus(executor, *clock, tableId, orderId,
                                                       db::TableStatusEnum::occupied);
            } catch (const db::daos::TableNotFoundException&) {
                // An unknown table is not occupied; the order stands on its own.
            }
        },
        clock, tableId, orderId);
    co_await std::move(occupy);
    co_return orderId;
}

// ---- TransferOrderableUseCase ------------------------------------------------------------------

TransferOrderableUseCase::TransferOrderableUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<TransferResult> TransferOrderableUseCase::call(std::string orderableId, std::string tableId,
                                                           TransferOptions options) {
    std::shared_ptr<const OrderableDataProvider> provider = _c.lines->getProvider();
    const std::vector<OrderableModel> tree = co_await provider->getWithChildren(orderableId, true);
    if (tree.empty()) throw std::invalid_argument("Orderable with id " + orderableId + " not found");
    const OrderableModel line = splitRowWithId(tree, orderableId);
    if (!line.orderId || line.orderId->empty()) {
        throw std::logic_error("Source order id is missing for orderable " + orderableId);
    }
    const std::string sourceId = *line.orderId;
    std::string targetId;
    if (options.targetOrderId) {
        targetId = *options.targetOrderId;
    } else {
        targetId = co_await _c.resolveTarget->call(sourceId, tableId, options.peopleServed);
    }
    if (targetId == sourceId) {
        auto store = provider->runInTransaction(&TransferMoveJob::storeOne, _c.totals->inJob(), sourceId);
        const OrderWithDetails order = co_await std::move(store);
        co_return TransferResult{order, sourceId, order, sourceId};
    }

    TransferMoveJob job{.lines = provider,
                        .clearing = _c.clearDiscounts->prepare(),
                        .clear = options.clearOrderLevelDiscounts,
                        .orderableId = orderableId,
                        .sourceId = sourceId,
                        .targetId = targetId,
                        .note = splitNoteIsBlank(options.note) ? std::nullopt : options.note,
                        .totals = _c.totals->inJob()};
    auto move = provider->runInTransaction(&TransferMoveJob::run, std::move(job));
    TransferMoveJob::Done done = co_await std::move(move);
    if (!done.moved || !options.reconcileOffers) {
        co_return TransferResult{std::move(done.source), sourceId, std::move(done.target), targetId};
    }
    // Each reconcile that changes an order's offers stores its totals with them; the orders are
    // then answered as they stand after the offers.
    co_await _c.offers->call(sourceId);
    if (options.reconcileTargetOffers) co_await _c.offers->call(targetId);
    auto read = provider->database()->read(&TransferMoveJob::readBoth, _c.totals->inJob(), sourceId, targetId);
    auto [source, target] = co_await std::move(read);
    co_return TransferResult{std::move(source), sourceId, std::move(target), targetId};
}

bool TransferOrderableUseCase::moveIn(db::Executor& tx, const OrderableDataProvider& lines,
                                      const std::string& orderableId, const std::string& targetId,
                                      const std::optional<std::string>& note) {
    const std::vector<OrderableModel> rows = lines.getWithChildren(tx, orderableId, true);
    if (rows.empty()) return false;
    std::vector<std::string> ids;
    for (const auto& row : rows) {
        if (row.id) ids.push_back(*row.id);
    }
    lines.updateOrderablesOrderIdByIds(tx, ids, targetId);
    if (note) {
        const OrderableModel& moved = splitRowWithId(rows, orderableId);
        OrderableUpdate update;
        update.id = orderableId;
        update.quantity = moved.quantity.value_or(0);
        update.totalAmount = moved.totalAmount.value_or(0);
        update.vatAmount = moved.vatAmount.value_or(0);
        update.undiscountedTotal = moved.undiscountedTotal.value_or(moved.totalAmount.value_or(0));
        update.isRefund = moved.isRefund.value_or(0) == 1;
        update.note = note;
        lines.updateOrderable(tx, update);
    }
    return true;
}

QCoro::Task<void> TransferOrderableUseCase::reconcileOffers(std::string orderId) {
    co_await _c.offers->call(std::move(orderId));
}

}  // namespace brelo::ordering
