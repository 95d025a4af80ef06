#include "app/features/ordering/domain/order_ref/order_ref_resolution.h"

namespace brelo::ordering {

namespace {

std::string orderRefOptionalText(const std::optional<std::string>& value) { return value ? *value : std::string("null"); }

void orderRefHashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t orderRefOptionalHash(const std::optional<std::string>& value) {
    return value ? std::hash<std::string>{}(*value) : 0x5bd1e995U;
}

}  // namespace

std::size_t OrderRefResolution::hash() const {
    std::size_t seed = std::hash<std::size_t>{}(_value.index());
    if (const auto* c = as<order_ref::Open>()) {
        orderRefHashCombine(seed, std::hash<std::string>{}(c->orderId));
    } else if (const auto* c = as<order_ref::CartHasLines>()) {
        orderRefHashCombine(seed, std::hash<std::string>{}(c->orderId));
        orderRefHashCombine(seed, std::hash<bool>{}(c->currentIsHeld));
        orderRefHashCombine(seed, orderRefOptionalHash(c->orderNo));
        orderRefHashCombine(seed, orderRefOptionalHash(c->tableId));
    } else if (const auto* c = as<order_ref::Deleted>()) {
        orderRefHashCombine(seed, orderRefOptionalHash(c->orderNo));
    } else if (const auto* c = as<order_ref::Paid>()) {
        orderRefHashCombine(seed, orderRefOptionalHash(c->orderNo));
    } else if (const auto* c = as<order_ref::Closed>()) {
        orderRefHashCombine(seed, orderRefOptionalHash(c->orderNo));
    }
    return seed;
}

std::string OrderRefResolution::toString() const {
    std::string text = "OrderRefResolution.";
    if (const auto* c = as<order_ref::Open>()) {
        text.append("open(orderId: ").append(c->orderId).append(")");
    } else if (is<order_ref::AlreadyOpen>()) {
        text.append("alreadyOpen()");
    } else if (const auto* c = as<order_ref::CartHasLines>()) {
        text.append("cartHasLines(orderId: ").append(c->orderId);
        text.append(", currentIsHeld: ").append(c->currentIsHeld ? "true" : "false");
        text.append(", orderNo: ").append(orderRefOptionalText(c->orderNo));
        text.append(", tableId: ").append(orderRefOptionalText(c->tableId)).append(")");
    } else if (is<order_ref::NotFound>()) {
        text.append("notFound()");
    } else if (const auto* c = as<order_ref::Deleted>()) {
        text.append("deleted(orderNo: ").append(orderRefOptionalText(c->orderNo)).append(")");
    } else if (const auto* c = as<order_ref::Paid>()) {
        text.append("paid(orderNo: ").append(orderRefOptionalText(c->orderNo)).append(")");
    } else if (const auto* c = as<order_ref::Closed>()) {
        text.append("closed(orderNo: ").append(orderRefOptionalText(c->orderNo)).append(")");
    } else {
        text.append("parkedSaleNotPermitted()");
    }
    return text;
}

std::string toString(OrderRefChoice value) {
    return value == OrderRefChoice::open ? "OrderRefChoice.open" : "OrderRefChoice.merge";
}

std::string toString(AddMenuItemChoice value) {
    return value == AddMenuItemChoice::takeaway ? "AddMenuItemChoice.takeaway" : "AddMenuItemChoice.assignTable";
}

}  // namespace brelo::ordering
