#include "app/features/ordering/data/bxgy/bxgy_child_rows_service.h"

#include "app/features/ordering/domain/bxgy/bxgy_orderable_builder.h"
#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <set>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;

std::int64_t childTimes(std::int64_t a, std::int64_t b) {
    return DiscountMath::narrow(static_cast<DiscountMath::Int128>(a) * b);
}

bool isAddonChild(const OrderableModel& line) { return line.orderableType == OrderableTypeEnum::addon; }

}  // namespace

BxgyChildRowsService::BxgyChildRowsService(std::shared_ptr<const DiscountApplicationsWriter> writer,
                                           std::shared_ptr<const BxgyOrderableBuilder> builder)
    : _writer(std::move(writer)), _builder(std::move(builder)) {}

std::vector<OrderableModel> BxgyChildRowsService::children(const BxgyJob& job, const std::string& lineId) const {
    auto lines = job.lines().getOrderablesByParentOrderableId(job.executor, lineId);
    std::erase_if(lines, [](const OrderableModel& line) {
        if (line.deletedAt || line.isRefund.value_or(0) == 1 || !line.id) return true;
        return line.orderableType != OrderableTypeEnum::addon && line.orderableType != OrderableTypeEnum::productionMessage;
    });
    return lines;
}

void BxgyChildRowsService::writeQuantity(const BxgyJob& job, const OrderableModel& line, std::int64_t quantity) const {
    const std::int64_t unitPrice = BxgyOrderableBuilder::listPriceOf(line);
    const std::int64_t discounted = BxgyOrderableBuilder::discountedPriceOf(line);
    job.lines().bxgySetQuantityAndRestore(job.executor, *line.id, quantity, unitPrice, discounted,
                                          _builder->vatFor(childTimes(quantity, discounted), line.vatId,
                                                           job.scope.vatRates));
}

void BxgyChildRowsService::resize(const BxgyJob& job, const OrderableModel& child, std::int64_t from,
                                  std::int64_t to) const {
    if (from == to) return;
    writeQuantity(job, child, to);
    _writer->rescaleNonBxgyAllocationsForOrderable(job.executor, job.scope, from, *child.id, to);
}

std::string BxgyChildRowsService::copy(const BxgyJob& job, const OrderableModel& child, const std::string& rowId,
                                       std::int64_t quantity) const {
    const std::int64_t c = BxgyOrderableBuilder::listPriceOf(child);
    const std::int64_t d = child.discountedUnitPrice.value_or(c);
    OrderableModel line = child;
    line.id = BxgyOrderableBuilder::newRowId();
    line.parentOrderableId = rowId;
    line.quantity = quantity;
    line.totalAmount = childTimes(quantity, d);
    line.undiscountedTotal = childTimes(quantity, c);
    line.discountTotal = childTimes(quantity, c) - childTimes(quantity, d);
    line.vatAmount = _builder->vatFor(childTimes(quantity, d), child.vatId, job.scope.vatRates);
    line.updatedAt = MarkedTime::utcAt(job.nowMicros);
    job.lines().insertOrderable(job.executor, line);
    if (isAddonChild(child)) _writer->mirrorNonBxgyAllocationsOntoOfferRow(job.executor, job.scope, *line.id, *child.id);
    return *line.id;
}

