#include "app/features/ordering/domain/refunds/past_order_refund_lines.h"

#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/refunds/gift_receipt_return_note.h"

namespace brelo::ordering {

std::vector<std::pair<std::string, std::string>> pastOrderRefundSources(const OrderWithDetails& order) {
    std::vector<std::pair<std::string, std::string>> sources;
    for (const auto& item : order.orderItems) {
        const auto& line = item.orderable();
        if (line.deletedAt || !line.id) continue;
        if (line.isRefund.value_or(0) != 1 || line.parentOrderableId) continue;
        if (isGiftReceiptReturnNote(line.notes) || !line.refundedOrderableId) continue;
        sources.emplace_back(*line.id, *line.refundedOrderableId);
    }
    return sources;
}

std::set<std::string> pastOrderRefundOrderableIds(const OrderWithDetails& order) {
    std::set<std::string> ids;
    for (const auto& [refundId, sourceId] : pastOrderRefundSources(order)) ids.insert(refundId);
    if (ids.empty()) return ids;
    const std::set<std::string> tops = ids;
    for (const auto& item : order.orderItems) {
        const auto& line = item.orderable();
        if (line.deletedAt || !line.id || !line.parentOrderableId) continue;
        if (tops.contains(*line.parentOrderableId)) ids.insert(*line.id);
    }
    return ids;
}

bool hasPastOrderRefundLine(const OrderWithDetails& order) { return !pastOrderRefundSources(order).empty(); }

std::set<std::string> HeldPastOrderRefundLines::pastOrderRefundOrderableIds(const OrderWithDetails& order) const {
    return ordering::pastOrderRefundOrderableIds(order);
}

std::set<std::string> HeldPastOrderRefundLines::pastOrderRefundSourceLineIds(const OrderWithDetails& order) const {
    std::set<std::string> ids;
    for (const auto& [refundId, sourceId] : pastOrderRefundSources(order)) ids.insert(refundId);
    return ids;
}

}  // namespace brelo::ordering
