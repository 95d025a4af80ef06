#include "app/features/ordering/data/order/mappers/order_details_mapper.h"

#include "app/database/read_memo.h"

#include "app/features/ordering/data/order/mappers/read_wave.h"
#include "app/features/ordering/domain/collaborators/order_read_sources.h"
#include "app/features/ordering/domain/models/line_discount_breakdown_builder.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <fmt/format.h>

#include <set>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

// A line whose own discount took something off it, so that its breakdown may be asked for.
bool orderMapperIsBreakdownCandidate(const order_storage::OrderableModel& row) {
    if (row.deletedAt || !row.id || !row.discountType) return false;
    const auto type = *row.discountType;
    if (type != db::DiscountTypeEnum::percentage && type != db::DiscountTypeEnum::fixedAmount &&
        type != db::DiscountTypeEnum::buyXGetY) {
        return false;
    }
    return row.totalAmount.value_or(0) < row.undiscountedTotal.value_or(0);
}

}  // namespace

OrderDetailsMapper::OrderDetailsMapper(Sources sources) : _sources(std::move(sources)) {}

OrderWithDetails OrderDetailsMapper::mapToDetails(db::Executor& executor, bool withStock, std::int64_t locationId,
                                                  const order_storage::OrderModel& order) {
    if (!order.id) throw std::invalid_argument("Order ID cannot be null!");
    if (!executor.readMemo()) return withPackLines(read(executor, withStock, locationId, order));
    // One edit of a sale has the read model built by several of its steps and by the screen
    // watching it, mostly with only the order's own row changed in between (its totals). The
    // reads do not look at the orders table (the row is handed in) nor at the outbox, so the
    // kept reads stand while only those change, and serve any row of the order that names
    // the same people and table. They are made with the stock of the location and handed out
    // without it where it was not asked for.
    static const std::vector<std::string_view> notRead{"orders", "sync_outbox"};
    const std::string key = fmt::format("order details\n{}\n{}\n{}", fmt::ptr(_sources.lines->storeIdentity()),
                                        locationId, *order.id);
    OrderWithDetails details = db::memoisedRead<OrderWithDetails>(
        executor, key, [&](db::Executor& ex) { return read(ex, /*withStock=*/true, locationId, order); }, notRead);
    const auto& kept = details.order;
    if (kept.userId != order.userId || kept.parkedByUserId != order.parkedByUserId || kept.tableId != order.tableId) {
        return withPackLines(read(executor, withStock, locationId, order));
    }
    details.order = order;
    if (!withStock) {
        for (auto& line : details.orderItems) {
            const auto* variant = line.as<OrderableVariant>();
            if (!variant || !variant->inventoryItem) continue;
            OrderableVariant withoutStock = *variant;
            withoutStock.inventoryItem.reset();
            line = OrderableWithDetailsDto(std::move(withoutStock));
        }
    }
    return withPackLines(std::move(details));
}

