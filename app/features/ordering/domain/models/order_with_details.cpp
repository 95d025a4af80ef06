#include "app/features/ordering/domain/models/order_with_details.h"

#include "app/database/models/value_support.h"

#include <stdexcept>

namespace brelo::ordering {

namespace rv = db::models::value;
using Json = nlohmann::ordered_json;
using db::OrderableTypeEnum;

namespace {

[[noreturn]] void orderJsonTypeError(std::string_view key, std::string_view what) {
    throw std::invalid_argument("OrderWithDetails: \"" + std::string(key) + "\" " + std::string(what));
}

template <typename T>
std::optional<T> orderJsonOptionalObject(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) orderJsonTypeError(key, "must be an object");
    return T::fromJson(*it);
}

template <typename T>
std::vector<T> orderJsonObjects(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return {};
    if (!it->is_array()) orderJsonTypeError(key, "must be an array of objects");
    std::vector<T> out;
    out.reserve(it->size());
    for (const auto& element : *it) {
        if (!element.is_object()) orderJsonTypeError(key, "must be an array of objects");
        out.push_back(T::fromJson(element));
    }
    return out;
}

template <typename T>
Json orderJsonList(const std::vector<T>& values) {
    Json array = Json::array();
    for (const auto& value : values) array.push_back(value.toJson());
    return array;
}

template <typename T>
Json orderJsonOrNull(const std::optional<T>& value) {
    return value ? value->toJson() : Json(nullptr);
}

template <typename T>
std::string orderListText(const std::vector<T>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i].toString();
    return out + "]";
}

template <typename T>
std::string orderOptionalText(const std::optional<T>& value) {
    return value ? value->toString() : std::string("null");
}

bool isKitchenLineType(const std::optional<OrderableTypeEnum>& type) {
    return type == OrderableTypeEnum::menuItem || type == OrderableTypeEnum::productionMessage ||
           type == OrderableTypeEnum::variant;
}

bool isConsumedReturnNote(const std::optional<std::string>& note) {
    return isGiftReceiptReturnNote(note) && note->ends_with(":consumed");
}

