#pragma once

// What a scanned or typed order reference resolves to on this till, and the two answers the
// register's sheets give around it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace brelo::ordering {

namespace order_ref {
// The referenced order may be opened directly.
struct Open {
    std::string orderId;
    bool operator==(const Open&) const = default;
};
// It is the order already on the register.
struct AlreadyOpen {
    bool operator==(const AlreadyOpen&) const = default;
};
// Another sale with lines is on the register: staff choose between opening the referenced
// order alone and adding it to the current sale. `currentIsHeld` says whether the current sale
// is already held; `tableId` is the referenced order's table.
struct CartHasLines {
    std::string orderId;
    bool currentIsHeld = false;
    std::optional<std::string> orderNo;
    std::optional<std::string> tableId;
    bool operator==(const CartHasLines&) const = default;
};
// No such order at this till's location.
struct NotFound {
    bool operator==(const NotFound&) const = default;
};
struct Deleted {
    std::optional<std::string> orderNo;
    bool operator==(const Deleted&) const = default;
};
struct Paid {
    std::optional<std::string> orderNo;
    bool operator==(const Paid&) const = default;
};
// Completed and fulfilled, cancelled or refunded.
struct Closed {
    std::optional<std::string> orderNo;
    bool operator==(const Closed&) const = default;
};
// Parked, and the signed-in user may not retrieve parked sales.
struct ParkedSaleNotPermitted {
    bool operator==(const ParkedSaleNotPermitted&) const = default;
};
}  // namespace order_ref

class OrderRefResolution {
public:
    using Value = std::variant<order_ref::Open, order_ref::AlreadyOpen, order_ref::CartHasLines, order_ref::NotFound,
                               order_ref::Deleted, order_ref::Paid, order_ref::Closed,
                               order_ref::ParkedSaleNotPermitted>;

    static OrderRefResolution open(std::string orderId) { return {order_ref::Open{std::move(orderId)}}; }
    static OrderRefResolution alreadyOpen() { return {order_ref::AlreadyOpen{}}; }
    static OrderRefResolution cartHasLines(std::string orderId, bool currentIsHeld,
                                           std::optional<std::string> orderNo = std::nullopt,
                                           std::optional<std::string> tableId = std::nullopt) {
        return {order_ref::CartHasLines{std::move(orderId), currentIsHeld, std::move(orderNo), std::move(tableId)}};
    }
    static OrderRefResolution notFound() { return {order_ref::NotFound{}}; }
    static OrderRefResolution deleted(std::optional<std::string> orderNo = std::nullopt) {
        return {order_ref::Deleted{std::move(orderNo)}};
    }
    static OrderRefResolution paid(std::optional<std::string> orderNo = std::nullopt) {
        return {order_ref::Paid{std::move(orderNo)}};
    }
    static OrderRefResolution closed(std::optional<std::string> orderNo = std::nullopt) {
        return {order_ref::Closed{std::move(orderNo)}};
    }
    static OrderRefResolution parkedSaleNotPermitted() { return {order_ref::ParkedSaleNotPermitted{}}; }

    const Value& value() const { return _value; }
    template <typename Case>
    bool is() const {
        return std::holds_alternative<Case>(_value);
    }
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&_value);
    }

    // One handler per case, called with the case's fields.
    template <typename R>
    R when(const std::function<R()>& alreadyOpen,
           const std::function<R(const std::string& orderId, bool currentIsHeld, const std::optional<std::string>& orderNo,
                                 const std::optional<std::string>& tableId)>& cartHasLines,
           const std::function<R(const std::optional<std::string>& orderNo)>& closed,
           const std::function<R(const std::optional<std::string>& orderNo)>& deleted,
           const std::function<R()>& notFound, const std::function<R(const std::string& orderId)>& open,
           const std::function<R(const std::optional<std::string>& orderNo)>& paid,
           const std::function<R()>& parkedSaleNotPermitted) const {
        if (const auto* c = as<order_ref::Open>()) return open(c->orderId);
        if (is<order_ref::AlreadyOpen>()) return alreadyOpen();
        if (const auto* c = as<order_ref::CartHasLines>()) return cartHasLines(c->orderId, c->currentIsHeld, c->orderNo, c->tableId);
        if (is<order_ref::NotFound>()) return notFound();
        if (const auto* c = as<order_ref::Deleted>()) return deleted(c->orderNo);
        if (const auto* c = as<order_ref::Paid>()) return paid(c->orderNo);
        if (const auto* c = as<order_ref::Closed>()) return closed(c->orderNo);
        return parkedSaleNotPermitted();
    }

    // The `open` and `cartHasLines` handlers when given and the case matches, else the fallback.
    template <typename R>
    R maybeWhen(const std::function<R()>& orElse, const std::function<R(const std::string& orderId)>& open = {},
                const std::function<R(const std::string& orderId, bool currentIsHeld,
                                      const std::optional<std::string>& orderNo,
                                      const std::optional<std::string>& tableId)>& cartHasLines = {}) const {
        if (const auto* c = as<order_ref::Open>(); c && open) return open(c->orderId);
        if (const auto* c = as<order_ref::CartHasLines>(); c && cartHasLines)
            return cartHasLines(c->orderId, c->currentIsHeld, c->orderNo, c->tableId);
        return orElse();
    }

    bool operator==(const OrderRefResolution&) const = default;
    std::size_t hash() const;
    // "OrderRefResolution.cartHasLines(orderId: o-1, currentIsHeld: true, orderNo: 12, tableId: null)"
    std::string toString() const;

private:
    OrderRefResolution(Value value) : _value(std::move(value)) {}  // NOLINT: from a case
    Value _value;
};

// The staff's answer on the sheet that asks about a referenced order while another sale has
// lines: open it alone or add it to the current sale.
enum class OrderRefChoice { open, merge };
// "OrderRefChoice.open" ...
std::string toString(OrderRefChoice value);

// The answer on the sheet shown for a menu item added to a sale with neither take-away type nor
// table.
enum class AddMenuItemChoice { takeaway, assignTable };
// "AddMenuItemChoice.takeaway" ...
std::string toString(AddMenuItemChoice value);

}  // namespace brelo::ordering

template <>
struct std::hash<brelo::ordering::OrderRefResolution> {
    std::size_t operator()(const brelo::ordering::OrderRefResolution& value) const { return value.hash(); }
};