OrderWithDetails OrderDetailsMapper::read(db::Executor& executor, bool withStock, std::int64_t locationId,
                                          const order_storage::OrderModel& order) {
    const std::string& orderId = *order.id;

    OrderWithDetails details;
    details.order = order;
    std::optional<CustomerModel> parkedByPerson;
    std::optional<TableWithGroup> table;
    {
        ReadWave wave;
        wave.run("lines", [&] { details.orderItems = _sources.lines->linesWithDetails(executor, withStock, locationId, orderId); });
        wave.run("customer", [&] {
            if (order.userId) details.customer = _sources.customers->customerById(executor, *order.userId);
        });
        wave.run("parked by", [&] {
            if (order.parkedByUserId) parkedByPerson = _sources.customers->customerById(executor, *order.parkedByUserId);
        });
        wave.run("table", [&] {
            if (order.tableId) table = _sources.tables->tableById(executor, *order.tableId);
        });
        wave.run("deductible payments", [&] {
            details.deductibleTransactions = _sources.payments->deductibleTransactions(executor, orderId);
        });
        wave.run("loyalty discount data", [&] {
            details.loyaltyDiscountData = _sources.lines->loyaltyDiscountData(executor, orderId);
        });
        wave.run("buy-X-get-Y total", [&] { details.bxgyDiscountTotal = _sources.discounts->sumBxgyForOrder(executor, orderId); });
        wave.run("discount applications", [&] {
            details.discountApplications = _sources.discounts->applicationsForOrder(executor, orderId);
        });
        wave.run("price-list switches", [&] { details.priceListSwitches = _sources.switches->switches(executor); });
        wave.finish();
    }
    {
        ReadWave wave;
        wave.run("automatic discount removals", [&] {
            details.automaticDiscountRemovals = _sources.rules->removalsForOrder(executor, orderId);
        });
        wave.run("automatic membership discounts", [&] {
            details.automaticMembershipDiscountIds = _sources.rules->automaticMembershipDiscountIds(executor);
        });
        wave.finish();
    }

    UserResponse parkedBy;
    parkedBy.id = order.parkedByUserId;
    if (parkedByPerson) {
        parkedBy.firstName = parkedByPerson->firstName;
        parkedBy.lastName = parkedByPerson->lastName;
    }
    details.parkedBy = std::move(parkedBy);
    if (table) {
        details.table = std::move(table->table);
        details.tableGroup = std::move(table->group);
    }

    // Buy-X-get-Y context: the offers of the live lines discounted by one.
    std::vector<std::int64_t> bxgyIds;
    {
        std::set<std::int64_t> seen;
        for (const auto& line : details.orderItems) {
            const auto& row = line.orderable();
            if (row.discountType == db::DiscountTypeEnum::buyXGetY && row.discountId && !row.deletedAt &&
                seen.insert(*row.discountId).second) {
                bxgyIds.push_back(*row.discountId);
            }
        }
    }
    if (!bxgyIds.empty()) details.bxgyContextByDiscountId = _sources.rules->bxgyByDiscountIds(executor, bxgyIds);

    // Per-line discount breakdown, reading the allocations only when a line needs them.
    std::vector<const OrderableWithDetailsDto*> candidates;
    for (const auto& line : details.orderItems) {
        if (orderMapperIsBreakdownCandidate(line.orderable())) candidates.push_back(&line);
    }
    if (!candidates.empty()) {
        std::map<std::string, std::vector<LineAllocationShare>> sharesByLine;
        for (const auto& entry : _sources.discounts->lineAllocationsWithParent(executor, orderId)) {
            if (!entry.allocation.allocatableId) continue;
            sharesByLine[*entry.allocation.allocatableId].push_back(
                LineAllocationShare{.id = entry.allocation.id,
                                    .amount = entry.allocation.amount.value_or(0),
                                    .createdAt = entry.allocation.createdAt,
                                    .valueType = entry.valueType,
                                    .targetSelection = entry.targetSelection,
                                    .value = entry.value});
        }
        const LineDiscountBreakdownBuilder builder(_sources.scale);
        static const std::vector<LineAllocationShare> noShares;
        for (const auto* line : candidates) {
            const auto& row = line->orderable();
            const auto shares = sharesByLine.find(*row.id);
            auto breakdown = builder.build(shares == sharesByLine.end() ? noShares : shares->second, row);
            if (breakdown) details.lineDiscountBreakdownByOrderableId.insert_or_assign(*row.id, std::move(*breakdown));
        }
    }

    return details;
}

OrderWithDetails OrderDetailsMapper::withPackLines(OrderWithDetails details) const {
    auto packs = _sources.packLines->find(details);
    if (!packs.fixed.empty()) {
        details.fixedQuantityLineIds = std::move(packs.fixed);
        details.changedPackLineIds = std::move(packs.changed);
    }
    return details;
}

}  // namespace brelo::ordering
