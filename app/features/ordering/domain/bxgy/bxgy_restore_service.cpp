#include "app/features/ordering/domain/bxgy/bxgy_restore_service.h"

#include "app/database/models/value_support.h"
#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <utility>

namespace brelo::ordering {

using db::DiscountTypeEnum;

namespace {

bool restoreIsOfferRow(const OrderableModel& line) { return line.discountType == DiscountTypeEnum::buyXGetY; }
bool restoreIsRefund(const OrderableModel& line) { return line.isRefund.value_or(0) == 1; }
bool restoreIsDeleted(const OrderableModel& line) { return line.deletedAt.has_value(); }
bool restoreCarriesBxgyId(const OrderableModel& line, const BxgyRestoreService::DiscountIds& ids) {
    return line.discountId && ids.contains(*line.discountId);
}
bool sameItem(const OrderableModel& a, const OrderableModel& b) {
    return a.orderableType == b.orderableType && a.orderableId == b.orderableId;
}
const std::string& idOf(const OrderableModel& line) {
    static const std::string none;
    return line.id ? *line.id : none;
}

std::optional<MarkedTime> earliest(const std::vector<OrderableModel>& rows, std::optional<MarkedTime> OrderableModel::*field) {
    std::optional<MarkedTime> best;
    for (const auto& row : rows) {
        const auto& value = row.*field;
        if (value && (!best || value->micros < best->micros)) best = value;
    }
    return best;
}

BxgySiblingRestoreDto& entryFor(BxgyRestorePlan& plan, const OrderableModel& sibling) {
    for (auto& entry : plan) {
        if (idOf(entry.sibling) == idOf(sibling)) return entry;
    }
    plan.push_back(BxgySiblingRestoreDto{.sibling = sibling});
    return plan.back();
}

std::map<std::string, OrderableModel> linesById(const std::vector<OrderableModel>& lines) {
    std::map<std::string, OrderableModel> byId;
    for (const auto& line : lines) {
        if (line.id) byId.try_emplace(*line.id, line);
    }
    return byId;
}

const std::vector<BxgyRestoreService::Link>& linksOf(const BxgyRestoreService::LinksByRow& links, const OrderableModel& row) {
    static const std::vector<BxgyRestoreService::Link> none;
    const auto found = links.find(idOf(row));
    return found == links.end() ? none : found->second;
}

}  // namespace

std::int64_t BxgySiblingRestoreDto::baseQuantity() const {
    return restoreIsDeleted(sibling) ? 0 : sibling.quantity.value_or(0);
}

bool BxgySiblingRestoreDto::rowsSent() const {
    return !rows.empty() &&
           std::all_of(rows.begin(), rows.end(), [](const OrderableModel& row) { return row.isProcessed.value_or(0) == 1; });
}

OrderableModel BxgySiblingRestoreDto::restoredLine() const {
    OrderableModel line = sibling;
    line.quantity = baseQuantity() + buyUnits + getUnits;
    line.deletedAt.reset();
    if (!restoreIsDeleted(sibling)) return line;
    if (rowsSent()) {
        line.isProcessed = 1;
        line.processedAt = earliest(rows, &OrderableModel::processedAt);
        line.firedAt = earliest(rows, &OrderableModel::firedAt);
    } else {
        line.isProcessed = 0;
        line.processedAt.reset();
        line.firedAt.reset();
    }
    return line;
}

std::string BxgySiblingRestoreDto::toString() const {
    namespace rv = db::models::value;
    std::string out = "BxgySiblingRestoreDto(sibling: " + sibling.toString() + ", buyRowIds: " + rv::text(buyRowIds) +
                      ", links: [";
    for (std::size_t i = 0; i < links.size(); ++i) out += (i ? ", " : "") + links[i].toString();
    out += "], rows: " + rv::text(rows);
    return out + ", buyUnits: " + std::to_string(buyUnits) + ", getUnits: " + std::to_string(getUnits) + ")";
}

bool BxgyRestoreService::isManaged(const OrderableModel& line, const DiscountIds& bxgyIds) {
    return !restoreIsRefund(line) && (restoreIsOfferRow(line) || restoreCarriesBxgyId(line, bxgyIds));
}

std::vector<OrderableModel> BxgyRestoreService::findManagedRows(const std::vector<OrderableModel>& lines,
                                                                const DiscountIds& bxgyIds) {
    std::vector<OrderableModel> rows;
    for (const auto& line : lines) {
        if (isManaged(line, bxgyIds) && !restoreIsDeleted(line) && line.quantity.value_or(0) > 0) rows.push_back(line);
    }
    return rows;
}

OrderableModel BxgyRestoreService::plainLine(const OrderableModel& line) {
    if (!restoreIsOfferRow(line)) return line;
    OrderableModel plain = line;
    const std::int64_t price = line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
    const std::int64_t quantity = line.quantity.value_or(0);
    plain.discountId.reset();
    plain.discountType.reset();
    plain.discountAmount.reset();
    plain.discountTotal = 0;
    plain.discountedUnitPrice = price;
    const auto total = DiscountMath::narrow(static_cast<DiscountMath::Int128>(price) * quantity);
    plain.totalAmount = total;
    plain.undiscountedTotal = total;
    return plain;
}

std::optional<std::vector<BxgyRestoreService::Link>> BxgyRestoreService::validLinks(
    const OrderableModel& row, const std::vector<Link>& links, const std::map<std::string, OrderableModel>& linesById,
    const DiscountIds& bxgyIds) {
    if (links.empty()) return std::nullopt;
    std::vector<Link> used = links;
    const std::int64_t quantity = row.quantity.value_or(0);
    std::int64_t sum = 0;
    for (const auto& link : links) sum += link.units;
    if (quantity != sum) {
        if (links.size() != 1 || quantity < 1 || sum <= quantity) return std::nullopt;
        used[0].units = quantity;
    }
    for (const auto& link : used) {
        const auto found = linesById.find(link.sourceOrderableId);
        if (found == linesById.end()) return std::nullopt;
        const auto& source = found->second;
        if (idOf(source) == idOf(row) || !sameItem(source, row) || restoreIsRefund(source) || restoreIsOfferRow(source) ||
            restoreCarriesBxgyId(source, bxgyIds)) {
            return std::nullopt;
        }
    }
    return used;
}

std::optional<OrderableModel> BxgyRestoreService::findSibling(const std::vector<OrderableModel>& lines,
                                                              const OrderableModel& row, const DiscountIds& bxgyIds) {
    const OrderableModel* firstDeleted = nullptr;
    for (const auto& line : lines) {
        if (idOf(line) == idOf(row) || !sameItem(line, row) || restoreIsRefund(line) || isManaged(line, bxgyIds)) continue;
        if (!restoreIsDeleted(line)) return line;
        if (!firstDeleted) firstDeleted = &line;
    }
    if (firstDeleted) return *firstDeleted;
    return std::nullopt;
}

std::vector<OrderableModel> BxgyRestoreService::findMovedRows(const std::vector<OrderableModel>& lines,
                                                              const DiscountIds& bxgyIds, const LinksByRow& links) {
    const auto byId = linesById(lines);
    std::vector<OrderableModel> moved;
    for (const auto& row : findManagedRows(lines, bxgyIds)) {
        if (validLinks(row, linksOf(links, row), byId, bxgyIds)) continue;
        if (findSibling(lines, row, bxgyIds)) continue;
        moved.push_back(row);
    }
    return moved;
}

BxgyRestorePlan BxgyRestoreService::planRestore(const std::vector<OrderableModel>& lines, const DiscountIds& bxgyIds,
                                                const LinksByRow& links) {
    const auto byId = linesById(lines);
    BxgyRestorePlan plan;
    for (const auto& row : findManagedRows(lines, bxgyIds)) {
        const bool offer = restoreIsOfferRow(row);
        if (const auto valid = validLinks(row, linksOf(links, row), byId, bxgyIds)) {
            for (const auto& link : *valid) {
                auto& entry = entryFor(plan, byId.at(link.sourceOrderableId));
                entry.links.push_back(link);
                entry.rows.push_back(row);
                (offer ? entry.getUnits : entry.buyUnits) += link.units;
            }
        } else if (const auto sibling = findSibling(lines, row, bxgyIds)) {
            auto& entry = entryFor(plan, *sibling);
            entry.rows.push_back(row);
            if (offer) {
                entry.getUnits += row.quantity.value_or(0);
            } else {
                entry.buyUnits += row.quantity.value_or(0);
                entry.buyRowIds.push_back(idOf(row));
            }
        }
    }
    return plan;
}

bool BxgyRestoreService::isEligible(const OrderableModel& line) {
    if (line.isRefund.value_or(0) != 0) return false;
    if (line.orderableType == db::OrderableTypeEnum::variant) return !line.parentOrderableId.has_value();
    return line.orderableType == db::OrderableTypeEnum::menuItem;
}

std::vector<OrderableModel> BxgyRestoreService::virtuallyRestoreEligibleOrderables(const std::vector<OrderableModel>& lines,
                                                                                   const DiscountIds& bxgyIds,
                                                                                   const LinksByRow& links) {
    std::vector<OrderableModel> cart;
    const auto managed = findManagedRows(lines, bxgyIds);
    if (managed.empty()) {
        for (const auto& line : lines) {
            if (!restoreIsDeleted(line) && isEligible(line)) cart.push_back(line);
        }
        return cart;
    }
    const auto plan = planRestore(lines, bxgyIds, links);
    std::set<std::string> managedIds, movedIds;
    for (const auto& row : managed) managedIds.insert(idOf(row));
    for (const auto& row : findMovedRows(lines, bxgyIds, links)) movedIds.insert(idOf(row));
    for (const auto& line : lines) {
        std::optional<OrderableModel> kept;
        const auto& id = idOf(line);
        const auto entry = std::find_if(plan.begin(), plan.end(),
                                        [&id](const BxgySiblingRestoreDto& e) { return idOf(e.sibling) == id; });
        if (line.id && movedIds.contains(id)) {
            kept = plainLine(line);
        } else if (line.id && managedIds.contains(id)) {
            continue;
        } else if (line.id && entry != plan.end()) {
            kept = entry->restoredLine();
        } else if (!restoreIsDeleted(line)) {
            kept = line;
        }
        if (kept && isEligible(*kept)) cart.push_back(std::move(*kept));
    }
    return cart;
}

std::map<std::string, std::int64_t> BxgyRestoreService::voidedUnitsByLine(const std::vector<OrderableModel>& lines) {
    std::set<std::string> targets;
    for (const auto& line : lines) {
        if (!restoreIsRefund(line) && line.id) targets.insert(*line.id);
    }
    std::map<std::string, std::int64_t> voided;
    for (const auto& line : lines) {
        if (!restoreIsRefund(line) || restoreIsDeleted(line) || !line.notes || !targets.contains(*line.notes)) continue;
        voided[*line.notes] += line.quantity.value_or(0);
    }
    return voided;
}

std::vector<OrderableModel> BxgyRestoreService::withoutVoidedUnits(const std::vector<OrderableModel>& lines,
                                                                   const std::map<std::string, std::int64_t>& voided) {
    if (voided.empty()) return lines;
    std::vector<OrderableModel> kept;
    for (const auto& line : lines) {
        const auto found = line.id ? voided.find(*line.id) : voided.end();
        if (found == voided.end()) {
            kept.push_back(line);
            continue;
        }
        const std::int64_t quantity = line.quantity.value_or(0);
        if (found->second >= quantity) continue;
        OrderableModel less = line;
        less.quantity = quantity - found->second;
        kept.push_back(std::move(less));
    }
    return kept;
}

}  // namespace brelo::ordering