std::vector<std::string> splitReturnNoteParts(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(':', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::optional<GiftReceiptReturnNote> parseGiftReceiptReturnNote(const std::optional<std::string>& note) {
    if (!isGiftReceiptReturnNote(note)) return std::nullopt;
    const auto parts = splitReturnNoteParts(*note);
    if (parts.size() < 3 || parts[1].empty()) return std::nullopt;
    return GiftReceiptReturnNote{parts[1], parts[2] == "1"};
}

const std::string& OrderWithDetails::id() const {
    if (!order.id) throw std::logic_error("An order read model has an order without an id");
    return *order.id;
}

// ---- JSON, text form, hash

Json OrderWithDetails::toJson() const {
    Json json;
    json["order"] = order.toJson();
    json["orderItems"] = orderJsonList(orderItems);
    json["table"] = orderJsonOrNull(table);
    json["tableGroup"] = orderJsonOrNull(tableGroup);
    json["customer"] = orderJsonOrNull(customer);
    json["parkedBy"] = orderJsonOrNull(parkedBy);
    json["loyalty"] = orderJsonOrNull(loyalty);
    json["deductibleTransactions"] = orderJsonList(deductibleTransactions);
    json["loyaltyDiscountData"] = orderJsonList(loyaltyDiscountData);
    json["bxgyDiscountTotal"] = bxgyDiscountTotal;
    return json;
}

OrderWithDetails OrderWithDetails::fromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("OrderWithDetails must be a JSON object");
    const auto orderIt = json.find("order");
    if (orderIt == json.end() || !orderIt->is_object()) orderJsonTypeError("order", "must be an object");
    OrderWithDetails details{.order = OrderModel::fromJson(*orderIt)};
    details.orderItems = orderJsonObjects<OrderableWithDetailsDto>(json, "orderItems");
    details.table = orderJsonOptionalObject<TableModel>(json, "table");
    details.tableGroup = orderJsonOptionalObject<TableGroupModel>(json, "tableGroup");
    details.customer = orderJsonOptionalObject<CustomerModel>(json, "customer");
    details.parkedBy = orderJsonOptionalObject<UserResponse>(json, "parkedBy");
    details.loyalty = orderJsonOptionalObject<LoyaltyBalanceResponse>(json, "loyalty");
    details.deductibleTransactions = orderJsonObjects<TransactionModel>(json, "deductibleTransactions");
    details.loyaltyDiscountData = orderJsonObjects<LoyaltyDiscountDataResult>(json, "loyaltyDiscountData");
    const auto totalIt = json.find("bxgyDiscountTotal");
    if (totalIt != json.end() && !totalIt->is_null()) {
        if (totalIt->is_number_integer()) {
            details.bxgyDiscountTotal = totalIt->get<std::int64_t>();
        } else if (totalIt->is_number()) {
            details.bxgyDiscountTotal = static_cast<std::int64_t>(totalIt->get<double>());
        } else {
            orderJsonTypeError("bxgyDiscountTotal", "must be a number");
        }
    }
    return details;
}

std::string OrderWithDetails::toString() const {
    std::string out = "OrderWithDetails(order: " + order.toString();
    out += ", orderItems: " + orderListText(orderItems);
    out += ", table: " + orderOptionalText(table);
    out += ", tableGroup: " + orderOptionalText(tableGroup);
    out += ", customer: " + orderOptionalText(customer);
    out += ", parkedBy: " + orderOptionalText(parkedBy);
    out += ", loyalty: " + orderOptionalText(loyalty);
    out += ", deductibleTransactions: " + orderListText(deductibleTransactions);
    out += ", loyaltyDiscountData: " + orderListText(loyaltyDiscountData);
    out += ", priceListSwitches: " + priceListSwitches.toString();
    out += ", bxgyDiscountTotal: " + std::to_string(bxgyDiscountTotal);
    out += ", discountApplications: " + orderListText(discountApplications);
    out += ", bxgyContextByDiscountId: {";
    bool first = true;
    for (const auto& [discountId, context] : bxgyContextByDiscountId) {
        out += (first ? "" : ", ") + std::to_string(discountId) + ": " + context.toString();
        first = false;
    }
    out += "}, lineDiscountBreakdownByOrderableId: {";
    first = true;
    for (const auto& [lineId, breakdown] : lineDiscountBreakdownByOrderableId) {
        out += (first ? "" : ", ") + lineId + ": " + breakdown.toString();
        first = false;
    }
    const auto textSet = [](const auto& values) {
        std::string text = "{";
        bool firstValue = true;
        for (const auto& value : values) {
            text += (firstValue ? "" : ", ") + rv::text(value);
            firstValue = false;
        }
        return text + "}";
    };
    out += "}, fixedQuantityLineIds: " + textSet(fixedQuantityLineIds);
    out += ", changedPackLineIds: " + textSet(changedPackLineIds);
    out += ", automaticDiscountRemovals: " + orderListText(automaticDiscountRemovals);
    out += ", automaticMembershipDiscountIds: " + textSet(automaticMembershipDiscountIds);
    return out + ")";
}

std::size_t OrderWithDetails::hash() const {
    std::size_t seed = 0x3c6ef372fe94f82bULL ^ 0x0d37ULL;
    const auto list = [&seed](const auto& values) {
        rv::combine(seed, values.size());
        for (const auto& value : values) rv::combine(seed, value.hash());
    };
    const auto optional = [&seed](const auto& value) { rv::combine(seed, value ? value->hash() : 0x51ULL); };
    rv::combine(seed, order.hash());
    list(orderItems);
    optional(table);
    optional(tableGroup);
    optional(customer);
    optional(parkedBy);
    optional(loyalty);
    list(deductibleTransactions);
    list(loyaltyDiscountData);
    rv::combine(seed, priceListSwitches.hash());
    rv::combine(seed, std::hash<std::int64_t>{}(bxgyDiscountTotal));
    list(discountApplications);
    // The maps and sets iterate in key order, so their contents hash the same whatever order
    // they were filled in.
    rv::combine(seed, bxgyContextByDiscountId.size());
    for (const auto& [discountId, context] : bxgyContextByDiscountId) {
        rv::combine(seed, std::hash<std::int64_t>{}(discountId));
        rv::combine(seed, std::hash<std::string>{}(context.toString()));
    }
    rv::combine(seed, lineDiscountBreakdownByOrderableId.size());
    for (const auto& [lineId, breakdown] : lineDiscountBreakdownByOrderableId) {
        rv::combine(seed, std::hash<std::string>{}(lineId));
        rv::combine(seed, breakdown.hash());
    }
    for (const auto* ids : {&fixedQuantityLineIds, &changedPackLineIds}) {
        rv::combine(seed, ids->size());
        for (const auto& id : *ids) rv::combine(seed, std::hash<std::string>{}(id));
    }
    list(automaticDiscountRemovals);
    rv::combine(seed, automaticMembershipDiscountIds.size());
    for (auto discountId : automaticMembershipDiscountIds) rv::combine(seed, std::hash<std::int64_t>{}(discountId));
    return seed;
}

// ---- header views

bool OrderWithDetails::isCancelledOrDeleted() const {
    return order.deletedAt.has_value() || order.status == db::OrderStatusEnum::cancelled;
}

catalogue::PricingCustomer OrderWithDetails::pricingCustomer() const {
    catalogue::PricingCustomer customerOfPrice;
    customerOfPrice.userId = order.userId;
    customerOfPrice.companyId = order.companyId;
    return customerOfPrice;
}

bool OrderWithDetails::isCompanyInvoice() const {
    return order.invoiceId && !order.invoiceId->empty() && order.companyId && !order.companyId->empty();
}

std::optional<std::string> OrderWithDetails::assignedCustomerId() const {
    if (order.userId && !order.userId->empty()) return order.userId;
    if (isCompanyInvoice() && order.contactPersonId && !order.contactPersonId->empty()) return order.contactPersonId;
    if (customer && customer->id) return customer->id;
    return std::nullopt;
}

std::vector<std::string> OrderWithDetails::digiReceiptIds() const {
    std::vector<std::string> ids = order.digiReceiptIds.value_or(std::vector<std::string>{});
    const auto& single = order.digiReceiptId;
    if (single && !single->empty() && std::find(ids.begin(), ids.end(), *single) == ids.end()) {
        ids.insert(ids.begin(), *single);
    }
    return ids;
}

// ---- line selections

std::vector<OrderableModel> OrderWithDetails::allOrderables() const {
    std::vector<OrderableModel> rows;
    rows.reserve(orderItems.size());
    for (const auto& line : orderItems) rows.push_back(line.orderable());
    return rows;
}

std::vector<OrderableWithDetailsDto> OrderWithDetails::undeletedOrderItems() const {
    std::vector<OrderableWithDetailsDto> lines;
    for (const auto& line : orderItems) {
        if (line.isNotDeleted()) lines.push_back(line);
    }
    return lines;
}

std::vector<OrderableWithDetailsDto> OrderWithDetails::filteredOrderItems() const {
    std::vector<OrderableWithDetailsDto> lines;
    for (const auto& line : orderItems) {
        const auto& row = line.orderable();
        if (row.orderableType == OrderableTypeEnum::fee && !line.isRefund()) continue;
        if (row.deletedAt) continue;
        if (row.orderableType == OrderableTypeEnum::discount && row.totalAmount.value_or(0) == 0) continue;
        if (row.orderableType == OrderableTypeEnum::tip) continue;
        lines.push_back(line);
    }
    return lines;
}

std::vector<OrderableWithDetailsDto> OrderWithDetails::filteredTopLevelOrderItems() const {
    std::vector<OrderableWithDetailsDto> lines;
    for (auto& line : filteredOrderItems()) {
        if (!line.orderable().parentOrderableId && !line.is<OrderableProductionMessage>()) lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::pair<std::string, std::vector<OrderableWithDetailsDto>>> OrderWithDetails::childItemsMap() const {
    std::vector<std::pair<std::string, std::vector<OrderableWithDetailsDto>>> groups;
    std::map<std::string, std::size_t> indexOf;
    for (const auto& line : orderItems) {
        const auto& parentId = line.orderable().parentOrderableId;
        if (!parentId) continue;
        auto [it, added] = indexOf.emplace(*parentId, groups.size());
        if (added) groups.emplace_back(*parentId, std::vector<OrderableWithDetailsDto>{});
        groups[it->second].second.push_back(line);
    }
    return groups;
}

std::vector<OrderableWithDetailsDto> OrderWithDetails::getChildrenForItem(const std::string& lineId) const {
    std::vector<OrderableWithDetailsDto> children;
    for (const auto& line : orderItems) {
        if (line.orderable().parentOrderableId == lineId) children.push_back(line);
    }
    return children;
}

std::vector<OrderableWithDetailsDto> OrderWithDetails::getChildAddonsForItem(const std::string& lineId) const {
    std::vector<OrderableWithDetailsDto> children;
    for (auto& child : getChildrenForItem(lineId)) {
        if (child.orderable().orderableType == OrderableTypeEnum::addon) children.push_back(std::move(child));
    }
    return children;
}

std::vector<OrderableWithDetailsDto> OrderWithDetails::getChildFeesForItem(const std::string& lineId) const {
    std::vector<OrderableWithDetailsDto> children;
    for (auto& child : getChildrenForItem(lineId)) {
        if (child.orderable().orderableType == OrderableTypeEnum::fee) children.push_back(std::move(child));
    }
    return children;
}

std::vector<OrderableWithDetailsDto> OrderWithDetails::getLineFeesForItem(const std::string& lineId) const {
    std::vector<OrderableWithDetailsDto> fees = getChildFeesForItem(lineId);
    for (const auto& child : getChildrenForItem(lineId)) {
        if (!child.is<OrderableVariant>() || !child.orderable().id) continue;
        for (auto& fee : getChildFeesForItem(*child.orderable().id)) fees.push_back(std::move(fee));
    }
    return fees;
}

std::vector<OrderableWithDetailsDto> OrderWithDetails::getShownChildrenForItem(const std::string& lineId) const {
    const auto children = getChildrenForItem(lineId);
    std::vector<OrderableWithDetailsDto> collected = children;
    std::vector<std::string> partIds;
    for (const auto& child : children) {
        if (!child.is<OrderableVariant>() || !child.orderable().id) continue;
        partIds.push_back(*child.orderable().id);
        for (auto& fee : getChildFeesForItem(*child.orderable().id)) collected.push_back(std::move(fee));
    }
    if (partIds.size() < 2) return collected;
    // A pack with two or more parts: the rows neither a part nor under one first, then each
    // part followed by the rows under it.
    const auto isPart = [&](const OrderableWithDetailsDto& line) {
        return line.is<OrderableVariant>() && line.orderable().parentOrderableId == lineId;
    };
    const auto isUnderPart = [&](const OrderableWithDetailsDto& line) {
        const auto& parent = line.orderable().parentOrderableId;
        return parent && std::find(partIds.begin(), partIds.end(), *parent) != partIds.end();
    };
    std::vector<OrderableWithDetailsDto> ordered;
    for (const auto& line : collected) {
        if (!isPart(line) && !isUnderPart(line)) ordered.push_back(line);
    }
    for (const auto& part : collected) {
        if (!isPart(part)) continue;
        ordered.push_back(part);
        for (const auto& line : collected) {
            if (line.orderable().parentOrderableId == part.orderable().id) ordered.push_back(line);
        }
    }
    return ordered;
}

std::optional<OrderableModel> OrderWithDetails::getLastOrderedItem(OrderableTypeEnum type,
                                                                   const std::set<std::string>& excludedIds) const {
    const OrderableModel* latest = nullptr;
    for (const auto& line : orderItems) {
        const auto& row = line.orderable();
        if (row.orderableType != type || row.parentOrderableId || row.deletedAt) continue;
        if (row.id && excludedIds.contains(*row.id)) continue;
        const auto micros = [](const OrderableModel& r) {
            return r.createdAt ? r.createdAt->micros : std::numeric_limits<std::int64_t>::min();
        };
        if (!latest || micros(row) >= micros(*latest)) latest = &row;
    }
    if (!latest) return std::nullopt;
    return *latest;
}

std::optional<std::int64_t> OrderWithDetails::processedRefundParentQty(const std::string& lineId) const {
    const auto refund = std::find_if(orderItems.begin(), orderItems.end(),
                                     [&](const auto& line) { return line.orderable().id == lineId; });
    if (refund == orderItems.end() || !refund->isRefund() || !refund->notes()) return std::nullopt;
    const auto& parentId = *refund->notes();
    for (const auto& line : orderItems) {
        if (line.orderable().id == parentId) return line.orderable().quantity.value_or(1);
    }
    return std::nullopt;
}

// ---- courses, trees and counts

OrderWithDetails::CourseMap OrderWithDetails::itemsByCourse(
    const std::function<bool(const OrderableWithDetailsDto&)>& filter, std::optional<std::int64_t> selectedCourse) const {
    std::int64_t highest = 0;
    for (const auto& line : orderItems) {
        if (!line.orderable().parentOrderableId) highest = std::max(highest, line.orderable().course.value_or(0));
    }
    if (selectedCourse && *selectedCourse > highest) highest = *selectedCourse;
    CourseMap courses;
    for (std::int64_t course = 1; course <= highest; ++course) courses[course];
    for (const auto& line : orderItems) {
        if (line.orderable().parentOrderableId) continue;
        if (filter && !filter(line)) continue;
        courses[line.orderable().course.value_or(0)].push_back(line);
    }
    return courses;
}

namespace {
OrderWithDetails::CourseTreeMap courseTrees(const OrderWithDetails& details, const OrderWithDetails::CourseMap& courses) {
    // Children by parent id (deleted ones included), in line order.
    std::map<std::string, std::vector<OrderableWithDetailsDto>> childrenOf;
    for (const auto& line : details.orderItems) {
        if (line.orderable().parentOrderableId) childrenOf[*line.orderable().parentOrderableId].push_back(line);
    }
    OrderWithDetails::CourseTreeMap trees;
    for (const auto& [course, lines] : courses) {
        auto& nodes = trees[course];
        for (const auto& line : lines) {
            const auto& id = line.orderable().id;
            const auto it = id ? childrenOf.find(*id) : childrenOf.end();
            nodes.push_back(OrderTreeNode{line, it == childrenOf.end() ? std::vector<OrderableWithDetailsDto>{} : it->second});
        }
    }
    return trees;
}
}  // namespace

OrderWithDetails::CourseTreeMap OrderWithDetails::orderItemsByCourseAsTree() const {
    return courseTrees(*this, itemsByCourse());
}

OrderWithDetails::CourseTreeMap OrderWithDetails::itemsByCourseAsTree(
    const std::function<bool(const OrderableWithDetailsDto&)>& filter) const {
    return courseTrees(*this, itemsByCourse(filter));
}

std::vector<OrderTreeNode> OrderWithDetails::treeStructure() const {
    return OrderablesToTreeStructureUseCase{}.call(orderItems);
}

std::vector<OrderTreeNode> OrderWithDetails::undeletedTreeStructure() const {
    return OrderablesToTreeStructureUseCase{}.call(undeletedOrderItems());
}

std::vector<OrderTreeNode> OrderWithDetails::filteredTreeStructure() const {
    return OrderablesToTreeStructureUseCase{}.call(filteredOrderItems());
}

std::int64_t OrderWithDetails::totalQuantity() const {
    std::int64_t total = 0;
    for (const auto& line : filteredOrderItems()) total += line.countsAsItems();
    return total;
}

std::int64_t OrderWithDetails::topLevelTotalQuantity() const {
    std::int64_t total = 0;
    for (const auto& line : filteredTopLevelOrderItems()) total += line.countsAsItems();
    return total;
}

// ---- processing state

bool OrderWithDetails::hasProcessedMenuItems() const {
    return std::any_of(orderItems.begin(), orderItems.end(), [](const auto& line) {
        return isKitchenLineType(line.orderable().orderableType) && line.orderable().isProcessed == 1;
    });
}

bool OrderWithDetails::hasUnprocessedDeletedMenuItems() const {
    return std::any_of(orderItems.begin(), orderItems.end(), [](const auto& line) {
        const auto& row = line.orderable();
        return isKitchenLineType(row.orderableType) && row.isProcessed == 0 && (row.deletedAt || line.isRefund());
    });
}

bool OrderWithDetails::hasUnprocessedOrderablesFromOtherDevice(std::optional<std::int64_t> currentPosDeviceId) const {
    return std::any_of(orderItems.begin(), orderItems.end(), [&](const auto& line) {
        return !line.belongsToCurrentDevice(currentPosDeviceId) && line.orderable().isProcessed.value_or(0) == 0;
    });
}

std::vector<OrderableModel> OrderWithDetails::unprocessedOrderablesForCurrentDevice(
    std::optional<std::int64_t> currentPosDeviceId) const {
    std::vector<OrderableModel> rows;
    for (const auto& line : orderItems) {
        if (line.belongsToCurrentDevice(currentPosDeviceId) && line.orderable().isProcessed.value_or(0) == 0) {
            rows.push_back(line.orderable());
        }
    }
    return rows;
}

// ---- gift-receipt returns

std::vector<OrderableWithDetailsDto> OrderWithDetails::giftReceiptReturnLines() const {
    std::vector<OrderableWithDetailsDto> lines;
    for (const auto& line : orderItems) {
        if (line.isRefund() && isGiftReceiptReturnNote(line.notes())) lines.push_back(line);
    }
    return lines;
}

bool OrderWithDetails::hasUnconsumedGiftReceiptReturnLine() const {
    for (const auto& line : giftReceiptReturnLines()) {
        if (!isConsumedReturnNote(line.notes())) return true;
    }
    return false;
}

std::vector<std::string> OrderWithDetails::lockedGiftReceiptReturnOrderableIds() const {
    std::vector<std::string> ids;
    for (const auto& line : giftReceiptReturnLines()) {
        if (isConsumedReturnNote(line.notes()) && line.orderable().id) ids.push_back(*line.orderable().id);
    }
    if (ids.empty()) return ids;
    const std::set<std::string> consumed(ids.begin(), ids.end());
    for (const auto& line : orderItems) {
        const auto& parent = line.orderable().parentOrderableId;
        if (parent && consumed.contains(*parent) && line.orderable().id) ids.push_back(*line.orderable().id);
    }
    return ids;
}

std::set<std::string> OrderWithDetails::giftReceiptIdsBeingReturned() const {
    std::set<std::string> ids;
    for (const auto& line : orderItems) {
        if (!line.isNotDeleted() || !line.isGiftReceiptReturnLine()) continue;
        if (auto parsed = parseGiftReceiptReturnNote(line.notes())) ids.insert(parsed->giftReceiptId);
    }
    return ids;
}

bool OrderWithDetails::hasGiftableItems() const {
    const auto lines = filteredTopLevelOrderItems();
    return std::any_of(lines.begin(), lines.end(), [](const auto& line) { return !line.isRefund(); });
}

}  // namespace brelo::ordering
