#include "app/features/ordering/domain/line_edits/reprice_result.h"

#include "app/database/models/value_support.h"

namespace brelo::ordering {

namespace rv = db::models::value;

namespace {

std::string repriceOptText(const std::optional<std::string>& value) { return value ? *value : std::string("null"); }

template <typename T>
std::string repriceListText(const std::vector<T>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += values[i].toString();
    }
    return out + "]";
}

void repriceHashText(std::size_t& seed, const std::optional<std::string>& value) {
    rv::combine(seed, value ? std::hash<std::string>{}(*value) + 1 : 0);
}

}  // namespace

std::string LineReprice::toString() const {
    return "LineReprice(orderableId: " + orderableId + ", quantity: " + std::to_string(quantity) +
           ", fromPrice: " + std::to_string(fromPrice) + ", fromPriceListId: " + repriceOptText(fromPriceListId) +
           ", toPrice: " + std::to_string(toPrice) + ", toPriceListId: " + repriceOptText(toPriceListId) +
           ", toPriceListName: " + repriceOptText(toPriceListName) +
           ", leftSegmentPrice: " + (leftSegmentPrice ? "true" : "false") +
           ", subtotalChange: " + std::to_string(subtotalChange) + ")";
}

std::size_t LineReprice::hash() const {
    std::size_t seed = 0x4c696e6552ULL;
    rv::combine(seed, std::hash<std::string>{}(orderableId));
    rv::combine(seed, std::hash<std::int64_t>{}(quantity));
    rv::combine(seed, std::hash<std::int64_t>{}(fromPrice));
    repriceHashText(seed, fromPriceListId);
    rv::combine(seed, std::hash<std::int64_t>{}(toPrice));
    repriceHashText(seed, toPriceListId);
    repriceHashText(seed, toPriceListName);
    rv::combine(seed, leftSegmentPrice ? 1 : 0);
    rv::combine(seed, std::hash<std::int64_t>{}(subtotalChange));
    return seed;
}

std::string LimitSplit::toString() const {
    return "LimitSplit(itemName: " + itemName + ", unitsAtList: " + std::to_string(unitsAtList) +
           ", unitsAtNextPrice: " + std::to_string(unitsAtNextPrice) +
           ", limitReached: " + (limitReached ? "true" : "false") + ", listName: " + repriceOptText(listName) +
           ", nextPriceName: " + repriceOptText(nextPriceName) + ")";
}

std::size_t LimitSplit::hash() const {
    std::size_t seed = 0x4c696d6974ULL;
    rv::combine(seed, std::hash<std::string>{}(itemName));
    rv::combine(seed, std::hash<std::int64_t>{}(unitsAtList));
    rv::combine(seed, std::hash<std::int64_t>{}(unitsAtNextPrice));
    rv::combine(seed, limitReached ? 1 : 0);
    repriceHashText(seed, listName);
    repriceHashText(seed, nextPriceName);
    return seed;
}

std::string LimitSplitResult::toString() const {
    return "LimitSplitResult(splits: " + repriceListText(splits) +
           ", clearedCashierDiscount: " + (clearedCashierDiscount ? "true" : "false") +
           ", forCustomer: " + (forCustomer ? "true" : "false") + ")";
}

std::size_t LimitSplitResult::hash() const {
    std::size_t seed = 0x53706c6974ULL;
    for (const auto& split : splits) rv::combine(seed, split.hash());
    rv::combine(seed, clearedCashierDiscount ? 1 : 0);
    rv::combine(seed, forCustomer ? 1 : 0);
    return seed;
}

std::string RepriceResult::toString() const {
    return "RepriceResult(orderId: " + orderId + ", customer: " + customer.toString() +
           ", lines: " + repriceListText(lines) +
           ", clearedCashierDiscount: " + (clearedCashierDiscount ? "true" : "false") +
           ", lockedByPayment: " + (lockedByPayment ? "true" : "false") + ", limits: " + limits.toString() + ")";
}

std::size_t RepriceResult::hash() const {
    std::size_t seed = 0x5265707269ULL;
    rv::combine(seed, std::hash<std::string>{}(orderId));
    rv::combine(seed, customer.hash());
    for (const auto& line : lines) rv::combine(seed, line.hash());
    rv::combine(seed, clearedCashierDiscount ? 1 : 0);
    rv::combine(seed, lockedByPayment ? 1 : 0);
    rv::combine(seed, limits.hash());
    return seed;
}

}  // namespace brelo::ordering
