#include "app/features/ordering/domain/line_additions/last_line_merge.h"

#include <utility>

namespace brelo::ordering {

std::vector<std::string> liveLineIdsOf(const OrderWithDetails& sale, db::OrderableTypeEnum type) {
    std::vector<std::string> ids;
    for (const auto& line : sale.orderItems) {
        const auto& row = line.orderable();
        if (row.orderableType == type && !row.deletedAt && row.id) ids.push_back(*row.id);
    }
    return ids;
}

std::optional<OrderableModel> mergeCandidateOf(const OrderWithDetails& sale, db::OrderableTypeEnum type,
                                               std::set<std::string> paidLineIds,
                                               const std::optional<std::string>& replacingLineId) {
    if (replacingLineId) paidLineIds.insert(*replacingLineId);
    return sale.getLastOrderedItem(type, paidLineIds);
}

bool sellsTheSameAs(const OrderableModel& candidate, std::int64_t itemId, std::int64_t unitPrice,
                    const std::optional<std::string>& priceListId, std::int64_t posDeviceId) {
    return candidate.orderableId == std::to_string(itemId) && candidate.unitPrice == unitPrice &&
           candidate.priceListId == priceListId && (!candidate.posDeviceId || *candidate.posDeviceId == posDeviceId);
}

}  // namespace brelo::ordering
