#include "app/features/ordering/domain/models/carried_records.h"

#include "app/database/models/value_support.h"

namespace brelo::ordering {

namespace rv = db::models::value;

std::string DiscountApplication::toString() const {
    return "DiscountApplication(id: " + rv::text(id) + ", discountId: " + rv::text(discountId) +
           ", code: " + rv::text(code) + ", title: " + rv::text(title) + ", valueType: " + rv::text(valueType) +
           ", value: " + rv::text(value) + ", targetSelection: " + rv::text(targetSelection) +
           ", totalAllocatedAmount: " + rv::text(totalAllocatedAmount) + ", createdAt: " + rv::text(createdAt) +
           ", deletedAt: " + rv::text(deletedAt) + ")";
}

std::size_t DiscountApplication::hash() const {
    std::size_t seed = 0x5d1a0c3e2b7f4a91ULL;
    rv::hashField(seed, id);
    rv::hashField(seed, discountId);
    rv::hashField(seed, code);
    rv::hashField(seed, title);
    rv::hashField(seed, valueType);
    rv::hashField(seed, value);
    rv::hashField(seed, targetSelection);
    rv::hashField(seed, totalAllocatedAmount);
    rv::hashField(seed, createdAt);
    rv::hashField(seed, deletedAt);
    return seed;
}

std::string LocalOrderDiscountRemoval::toString() const {
    return "LocalOrderDiscountRemoval(orderId: " + orderId + ", discountId: " + std::to_string(discountId) +
           ", kind: " + kind + ", title: " + rv::text(title) + ", removedByUserId: " + rv::text(removedByUserId) +
           ", createdAt: " + rv::text(createdAt) + ")";
}

std::size_t LocalOrderDiscountRemoval::hash() const {
    std::size_t seed = 0x3c6ef372fe94f82bULL;
    rv::hashField(seed, orderId);
    rv::hashField(seed, discountId);
    rv::hashField(seed, kind);
    rv::hashField(seed, title);
    rv::hashField(seed, removedByUserId);
    rv::hashField(seed, createdAt);
    return seed;
}

}  // namespace brelo::ordering
