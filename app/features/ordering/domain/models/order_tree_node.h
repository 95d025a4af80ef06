#pragma once

// A top-level order line with its children: the two-level tree that screens, receipts and
// kitchen tickets work on, and the use case that arranges a flat list of lines into such
// nodes.

#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

class OrderableQuantityScale;

struct OrderTreeNode {
    OrderableWithDetailsDto parent;
    std::vector<OrderableWithDetailsDto> children;

    // The children of each case, in order.
    std::vector<OrderableAddOn> addons() const;
    std::vector<OrderableFee> fees() const;
    std::vector<OrderableProductionMessage> productionMessages() const;
    bool isGiftReceiptReturnLine() const { return parent.isGiftReceiptReturnLine(); }
    // How many add-on units follow the parent.
    std::int64_t followedAddonQuantity(const OrderableQuantityScale& scale) const;
    // The common quantity of the add-ons; absent without add-ons or when they differ.
    std::optional<std::int64_t> uniformAddonQuantity() const;
    bool hasIndependentAddonQuantities(const OrderableQuantityScale& scale) const;
    // The parent's quantity as kitchen tickets print it ("-" in front for a deleted line).
    std::string parentQuantityLabel(bool isDeleted = false, const LineEnvironment& environment = {}) const;
    std::string parentCountLabel(bool isDeleted, const LineEnvironment& environment = {}) const;
    std::optional<std::string> parentMeasuredAmountLabel(const LineEnvironment& environment = {}) const;

    // {"parent": line, "children": [lines]}; both keys are required when reading.
    nlohmann::ordered_json toJson() const;
    static OrderTreeNode fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const OrderTreeNode&) const = default;
};

// Arranges lines into nodes: one per line without a parent, in input order, with the lines
// whose parent it is, in input order; a pack line (one with a composition) also gets the fee
// children of its variant parts, part by part, after its own children. Nothing is sorted;
// children of children other than those fees, and lines whose parent is not in the input,
// appear nowhere.
class OrderablesToTreeStructureUseCase {
public:
    std::vector<OrderTreeNode> call(const std::vector<OrderableWithDetailsDto>& lines) const;
};

}  // namespace brelo::ordering
