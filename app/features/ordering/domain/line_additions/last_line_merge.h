#pragma once

// When a line entered on the register becomes more of the last line instead of a line of its
// own. Menu items and product variants share the first half of the rule: the candidate is the
// last live top-level line of the kind that is neither paid nor being replaced, and it must sell
// the same item at the same unit price from the same price list, entered on this till (or on no
// till at all). Each kind then adds its own conditions.

#include "app/features/ordering/domain/models/order_with_details.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {

// The ids of the sale's live lines of the kind: the lines whose payment the merge must look up.
std::vector<std::string> liveLineIdsOf(const OrderWithDetails& sale, db::OrderableTypeEnum type);

// The last live top-level line of the kind, leaving out the paid lines and the one being replaced.
std::optional<OrderableModel> mergeCandidateOf(const OrderWithDetails& sale, db::OrderableTypeEnum type,
                                               std::set<std::string> paidLineIds,
                                               const std::optional<std::string>& replacingLineId);

// Whether the candidate sells `itemId` at `unitPrice` from `priceListId` and was entered on
// `posDeviceId` (or on no till).
bool sellsTheSameAs(const OrderableModel& candidate, std::int64_t itemId, std::int64_t unitPrice,
                    const std::optional<std::string>& priceListId, std::int64_t posDeviceId);

}  // namespace brelo::ordering
