#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"

#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace brelo::ordering {
namespace {

using namespace brelo::ordering::testing;
using ::testing::ElementsAre;
using Json = nlohmann::ordered_json;

OrderModel readModelOrderRow() {
    OrderModel order;
    order.id = "order-1";
    order.autoIncrement = 17;
    order.tableId = "table-3";
    order.userId = "user-5";
    return order;
}

// An order holding one line of each kind, a table, a customer, a payment and loyalty data.
OrderWithDetails fullReadModelOrder() {
    auto burger = lineRow("l-burger", OrderableTypeEnum::menuItem);
    burger.unitPrice = 1200;
    burger.totalAmount = 1200;
    burger.course = 1;
    auto beans = lineRow("l-beans", OrderableTypeEnum::variant);
    beans.quantityUnitId = "kg";
    beans.quantityBaseUnitId = "g";
    beans.quantityUnitFactor = 1000.0;
    beans.quantity = 1250;
    auto beansLine = variantLine(beans);
    beansLine.inventoryItem = InventoryItemDto{.id = 1, .ulid = "01J0", .variantId = 11, .locationId = 2, .availableQuantity = 40};
    beansLine.isWeighted = true;
    beansLine.listTakesDiscounts = false;
    auto discount = lineRow("l-discount", OrderableTypeEnum::discount);
    discount.totalAmount = -120;

    OrderWithDetails details{.order = readModelOrderRow()};
    details.orderItems = {menuItemLine(burger),
                          beansLine,
                          feeLine(lineRow("l-fee", OrderableTypeEnum::fee, "l-beans")),
                          discountLine(discount),
                          addOnLine(lineRow("l-cheese", OrderableTypeEnum::addon, "l-burger")),
                          tipLine(lineRow("l-tip", OrderableTypeEnum::tip)),
                          messageLine(lineRow("l-msg", OrderableTypeEnum::productionMessage, "l-burger"))};
    details.table = TableModel{.id = "table-3", .name = "Terrace 3", .seatingCapacity = 4,
                               .status = db::TableStatusEnum::occupied, .tableGroupId = "group-1"};
    details.tableGroup = TableGroupModel{.id = "group-1", .name = "Terrace", .locationId = 3};
    details.customer = CustomerModel{.id = "user-5", .firstName = "Ada", .lastName = "Borg"};
    details.parkedBy = UserResponse{.id = "staff-2", .firstName = "Ivo", .permissions = std::vector<std::string>{}};
    details.loyalty = LoyaltyBalanceResponse::fromJson(Json{{"balance", 1250}, {"currency", "EUR"}});
    details.deductibleTransactions = {TransactionModel{.id = "t-1", .type = db::TransactionTypeEnum::purchase, .amount = 500}};
    details.loyaltyDiscountData = {order_storage::LoyaltyDiscountDataResult{.discountId = 41, .applyOnBlocks = 1,
                                                                            .generateLoyalty = 0, .maximumAmount = 900}};
    details.bxgyDiscountTotal = 150;
    return details;
}

TEST(OrderWithDetailsTest, JsonWritesExactlyTheTenKeysInOrder) {
    const Json json = fullReadModelOrder().toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("order", "orderItems", "table", "tableGroup", "customer", "parkedBy", "loyalty",
                                  "deductibleTransactions", "loyaltyDiscountData", "bxgyDiscountTotal"));
    const Json bare = OrderWithDetails{.order = readModelOrderRow()}.toJson();
    EXPECT_TRUE(bare.contains("table") && bare["table"].is_null()) << "absent values are written as null";
}

struct OrderJsonCase {
    const char* name;
    std::function<Json()> json;
    std::function<void(const OrderWithDetails&)> check;
};

