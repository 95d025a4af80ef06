#include "app/features/ordering/domain/refunds/past_order_refund.h"

#include <map>
#include <utility>

namespace brelo::ordering {

namespace {

std::string refundableOptionalText(const std::optional<std::string>& value) { return value ? *value : "null"; }

template <typename T, typename F>
std::string refundableListText(const std::vector<T>& values, F&& text) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + text(values[i]);
    return out + "]";
}

void mixRefundableHash(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// The refund row of `source`: its share of the refund of `lineUnits` units of the line, as
// `units` units of its own.
OrderableModel refundRowOf(const OrderableModel& source, const std::string& id,
                           const std::optional<std::string>& parentOrderableId, std::int64_t units,
                           std::int64_t taken, std::int64_t quantity, std::int64_t lineUnits, bool wholeLineOnly,
                           MarkedTime timestamp, const std::string& orderId) {
    const std::int64_t total = refundShare(taken, quantity, lineUnits, source.totalAmount.value_or(0));
    const std::int64_t vat = refundShare(taken, quantity, lineUnits, source.vatAmount.value_or(0));
    const std::int64_t unitAmount = refundUnitAmount(total, units);
    const bool packPart = source.orderableType == db::OrderableTypeEnum::variant && source.parentOrderableId.has_value();

    OrderableModel row = source;
    row.id = id;
    row.orderId = orderId;
    row.parentOrderableId = parentOrderableId;
    row.quantity = units;
    row.totalAmount = total;
    row.undiscountedTotal = total;
    row.vatAmount = vat;
    row.unitPrice = wholeLineOnly ? source.unitPrice : std::optional<std::int64_t>(unitAmount);
    row.originalUnitPrice = (wholeLineOnly || packPart) ? source.originalUnitPrice : std::optional<std::int64_t>(unitAmount);
    row.discountedUnitPrice = wholeLineOnly ? source.discountedUnitPrice : std::optional<std::int64_t>(unitAmount);
    row.isRefund = 1;
    row.refundedOrderableId = source.id;
    row.isProcessed = 0;
    row.createdAt = timestamp;
    row.updatedAt = timestamp;
    row.notes.reset();
    row.discountId.reset();
    row.discountType.reset();
    row.discountPrecision.reset();
    row.discountAmount.reset();
    row.discountTotal.reset();
    row.processedAt.reset();
    row.course.reset();
    row.posDeviceId.reset();
    row.salesChannel.reset();
    row.shipmentId.reset();
    row.subscriptionPlanId.reset();
    row.groupableId.reset();
    row.deletedAt.reset();
    row.firedAt.reset();
    return row;
}

}  // namespace

std::int64_t refundShare(std::int64_t taken, std::int64_t quantity, std::int64_t refundQuantity, std::int64_t amount) {
    if (quantity < 1 || refundQuantity < 1) return 0;
    return amount * (taken + refundQuantity) / quantity - amount * taken / quantity;
}

std::int64_t refundUnitAmount(std::int64_t total, std::int64_t units) {
    if (units < 1) return total;
    const std::int64_t magnitude = total < 0 ? -total : total;
    const std::int64_t rounded = (2 * magnitude + units) / (2 * units);
    return total < 0 ? -rounded : rounded;
}

RefundablePastOrderLine::RefundablePastOrderLine(OrderableModel line, std::vector<OrderableModel> children,
                                                 std::int64_t takenQuantity, std::int64_t giftReceiptHeldQuantity,
                                                 bool wholeLineOnly, std::string name, std::optional<std::string> options,
                                                 std::optional<std::string> measuredQuantity,
                                                 std::vector<std::string> childNames)
    : _line(std::move(line)),
      _children(std::move(children)),
      _takenQuantity(takenQuantity),
      _giftReceiptHeldQuantity(giftReceiptHeldQuantity),
      _wholeLineOnly(wholeLineOnly),
      _name(std::move(name)),
      _options(std::move(options)),
      _measuredQuantity(std::move(measuredQuantity)),
      _childNames(std::move(childNames)) {}

std::int64_t RefundablePastOrderLine::refundableQuantity() const {
    const std::int64_t quantity = _line.quantity.value_or(0);
    if (_wholeLineOnly) return _takenQuantity != 0 ? 0 : quantity;
    const std::int64_t left = quantity - _takenQuantity;
    return left < 0 ? 0 : left;
}

std::int64_t RefundablePastOrderLine::paidTotal() const {
    std::int64_t total = _line.totalAmount.value_or(0);
    for (const auto& child : _children) total += child.totalAmount.value_or(0);
    return total;
}

std::int64_t RefundablePastOrderLine::refundTotalFor(std::int64_t quantity) const {
    const std::int64_t lineQuantity = _line.quantity.value_or(0);
    std::int64_t total = refundShare(_takenQuantity, lineQuantity, quantity, _line.totalAmount.value_or(0));
    for (const auto& child : _children) {
        total += refundShare(_takenQuantity, lineQuantity, quantity, child.totalAmount.value_or(0));
    }
    return total;
}

std::string RefundablePastOrderLine::toString() const {
    return "RefundablePastOrderLine(line: " + _line.toString() +
           ", children: " + refundableListText(_children, [](const OrderableModel& c) { return c.toString(); }) +
           ", takenQuantity: " + std::to_string(_takenQuantity) +
           ", giftReceiptHeldQuantity: " + std::to_string(_giftReceiptHeldQuantity) +
           ", wholeLineOnly: " + (_wholeLineOnly ? "true" : "false") + ", name: " + _name +
           ", options: " + refundableOptionalText(_options) +
           ", measuredQuantity: " + refundableOptionalText(_measuredQuantity) +
           ", childNames: " + refundableListText(_childNames, [](const std::string& n) { return n; }) + ")";
}

std::size_t RefundablePastOrderLine::hash() const {
    std::size_t seed = _line.hash();
    for (const auto& child : _children) mixRefundableHash(seed, child.hash());
    mixRefundableHash(seed, std::hash<std::int64_t>{}(_takenQuantity));
    mixRefundableHash(seed, std::hash<std::int64_t>{}(_giftReceiptHeldQuantity));
    mixRefundableHash(seed, std::hash<bool>{}(_wholeLineOnly));
    mixRefundableHash(seed, std::hash<std::string>{}(_name));
    mixRefundableHash(seed, std::hash<std::string>{}(refundableOptionalText(_options)));
    mixRefundableHash(seed, std::hash<std::string>{}(refundableOptionalText(_measuredQuantity)));
    for (const auto& name : _childNames) mixRefundableHash(seed, std::hash<std::string>{}(name));
    return seed;
}

bool RefundablePastOrderLine::operator==(const RefundablePastOrderLine& other) const {
    return _line == other._line && _children == other._children && _takenQuantity == other._takenQuantity &&
           _giftReceiptHeldQuantity == other._giftReceiptHeldQuantity && _wholeLineOnly == other._wholeLineOnly &&
           _name == other._name && _options == other._options && _measuredQuantity == other._measuredQuantity &&
           _childNames == other._childNames;
}

std::vector<OrderableModel> buildPastOrderRefundRows(const RefundablePastOrderLine& refundable,
                                                     const std::function<std::string()>& newId, MarkedTime timestamp,
                                                     const std::string& orderId, std::int64_t units) {
    const OrderableModel& line = refundable.line();
    const std::int64_t taken = refundable.takenQuantity();
    const std::int64_t quantity = line.quantity.value_or(0);
    const bool wholeLineOnly = refundable.wholeLineOnly();

    std::vector<OrderableModel> rows;
    const std::string lineId = newId();
    rows.push_back(refundRowOf(line, lineId, std::nullopt, units, taken, quantity, units, wholeLineOnly, timestamp, orderId));
    std::map<std::string, std::string> newIds{{line.id.value_or(""), lineId}};

    for (const auto& child : refundable.children()) {
        const std::int64_t shareOfUnits = refundShare(taken, quantity, units, child.quantity.value_or(0));
        const auto parent = child.parentOrderableId ? newIds.find(*child.parentOrderableId) : newIds.end();
        const std::string parentId = parent == newIds.end() ? lineId : parent->second;
        const std::string childId = newId();
        OrderableModel row = refundRowOf(child, childId, parentId, shareOfUnits == 0 ? 1 : shareOfUnits, taken,
                                         quantity, units, wholeLineOnly, timestamp, orderId);
        if (child.id) newIds[*child.id] = childId;
        if (shareOfUnits == 0 && row.totalAmount.value_or(0) == 0) continue;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace brelo::ordering
