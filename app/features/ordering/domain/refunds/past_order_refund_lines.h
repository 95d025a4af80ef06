#pragma once

// The refunds of past-order lines held in the current sale: top-level refund lines that name
// a sold line in `refundedOrderableId` and carry no gift-receipt return note. The sale state
// machine refuses changes to them and their direct children.

#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

struct OrderWithDetails;

// Refund line id to the sold line it refunds, over the undeleted lines in line order.
std::vector<std::pair<std::string, std::string>> pastOrderRefundSources(const OrderWithDetails& order);
// Those refund lines and their direct children.
std::set<std::string> pastOrderRefundOrderableIds(const OrderWithDetails& order);
bool hasPastOrderRefundLine(const OrderWithDetails& order);

class HeldPastOrderRefundLines final : public PastOrderRefundLines {
public:
    std::set<std::string> pastOrderRefundOrderableIds(const OrderWithDetails& order) const override;
    // The refund lines themselves (the keys of the sources), which may be removed whole.
    std::set<std::string> pastOrderRefundSourceLineIds(const OrderWithDetails& order) const override;
};

}  // namespace brelo::ordering
