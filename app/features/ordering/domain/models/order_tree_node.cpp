#include "app/features/ordering/domain/models/order_tree_node.h"

#include "app/database/models/value_support.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <stdexcept>
#include <unordered_map>

namespace brelo::ordering {

namespace rv = db::models::value;
using Json = nlohmann::ordered_json;

namespace {

template <typename T>
std::vector<T> treeChildrenOfCase(const std::vector<OrderableWithDetailsDto>& children) {
    std::vector<T> out;
    for (const auto& child : children) {
        if (const auto* value = child.as<T>()) out.push_back(*value);
    }
    return out;
}

std::string treeLabelWithoutMinus(const std::string& text) { return text.starts_with('-') ? text.substr(1) : text; }

}  // namespace

std::vector<OrderableAddOn> OrderTreeNode::addons() const { return treeChildrenOfCase<OrderableAddOn>(children); }

std::vector<OrderableFee> OrderTreeNode::fees() const { return treeChildrenOfCase<OrderableFee>(children); }

std::vector<OrderableProductionMessage> OrderTreeNode::productionMessages() const {
    return treeChildrenOfCase<OrderableProductionMessage>(children);
}

std::int64_t OrderTreeNode::followedAddonQuantity(const OrderableQuantityScale& scale) const {
    const auto& row = parent.orderable();
    const std::int64_t quantity = row.quantity.value_or(1);
    if (!row.quantityUnitId) return quantity;
    db::OrderableTypeEnum type = row.orderableType.value_or(db::OrderableTypeEnum::variant);
    if (parent.is<OrderableMenuItem>()) type = db::OrderableTypeEnum::menuItem;
    if (parent.is<OrderableVariant>()) type = db::OrderableTypeEnum::variant;
    return scale.childUnitsFor(type, quantity, row.quantityUnitId);
}

std::optional<std::int64_t> OrderTreeNode::uniformAddonQuantity() const {
    std::optional<std::int64_t> common;
    for (const auto& child : children) {
        const auto* addon = child.as<OrderableAddOn>();
        if (!addon) continue;
        const std::int64_t quantity = addon->orderable.quantity.value_or(1);
        if (common && *common != quantity) return std::nullopt;
        common = quantity;
    }
    return common;
}

bool OrderTreeNode::hasIndependentAddonQuantities(const OrderableQuantityScale& scale) const {
    if (addons().empty()) return false;
    const auto uniform = uniformAddonQuantity();
    return !(uniform && *uniform == followedAddonQuantity(scale));
}

std::string OrderTreeNode::parentQuantityLabel(bool isDeleted, const LineEnvironment& environment) const {
    if (parent.isShownAsMeasure(environment)) {
        const std::string formatted = parent.formattedQuantity(environment);
        return isDeleted ? "-" + treeLabelWithoutMinus(formatted) : formatted;
    }
    return (isDeleted ? "-" : "") + std::to_string(parent.quantity());
}

std::string OrderTreeNode::parentCountLabel(bool isDeleted, const LineEnvironment& environment) const {
    if (!parent.isShownAsMeasure(environment)) return parentQuantityLabel(isDeleted, environment);
    return isDeleted || parent.formattedQuantity(environment).starts_with('-') ? "-1" : "1";
}

std::optional<std::string> OrderTreeNode::parentMeasuredAmountLabel(const LineEnvironment& environment) const {
    if (!parent.isShownAsMeasure(environment)) return std::nullopt;
    return treeLabelWithoutMinus(parent.formattedQuantity(environment));
}

Json OrderTreeNode::toJson() const {
    Json json;
    json["parent"] = parent.toJson();
    Json list = Json::array();
    for (const auto& child : children) list.push_back(child.toJson());
    json["children"] = std::move(list);
    return json;
}

OrderTreeNode OrderTreeNode::fromJson(const Json& json) {
    const auto parentIt = json.find("parent");
    if (parentIt == json.end() || !parentIt->is_object()) {
        throw std::invalid_argument("OrderTreeNode: \"parent\" must be an object");
    }
    const auto childrenIt = json.find("children");
    if (childrenIt == json.end() || !childrenIt->is_array()) {
        throw std::invalid_argument("OrderTreeNode: \"children\" must be an array of objects");
    }
    std::vector<OrderableWithDetailsDto> children;
    for (const auto& child : *childrenIt) {
        if (!child.is_object()) throw std::invalid_argument("OrderTreeNode: \"children\" must be an array of objects");
        children.push_back(OrderableWithDetailsDto::fromJson(child));
    }
    return OrderTreeNode{OrderableWithDetailsDto::fromJson(*parentIt), std::move(children)};
}

std::string OrderTreeNode::toString() const {
    std::string out = "OrderTreeNode(parent: " + parent.toString() + ", children: [";
    for (std::size_t i = 0; i < children.size(); ++i) out += (i ? ", " : "") + children[i].toString();
    return out + "])";
}

std::size_t OrderTreeNode::hash() const {
    std::size_t seed = 0xbb67ae8584caa73bULL;
    rv::combine(seed, parent.hash());
    rv::combine(seed, children.size());
    for (const auto& child : children) rv::combine(seed, child.hash());
    return seed;
}

std::vector<OrderTreeNode> OrderablesToTreeStructureUseCase::call(const std::vector<OrderableWithDetailsDto>& lines) const {
    // Children by parent id, each group in line order (indices into `lines`).
    std::unordered_map<std::string, std::vector<std::size_t>> childrenByParent;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& parentId = lines[i].orderable().parentOrderableId;
        if (parentId) childrenByParent[*parentId].push_back(i);
    }
    const auto childrenOf = [&](const std::optional<std::string>& id) -> const std::vector<std::size_t>* {
        if (!id) return nullptr;
        const auto it = childrenByParent.find(*id);
        return it == childrenByParent.end() ? nullptr : &it->second;
    };
    std::vector<OrderTreeNode> nodes;
    for (const auto& line : lines) {
        if (line.orderable().parentOrderableId) continue;
        std::vector<OrderableWithDetailsDto> children;
        const auto* own = childrenOf(line.orderable().id);
        if (own) {
            children.reserve(own->size());
            for (std::size_t index : *own) children.push_back(lines[index]);
        }
        if (own && line.orderable().compositionId) {
            for (std::size_t partIndex : *own) {
                if (!lines[partIndex].is<OrderableVariant>()) continue;
                if (const auto* partChildren = childrenOf(lines[partIndex].orderable().id)) {
                    for (std::size_t index : *partChildren) {
                        if (lines[index].is<OrderableFee>()) children.push_back(lines[index]);
                    }
                }
            }
        }
        nodes.push_back(OrderTreeNode{line, std::move(children)});
    }
    return nodes;
}

}  // namespace brelo::ordering