TEST(OrderWithDetailsTest, JsonReading) {
    const std::vector<OrderJsonCase> cases = {
        {"a full order with all seven line kinds round-trips",
         [] { return fullReadModelOrder().toJson(); },
         [](const OrderWithDetails& read) {
             EXPECT_EQ(read, fullReadModelOrder());
             EXPECT_EQ(read.hash(), fullReadModelOrder().hash());
         }},
        {"only \"order\" gives the defaults",
         [] { return Json{{"order", readModelOrderRow().toJson()}}; },
         [](const OrderWithDetails& read) { EXPECT_EQ(read, OrderWithDetails{.order = readModelOrderRow()}); }},
        {"nulls read as the defaults",
         [] {
             Json json = OrderWithDetails{.order = readModelOrderRow()}.toJson();
             json["orderItems"] = nullptr;
             json["bxgyDiscountTotal"] = nullptr;
             return json;
         },
         [](const OrderWithDetails& read) { EXPECT_EQ(read, OrderWithDetails{.order = readModelOrderRow()}); }},
        {"bxgyDiscountTotal 12.9 reads as 12",
         [] { return Json{{"order", readModelOrderRow().toJson()}, {"bxgyDiscountTotal", 12.9}}; },
         [](const OrderWithDetails& read) { EXPECT_EQ(read.bxgyDiscountTotal, 12); }},
        {"bxgyDiscountTotal -12.9 reads as -12",
         [] { return Json{{"order", readModelOrderRow().toJson()}, {"bxgyDiscountTotal", -12.9}}; },
         [](const OrderWithDetails& read) { EXPECT_EQ(read.bxgyDiscountTotal, -12); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(OrderWithDetails::fromJson(c.json()));
    }
}

TEST(OrderWithDetailsTest, JsonOfTheWrongShapeFailsTheWholeRead) {
    const std::vector<std::pair<const char*, Json>> cases = {
        {"no order", Json{{"orderItems", Json::array()}}},
        {"order not an object", Json{{"order", "order-1"}}},
        {"orderItems not an array", Json{{"order", readModelOrderRow().toJson()}, {"orderItems", Json::object()}}},
        {"table not an object", Json{{"order", readModelOrderRow().toJson()}, {"table", 3}}},
        {"bxgyDiscountTotal a text", Json{{"order", readModelOrderRow().toJson()}, {"bxgyDiscountTotal", "12"}}},
        {"a line of an unknown kind",
         Json{{"order", readModelOrderRow().toJson()},
              {"orderItems", Json::array({Json{{"type", "addon"}, {"orderable", Json::object()}, {"isPaid", false}}})}}},
    };
    for (const auto& [name, json] : cases) EXPECT_THROW(OrderWithDetails::fromJson(json), std::invalid_argument) << name;
}

TEST(OrderWithDetailsTest, ARoundTripResetsTheEightUnwrittenFields) {
    OrderWithDetails details = fullReadModelOrder();
    details.priceListSwitches = pricing_storage::PriceListSwitches({"list-a"}, {"list-b"});
    details.discountApplications = {DiscountApplication{.id = "app-1", .discountId = 41}};
    details.bxgyContextByDiscountId[41] = pricing_storage::BxgyDiscountDto{};
    details.lineDiscountBreakdownByOrderableId["l-burger"] = LineDiscountBreakdownDto{.orderLevelMinor = 100, .manualTotalAmount = 900};
    details.fixedQuantityLineIds = {"l-beans"};
    details.changedPackLineIds = {"l-beans"};
    details.automaticDiscountRemovals = {
        LocalOrderDiscountRemoval{.orderId = "order-1", .discountId = 41, .kind = db::AutomaticDiscountKind::membership}};
    details.automaticMembershipDiscountIds = {41};

    const OrderWithDetails read = OrderWithDetails::fromJson(details.toJson());
    EXPECT_NE(read, details);
    EXPECT_EQ(read, fullReadModelOrder()) << "the ten written fields survive, the eight others are back to their defaults";
}

TEST(OrderWithDetailsTest, MapsAndSetsCompareWhateverTheirOrderListsInOrder) {
    OrderWithDetails a{.order = readModelOrderRow()};
    OrderWithDetails b = a;
    for (const char* id : {"x", "y", "z"}) a.fixedQuantityLineIds.insert(id);
    for (const char* id : {"z", "x", "y"}) b.fixedQuantityLineIds.insert(id);
    a.lineDiscountBreakdownByOrderableId["x"] = LineDiscountBreakdownDto{.orderLevelMinor = 1};
    a.lineDiscountBreakdownByOrderableId["y"] = LineDiscountBreakdownDto{.orderLevelMinor = 2};
    b.lineDiscountBreakdownByOrderableId["y"] = LineDiscountBreakdownDto{.orderLevelMinor = 2};
    b.lineDiscountBreakdownByOrderableId["x"] = LineDiscountBreakdownDto{.orderLevelMinor = 1};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());

    const OrderableWithDetailsDto first = tipLine(lineRow("1", OrderableTypeEnum::tip));
    const OrderableWithDetailsDto second = tipLine(lineRow("2", OrderableTypeEnum::tip));
    a.orderItems = {first, second};
    b.orderItems = {second, first};
    EXPECT_NE(a, b);
}

TEST(OrderWithDetailsTest, SharedAsAnImmutableRecordChangedByCopy) {
    const OrderWithDetailsPtr shared = shareOrderWithDetails(fullReadModelOrder());
    OrderWithDetails changed = *shared;
    changed.customer.reset();
    EXPECT_TRUE(shared->customer.has_value()) << "a copy with changes leaves the shared record alone";
    EXPECT_EQ(shared->id(), "order-1");
    EXPECT_THROW(OrderWithDetails{}.id(), std::logic_error);
    EXPECT_THAT(shared->toString(), ::testing::StartsWith("OrderWithDetails(order: OrderModel("));
}

// ---- views

struct DigiReceiptCase {
    const char* name;
    std::optional<std::string> single;
    std::optional<std::vector<std::string>> list;
    std::vector<std::string> ids;
};

TEST(OrderWithDetailsTest, DigitalReceiptIdsPutTheSingleIdInFrontWhenNew) {
    const std::vector<DigiReceiptCase> cases = {
        {"single already in the list", "X", std::vector<std::string>{"Y", "X"}, {"Y", "X"}},
        {"single not in the list", "Z", std::vector<std::string>{"Y", "X"}, {"Z", "Y", "X"}},
        {"no list", "Z", std::nullopt, {"Z"}},
        {"empty single", "", std::vector<std::string>{"Y"}, {"Y"}},
        {"nothing", std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        OrderWithDetails details{.order = readModelOrderRow()};
        details.order.digiReceiptId = c.single;
        details.order.digiReceiptIds = c.list;
        EXPECT_EQ(details.digiReceiptIds(), c.ids) << c.name;
    }
}

std::vector<std::int64_t> courseNumbers(const OrderWithDetails::CourseMap& courses) {
    std::vector<std::int64_t> keys;
    for (const auto& [course, lines] : courses) keys.push_back(course);
    return keys;
}

TEST(OrderWithDetailsTest, ItemsByCourseKeepsEveryCourseUpToTheHighest) {
    auto row = [](const char* id, std::optional<std::int64_t> course) {
        auto r = lineRow(id, OrderableTypeEnum::menuItem);
        r.course = course;
        return r;
    };
    OrderWithDetails details{.order = readModelOrderRow()};
    details.orderItems = {menuItemLine(row("a", 3)), menuItemLine(row("b", 3)),
                          addOnLine(lineRow("child", OrderableTypeEnum::addon, "a"))};
    auto courses = details.itemsByCourse();
    EXPECT_THAT(courseNumbers(courses), ElementsAre(1, 2, 3));
    EXPECT_TRUE(courses[1].empty());
    EXPECT_TRUE(courses[2].empty());
    ASSERT_EQ(courses[3].size(), 2u) << "children are not course entries";
    EXPECT_EQ(courses[3][0].id(), "a");

    EXPECT_THAT(courseNumbers(details.itemsByCourse({}, 5)), ElementsAre(1, 2, 3, 4, 5));

    auto deleted = row("gone", 5);
    deleted.deletedAt = MarkedTime{1, true};
    details.orderItems.push_back(menuItemLine(deleted));
    details.orderItems.push_back(menuItemLine(row("none", std::nullopt)));
    const auto undeleted = details.itemsByCourse([](const OrderableWithDetailsDto& line) { return line.isNotDeleted(); });
    EXPECT_THAT(courseNumbers(undeleted), ElementsAre(0, 1, 2, 3, 4, 5)) << "a deleted line still raises the highest course";
    EXPECT_TRUE(undeleted.at(5).empty());
    EXPECT_TRUE(OrderWithDetails{.order = readModelOrderRow()}.itemsByCourse().empty());

    const auto trees = details.orderItemsByCourseAsTree();
    ASSERT_EQ(trees.at(3).size(), 2u);
    ASSERT_EQ(trees.at(3)[0].children.size(), 1u);
    EXPECT_EQ(trees.at(3)[0].children[0].id(), "child");
}

TEST(OrderWithDetailsTest, ShownLinesLeaveOutFeesTipsEmptyDiscountsAndDeletedLines) {
    auto refundFee = lineRow("refund-fee", OrderableTypeEnum::fee);
    refundFee.isRefund = 1;
    auto zeroDiscount = lineRow("zero-discount", OrderableTypeEnum::discount);
    zeroDiscount.totalAmount = 0;
    auto realDiscount = lineRow("real-discount", OrderableTypeEnum::discount);
    realDiscount.totalAmount = -100;
    auto deleted = lineRow("deleted", OrderableTypeEnum::menuItem);
    deleted.deletedAt = MarkedTime{1, true};
    OrderWithDetails details{.order = readModelOrderRow()};
    details.orderItems = {feeLine(lineRow("fee", OrderableTypeEnum::fee)), feeLine(refundFee), tipLine(lineRow("tip", OrderableTypeEnum::tip)),
                          discountLine(zeroDiscount), discountLine(realDiscount), menuItemLine(deleted),
                          menuItemLine(lineRow("kept", OrderableTypeEnum::menuItem)),
                          messageLine(lineRow("msg", OrderableTypeEnum::productionMessage))};
    std::vector<std::string> shown;
    for (const auto& line : details.filteredOrderItems()) shown.push_back(line.id());
    EXPECT_THAT(shown, ElementsAre("refund-fee", "real-discount", "kept", "msg"));
    std::vector<std::string> topLevel;
    for (const auto& line : details.filteredTopLevelOrderItems()) topLevel.push_back(line.id());
    EXPECT_THAT(topLevel, ElementsAre("refund-fee", "real-discount", "kept"));
}

TEST(OrderWithDetailsTest, GiftReceiptReturnsLockConsumedLinesAndTheirChildren) {
    auto consumed = lineRow("ret-1", OrderableTypeEnum::variant);
    consumed.isRefund = 1;
    consumed.notes = "gift_receipt_return:GR1:0:consumed";
    auto open = lineRow("ret-2", OrderableTypeEnum::variant);
    open.isRefund = 1;
    open.notes = "gift_receipt_return:GR2:1";
    OrderWithDetails details{.order = readModelOrderRow()};
    details.orderItems = {variantLine(open), feeLine(lineRow("fee-2", OrderableTypeEnum::fee, "ret-2"))};
    EXPECT_TRUE(details.lockedGiftReceiptReturnOrderableIds().empty()) << "an unconsumed return locks nothing";
    EXPECT_TRUE(details.hasUnconsumedGiftReceiptReturnLine());

    details.orderItems.push_back(variantLine(consumed));
    details.orderItems.push_back(feeLine(lineRow("fee-1", OrderableTypeEnum::fee, "ret-1")));
    EXPECT_THAT(details.lockedGiftReceiptReturnOrderableIds(), ElementsAre("ret-1", "fee-1"));
    const std::set<std::string> returned{"GR1", "GR2"};
    EXPECT_EQ(details.giftReceiptIdsBeingReturned(), returned);
}

TEST(OrderWithDetailsTest, ProcessingStateCountsAnAbsentFlagOnlyWhereItSaysSo) {
    auto deleted = lineRow("gone", OrderableTypeEnum::menuItem);
    deleted.deletedAt = MarkedTime{1, true};
    OrderWithDetails details{.order = readModelOrderRow()};
    details.orderItems = {menuItemLine(deleted)};
    EXPECT_FALSE(details.hasUnprocessedDeletedMenuItems()) << "an absent isProcessed is not unprocessed here";
    EXPECT_EQ(details.unprocessedOrderablesForCurrentDevice(1).size(), 1u) << "but is here";
    deleted.isProcessed = 0;
    details.orderItems = {menuItemLine(deleted)};
    EXPECT_TRUE(details.hasUnprocessedDeletedMenuItems());
}

TEST(OrderWithDetailsTest, LastOrderedItemSkipsExcludedChildAndDeletedLines) {
    auto older = lineRow("older", OrderableTypeEnum::variant);
    older.createdAt = MarkedTime{100, true};
    auto newer = lineRow("newer", OrderableTypeEnum::variant);
    newer.createdAt = MarkedTime{200, true};
    auto child = lineRow("child", OrderableTypeEnum::variant, "older");
    child.createdAt = MarkedTime{300, true};
    OrderWithDetails details{.order = readModelOrderRow()};
    details.orderItems = {variantLine(older), variantLine(newer), variantLine(child)};
    EXPECT_EQ(details.getLastOrderedItem(OrderableTypeEnum::variant)->id, "newer");
    EXPECT_EQ(details.getLastOrderedItem(OrderableTypeEnum::variant, {"newer"})->id, "older");
    EXPECT_EQ(details.getLastOrderedItem(OrderableTypeEnum::variant, {"newer", "older"}), std::nullopt);
}

// ---- trees

std::vector<std::string> treeChildIds(const OrderTreeNode& node) {
    std::vector<std::string> ids;
    for (const auto& child : node.children) ids.push_back(child.id());
    return ids;
}

TEST(OrderTreeTest, APackCarriesItsPartsThenTheFeesOfItsParts) {
    auto pack = lineRow("pack", OrderableTypeEnum::variant);
    pack.compositionId = "composition-1";
    const std::vector<OrderableWithDetailsDto> lines = {
        variantLine(pack),
        variantLine(lineRow("part-a", OrderableTypeEnum::variant, "pack")),
        feeLine(lineRow("fee-a", OrderableTypeEnum::fee, "part-a")),
        variantLine(lineRow("part-b", OrderableTypeEnum::variant, "pack")),
        feeLine(lineRow("fee-b", OrderableTypeEnum::fee, "part-b")),
        addOnLine(lineRow("orphan", OrderableTypeEnum::addon, "missing")),
    };
    const auto nodes = OrderablesToTreeStructureUseCase{}.call(lines);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_THAT(treeChildIds(nodes[0]), ElementsAre("part-a", "part-b", "fee-a", "fee-b"));

    auto plain = lines;
    plain[0] = variantLine(lineRow("pack", OrderableTypeEnum::variant));
    EXPECT_THAT(treeChildIds(OrderablesToTreeStructureUseCase{}.call(plain)[0]), ElementsAre("part-a", "part-b"))
        << "a line without a composition does not lift its children's fees";
    EXPECT_TRUE(OrderablesToTreeStructureUseCase{}.call({lines[1], lines[2]}).empty()) << "only child lines give no nodes";
}

TEST(OrderTreeTest, AddOnQuantitiesAndLabels) {
    const auto units = unitCache({{"kg", "kg", 1000.0, MeasurementUnitTypeEnum::weight}});
    const OrderableQuantityScale scale(units);
    auto parent = lineRow("p", OrderableTypeEnum::menuItem);
    parent.quantity = 2;
    auto addOn = [](const char* id, std::int64_t quantity) {
        auto row = lineRow(id, OrderableTypeEnum::addon, "p");
        row.quantity = quantity;
        return OrderableWithDetailsDto(addOnLine(row));
    };
    OrderTreeNode node{menuItemLine(parent), {addOn("a", 2), addOn("b", 2)}};
    EXPECT_EQ(node.uniformAddonQuantity(), 2);
    EXPECT_FALSE(node.hasIndependentAddonQuantities(scale));
    node.children = {addOn("a", 1), addOn("b", 2)};
    EXPECT_EQ(node.uniformAddonQuantity(), std::nullopt);
    EXPECT_TRUE(node.hasIndependentAddonQuantities(scale));

    parent.quantity = 3;
    const OrderTreeNode deletedParent{menuItemLine(parent), {}};
    EXPECT_EQ(deletedParent.parentQuantityLabel(true), "-3");

    auto measured = lineRow("m", OrderableTypeEnum::variant);
    measured.quantityUnitId = "kg";
    measured.quantityBaseUnitId = "g";
    measured.quantityUnitFactor = 1000.0;
    measured.quantityPrecision = 3;
    measured.quantity = 1500;
    const OrderTreeNode weighed{variantLine(measured), {}};
    const LineEnvironment environment{.units = units};
    EXPECT_EQ(weighed.parentCountLabel(false, environment), "1");
    EXPECT_EQ(weighed.parentCountLabel(true, environment), "-1");
    EXPECT_EQ(weighed.parentMeasuredAmountLabel(environment), "1.500 kg");
    EXPECT_EQ(weighed.followedAddonQuantity(scale), 2) << "1500 g follow ⌈1.5⌉ units";
}

TEST(OrderTreeTest, JsonNeedsBothKeys) {
    const OrderTreeNode node{tipLine(lineRow("t", OrderableTypeEnum::tip)), {feeLine(lineRow("f", OrderableTypeEnum::fee, "t"))}};
    EXPECT_EQ(OrderTreeNode::fromJson(node.toJson()), node);
    Json missing = node.toJson();
    missing.erase("children");
    EXPECT_THROW(OrderTreeNode::fromJson(missing), std::invalid_argument);
    Json nullParent = node.toJson();
    nullParent["parent"] = nullptr;
    EXPECT_THROW(OrderTreeNode::fromJson(nullParent), std::invalid_argument);
}

}  // namespace
}  // namespace brelo::ordering
