#pragma once

// What a reprice of a sale's lines did (or would do) and what the price-list limits did after
// it. Filled by the repricing and limit use cases; carried by the undo event.

#include "app/features/catalogue/domain/catalogue_models.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

// One line moved to another price.
struct LineReprice {
    std::string orderableId;
    std::int64_t quantity = 1;  // the line's quantity when planned (1 when absent)
    std::int64_t fromPrice = 0;
    std::optional<std::string> fromPriceListId;  // none: the base price
    std::int64_t toPrice = 0;
    std::optional<std::string> toPriceListId;
    std::optional<std::string> toPriceListName;
    // The old price is only a chip for the new customer: the line left a price the customer
    // is not given, so the change cannot be undone.
    bool leftSegmentPrice = false;
    std::int64_t subtotalChange = 0;  // subtotal at the new price minus at the old one

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LineReprice&) const = default;
};

// What happened to one limited variant, for the notice.
struct LimitSplit {
    std::string itemName;
    std::int64_t unitsAtList = 0;
    std::int64_t unitsAtNextPrice = 0;
    bool limitReached = false;
    std::optional<std::string> listName;
    std::optional<std::string> nextPriceName;  // none: the item's base price

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LimitSplit&) const = default;
};

// What the price-list limits did to a sale.
struct LimitSplitResult {
    std::vector<LimitSplit> splits;
    bool clearedCashierDiscount = false;
    bool forCustomer = true;  // the sale has a customer with a user id

    static LimitSplitResult empty() { return {}; }

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LimitSplitResult&) const = default;
};

// The lines a reprice changed (or, in a preview, would change).
struct RepriceResult {
    std::string orderId;
    catalogue::PricingCustomer customer;
    std::vector<LineReprice> lines;
    bool clearedCashierDiscount = false;
    bool lockedByPayment = false;
    LimitSplitResult limits;

    static RepriceResult none(catalogue::PricingCustomer customer, std::string orderId) {
        RepriceResult result;
        result.orderId = std::move(orderId);
        result.customer = std::move(customer);
        return result;
    }
    static RepriceResult lockedByPaymentFor(catalogue::PricingCustomer customer, std::string orderId) {
        RepriceResult result = none(std::move(customer), std::move(orderId));
        result.lockedByPayment = true;
        return result;
    }

    std::size_t linesChanged() const { return lines.size(); }
    std::int64_t subtotalChange() const {
        std::int64_t sum = 0;
        for (const auto& line : lines) sum += line.subtotalChange;
        return sum;
    }
    bool canUndo() const {
        if (lines.empty()) return false;
        for (const auto& line : lines) {
            if (line.leftSegmentPrice) return false;
        }
        return true;
    }

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const RepriceResult&) const = default;
};

}  // namespace brelo::ordering