BxgyMovedChildren BxgyChildRowsService::shareOut(const BxgyJob& job, const std::map<std::string, std::int64_t>& unitsLeft,
                                                 const std::vector<BxgyOfferSourceDto>& sources,
                                                 const std::map<std::string, std::int64_t>& before) const {
    std::vector<std::pair<std::string, std::vector<const BxgyOfferSourceDto*>>> groups;
    for (const auto& source : sources) {
        auto at = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == source.sourceId; });
        if (at == groups.end()) {
            groups.emplace_back(source.sourceId, std::vector<const BxgyOfferSourceDto*>{});
            at = std::prev(groups.end());
        }
        at->second.push_back(&source);
    }

    BxgyMovedChildren moved;
    for (const auto& [sourceId, links] : groups) {
        const auto beforeAt = before.find(sourceId);
        const std::int64_t a = beforeAt == before.end() ? 0 : beforeAt->second;
        const auto leftAt = unitsLeft.find(sourceId);
        const std::int64_t b = leftAt == unitsLeft.end() ? 0 : leftAt->second;
        const auto& first = *links.front();
        for (const auto& child : children(job, sourceId)) {
            const bool addon = isAddonChild(child);
            const bool following = addon && child.quantity.has_value() && *child.quantity == a;
            if (addon && !following) {
                if (b != 0) continue;
                job.lines().bxgySetParent(job.executor, *child.id, first.offerRowId);
                moved[{first.offerRowId, sourceId}].push_back(db::BxgyMovedChild{*child.id, *child.id});
                continue;
            }
            std::size_t copiesFrom = 0;
            if (b != 0) {
                if (following) resize(job, child, a, b);
            } else {
                if (following) resize(job, child, a, first.units);
                job.lines().bxgySetParent(job.executor, *child.id, first.offerRowId);
                moved[{first.offerRowId, sourceId}].push_back(db::BxgyMovedChild{*child.id, *child.id});
                copiesFrom = 1;
            }
            for (std::size_t i = copiesFrom; i < links.size(); ++i) {
                const auto& link = *links[i];
                const std::string copyId = copy(job, child, link.offerRowId, addon ? link.units : 1);
                moved[{link.offerRowId, sourceId}].push_back(db::BxgyMovedChild{copyId, *child.id});
            }
        }
    }
    return moved;
}

void BxgyChildRowsService::joinBack(const BxgyJob& job, const std::string& siblingId, const BxgySiblingRestoreDto& entry,
                                    const BxgyRestoreService::LinksByRow& links) const {
    std::vector<std::pair<std::string, std::int64_t>> returned;
    for (const auto& link : entry.links) {
        for (const auto& child : link.movedChildren) {
            if (child.id != child.originId) {
                const auto copy = job.lines().getOrderableById(job.executor, child.id);
                if (!copy || copy->deletedAt) continue;
                const auto origin = job.lines().getOrderableById(job.executor, child.originId);
                if (origin && !origin->deletedAt) {
                    if (isAddonChild(*copy)) {
                        _writer->moveNonBxgyAllocations(job.executor, job.scope, child.id, child.originId);
                        auto at = std::find_if(returned.begin(), returned.end(),
                                               [&](const auto& r) { return r.first == child.originId; });
                        if (at == returned.end()) {
                            returned.emplace_back(child.originId, 0);
                            at = std::prev(returned.end());
                        }
                        at->second += copy->quantity.value_or(0);
                    }
                    job.lines().deleteOrderable(job.executor, child.id);
                    continue;
                }
            }
            job.lines().bxgySetParent(job.executor, child.id, siblingId);
        }
    }
    for (const auto& [originId, units] : returned) {
        const auto origin = job.lines().getOrderableById(job.executor, originId);
        if (!origin) continue;
        writeQuantity(job, *origin, origin->quantity.value_or(0) + units);
        _writer->joinNonBxgyAllocationsPerApplication(job.executor, job.scope, originId);
        _writer->resizeNonBxgyAllocationsToLineDiscount(job.executor, job.scope, originId);
    }

    std::set<std::string> linkedRows;
    for (const auto& link : entry.links) linkedRows.insert(link.offerOrderableId);
    for (const auto& row : entry.rows) {
        if (!row.id) continue;
        std::set<std::string> kept;
        if (linkedRows.count(*row.id)) {
            const auto found = links.find(*row.id);
            if (found != links.end())
                for (const auto& link : found->second)
                    for (const auto& child : link.movedChildren) kept.insert(child.id);
        }
        for (const auto& child : children(job, *row.id))
            if (!kept.count(*child.id)) job.lines().bxgySetParent(job.executor, *child.id, siblingId);
    }
}

}  // namespace brelo::ordering
