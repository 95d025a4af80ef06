#include "app/features/order_storage/domain/order_models.h"

#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_replica.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::order_storage {
namespace {

using Json = nlohmann::ordered_json;

// 2023-11-14T22:13:20Z, a whole second, and the same instant with microseconds.
constexpr std::int64_t kWholeSecond = 1'700'000'000'000'000;
constexpr std::int64_t kWithMicros = kWholeSecond + 123'456;

// An order row with every column set, each to a value no other column holds, filled by name
// so that the till's rows and the replica rows get the same values.
template <typename Row>
Row fullOrderRow() {
    Row row;
    row.id = "01HF-order";
    row.autoIncrement = 41;
    row.orderNo = "12-345678-9";
    row.subscriptionId = 7;
    row.parentOrderId = "01HF-parent";
    row.orderType = db::OrderTypeEnum::refund;
    row.salesChannel = db::SalesChannelEnum::wolt;
    row.posDeviceId = 3;
    row.posLocationId = 4;
    row.shopLocationId = 5;
    row.userId = "user-1";
    row.companyId = "company-1";
    row.contactPersonId = "contact-1";
    row.email = "guest@example.test";
    row.billingAddressId = "billing-1";
    row.shippingAddressId = "shipping-1";
    row.paymentStatus = db::PaymentStatusEnum::partiallyPaid;
    row.paymentType = db::PaymentMethodEnum::sumupTapToPay;
    row.deliveryTypeId = 6;
    row.deliverySchedule = "asap";
    row.dispatchType = "courier";
    row.status = db::OrderStatusEnum::outForDelivery;
    row.fulfilmentStatus = db::FulfilmentStatusEnum::partiallyFulfilled;
    row.comment = "ring twice";
    row.totalCurrency = db::CurrencyEnum::euro;
    row.subTotal = 1250;
    row.vatTotal = 180;
    row.shippingTotal = 300;
    row.shippingVatId = 8;
    row.shippingVatMinor = 54;
    row.adjustment = -20;
    row.adjustmentVatId = 9;
    row.adjustmentVatMinor = -3;
    row.unitPriceIncludesVat = false;
    row.totalAmount = 1530;
    row.loyaltyAmount = 15;
    row.paidAmount = 1000;
    row.confirmedAt = kWithMicros;
    row.invoiceId = "invoice-1";
    row.externalId = "external-1";
    row.loyaltyTransactionId = "loyalty-1";
    row.placedById = "staff-1";
    row.parkedByUserId = "staff-2";
    row.notes = "no onions";
    row.vatNumber = "MT1234";
    row.tableId = "table-1";
    row.dueAt = kWholeSecond + 3'600'000'000;
    row.peopleServed = 2;
    row.receiptPrintedAt = kWholeSecond + 1;
    row.preBillPrintedAt = kWholeSecond + 2;
    row.posVersion = "4.2.0";
    row.digiReceiptId = "digi-b";
    row.digiReceiptIds = std::vector<std::string>{"digi-b", "digi-a"};
    row.parkedAt = kWholeSecond + 3;
    row.updatedAt = kWholeSecond + 4;
    row.createdAt = kWholeSecond;
    row.deletedAt = kWholeSecond + 5;
    return row;
}

// A line row with every column set, filled by name like fullOrderRow.
template <typename Row>
Row fullLineRow() {
    Row row;
    row.id = "01HF-line";
    row.orderId = "01HF-order";
    row.salesChannel = db::SalesChannelEnum::bolt;
    row.shipmentId = 11;
    row.parentOrderableId = "01HF-parent-line";
    row.subscriptionPlanId = 12;
    row.groupableId = 13;
    row.orderableType = db::OrderableTypeEnum::menuItem;
    row.orderableId = "menu-item-1";
    row.quantity = -2;
    row.quantityUnitId = "kg";
    row.quantityUnitFactor = 0.25;
    row.quantityBaseUnitId = "g";
    row.quantityPrecision = 3;
    row.unitCurrency = db::CurrencyEnum::euro;
    row.unitPrice = 450;
    row.originalUnitPrice = 500;
    row.priceListId = "price-list-1";
    row.discountId = 14;
    row.discountType = db::DiscountTypeEnum::fixedAmount;
    row.discountPrecision = 2;
    row.discountAmount = 50;
    row.productName = "Flat white";
    row.description = "oat milk";
    row.vatId = 15;
    row.vatAmount = 81;
    row.unitId = 16;
    row.totalCurrency = db::CurrencyEnum::euro;
    row.totalAmount = 900;
    row.discountedUnitPrice = 450;
    row.undiscountedTotal = 1000;
    row.discountTotal = 100;
    row.notes = "extra hot";
    row.isRefund = 1;
    row.refundedOrderableId = "01HF-sold-line";
    row.compositionId = "composition-1";
    row.barcode = "5901234123457";
    row.course = 2;
    row.isProcessed = 0;
    row.processedAt = kWithMicros;
    row.addons = std::vector<std::string>{"addon-2", "addon-1"};
    row.defaultAddons = std::vector<db::DefaultAddonSnapshot>{{"d-1", "Ice"}, {"d-2", "Lemon"}};
    row.posDeviceId = 17;
    row.createdAt = kWholeSecond;
    row.updatedAt = kWholeSecond + 1;
    row.deletedAt = kWholeSecond + 2;
    row.firedAt = kWholeSecond + 3;
    return row;
}

// Sets TZ for one test and puts the previous zone back.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* previous = std::getenv("TZ")) _previous = previous;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone() {
        if (_previous) {
            ::setenv("TZ", _previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::optional<std::string> _previous;
};

// ---- OrderModel --------------------------------------------------------------------------

TEST(OrderModelTest, RowToModelToJsonToModelIsEqual) {
    auto minimal = db::Order{.id = "01HF-min", .orderType = db::OrderTypeEnum::order,
                             .salesChannel = db::SalesChannelEnum::pos, .totalCurrency = db::CurrencyEnum::euro};
    auto emptyList = fullOrderRow<db::Order>();
    emptyList.digiReceiptIds = std::vector<std::string>{};
    auto unknownChannel = fullOrderRow<db::Order>();
    unknownChannel.salesChannel = db::SalesChannelEnum::unknown;
    struct Case {
        const char* name;
        db::Order row;
    };
    const std::vector<Case> cases{
        {"every column", fullOrderRow<db::Order>()},
        {"only the required columns", minimal},
        {"an empty receipt id list", emptyList},
        {"the unknown channel", unknownChannel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = OrderModel::fromOrder(c.row);
        const auto json = model.toJson();
        const auto back = OrderModel::fromJson(json);
        EXPECT_EQ(back, model) << back.toString() << "\n" << model.toString();
        EXPECT_EQ(back.hash(), model.hash());
        EXPECT_EQ(back.toJson(), json);
    }
}

TEST(OrderModelTest, FromOrderCopiesEveryFieldAndWritesFixedForms) {
    const auto model = OrderModel::fromOrder(fullOrderRow<db::Order>());
    EXPECT_EQ(model.id, "01HF-order");
    EXPECT_EQ(model.placedById, "staff-1");
    EXPECT_EQ(model.confirmedAt, MarkedTime::utcAt(kWithMicros));
    EXPECT_EQ(model.digiReceiptIds, (std::vector<std::string>{"digi-b", "digi-a"}));
    EXPECT_EQ(model.unitPriceIncludesVat, false);

    const auto json = model.toJson();
    ASSERT_EQ(json.size(), 57u);
    EXPECT_FALSE(json.contains("discount_total"));
    struct Case {
        const char* key;
        Json expected;
    };
    const std::vector<Case> cases{
        {"order_type", "REFUND"},
        {"sales_channel", "WOLT"},
        {"payment_status", "PARTIALLY_PAID"},
        {"payment_type", "SUMUP_TAP_TO_PAY"},
        {"status", "OUT_FOR_DELIVERY"},
        {"fulfilment_status", "PARTIALLY_FULFILLED"},
        {"total_currency", "EUR"},
        {"placed_by", "staff-1"},
        {"unit_price_includes_vat", false},
        {"adjustment", -20},
        {"confirmed_at", "2023-11-14T22:13:20.123456Z"},
        {"created_at", "2023-11-14T22:13:20.000Z"},
        {"due_at", "2023-11-14T23:13:20.000Z"},
        {"digi_receipt_ids", Json::array({"digi-b", "digi-a"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json.at(c.key), c.expected) << c.key;
    }
    // The key order is the field order, not the column order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    const std::vector<std::string> head{"id", "auto_increment", "order_no", "subscription_id", "parent_order_id",
                                        "order_type", "sales_channel", "pos_device_id", "pos_location_id",
                                        "shop_location_id", "user_id", "email"};
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 12), head);
    EXPECT_EQ(keys[30], "placed_by");
    EXPECT_EQ(keys[32], "company_id");
    EXPECT_EQ(keys.back(), "deleted_at");
}

TEST(OrderModelTest, FromLocalSlaveGoesByName) {
    // The replica declares its columns in another order; the same values give the same model.
    EXPECT_EQ(OrderModel::fromLocalSlave(fullOrderRow<db::LocalSlaveOrder>()),
              OrderModel::fromOrder(fullOrderRow<db::Order>()));
    const db::LocalSlaveOrder sparse{.id = "01HF-slave", .orderType = db::OrderTypeEnum::order,
                                     .salesChannel = db::SalesChannelEnum::pos,
                                     .totalCurrency = db::CurrencyEnum::euro, .subTotal = 0, .totalAmount = 0,
                                     .confirmedAt = kWholeSecond};
    const auto model = OrderModel::fromLocalSlave(sparse);
    EXPECT_EQ(model.confirmedAt, MarkedTime::utcAt(kWholeSecond));
    EXPECT_EQ(model.subTotal, 0);
    EXPECT_EQ(model.orderNo, std::nullopt);
    EXPECT_EQ(model.digiReceiptIds, std::nullopt);
    EXPECT_EQ(model.unitPriceIncludesVat, std::nullopt);
}

TEST(OrderModelTest, EmptyObjectReadsAsEmptyModelAndWritesEveryKeyAsNull) {
    const auto model = OrderModel::fromJson(Json::object());
    EXPECT_EQ(model, OrderModel{});
    const auto json = model.toJson();
    EXPECT_EQ(json.size(), 57u);
    for (const auto& [key, value] : json.items()) {
        EXPECT_TRUE(value.is_null()) << key;
    }
    // Keys outside the model are ignored.
    EXPECT_EQ(OrderModel::fromJson(Json{{"discount_total", "anything"}}), OrderModel{});
}

TEST(OrderModelTest, ReadsEachKeyByItsRules) {
    struct Case {
        const char* name;
        Json json;
        std::function<void(const OrderModel&)> check;  // null: the read fails
    };
    const std::vector<Case> cases{
        {"fraction truncated", {{"sub_total", 1250.9}}, [](const OrderModel& m) { EXPECT_EQ(m.subTotal, 1250); }},
        {"negative fraction toward zero", {{"adjustment", -3.7}},
         [](const OrderModel& m) { EXPECT_EQ(m.adjustment, -3); }},
        {"number as text", {{"sub_total", "1250"}}, nullptr},
        {"null number", {{"sub_total", nullptr}}, [](const OrderModel& m) { EXPECT_EQ(m.subTotal, std::nullopt); }},
        {"unknown channel", {{"sales_channel", "GLOVO"}},
         [](const OrderModel& m) { EXPECT_EQ(m.salesChannel, db::SalesChannelEnum::unknown); }},
        {"channel written unknown", {{"sales_channel", "unknown"}},
         [](const OrderModel& m) { EXPECT_EQ(m.salesChannel, db::SalesChannelEnum::unknown); }},
        {"channel code", {{"sales_channel", "ZELVIK"}},
         [](const OrderModel& m) { EXPECT_EQ(m.salesChannel, db::SalesChannelEnum::zelvik); }},
        {"channel not text", {{"sales_channel", 3}}, nullptr},
        {"unknown status", {{"status", "DONE"}}, nullptr},
        {"status in lower case", {{"status", "completed"}}, nullptr},
        {"unknown order type", {{"order_type", "SALE"}}, nullptr},
        {"unknown payment type", {{"payment_type", "cash"}}, nullptr},
        {"unknown currency", {{"total_currency", "USD"}}, nullptr},
        {"flag as number", {{"unit_price_includes_vat", 1}}, nullptr},
        {"flag", {{"unit_price_includes_vat", true}},
         [](const OrderModel& m) { EXPECT_EQ(m.unitPriceIncludesVat, true); }},
        {"id as number", {{"id", 5}}, nullptr},
        {"receipt ids with a number", {{"digi_receipt_ids", Json::array({"a", 1})}}, nullptr},
        {"receipt ids not an array", {{"digi_receipt_ids", "a"}}, nullptr},
        {"empty receipt ids", {{"digi_receipt_ids", Json::array()}},
         [](const OrderModel& m) { EXPECT_EQ(m.digiReceiptIds, std::vector<std::string>{}); }},
        {"malformed time", {{"created_at", "14/11/2023"}}, nullptr},
        {"time as milliseconds", {{"created_at", 1700000000000}}, nullptr},
        {"time with Z", {{"created_at", "2023-11-14T22:13:20.123456Z"}},
         [](const OrderModel& m) { EXPECT_EQ(m.createdAt, MarkedTime::utcAt(kWithMicros)); }},
        {"time with offset", {{"created_at", "2023-11-15T00:13:20.000+02:00"}},
         [](const OrderModel& m) { EXPECT_EQ(m.createdAt, MarkedTime::utcAt(kWholeSecond)); }},
        {"time without zone", {{"created_at", "2023-11-14T22:13:20.000"}},
         [](const OrderModel& m) {
             ASSERT_TRUE(m.createdAt);
             EXPECT_FALSE(m.createdAt->utc);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.check) {
            c.check(OrderModel::fromJson(c.json));
        } else {
            EXPECT_THROW(OrderModel::fromJson(c.json), std::invalid_argument);
        }
    }
}

TEST(OrderModelTest, UnknownCodeErrorNamesTheValueAndTheCodes) {
    try {
        OrderModel::fromJson(Json{{"status", "DONE"}});
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("\"DONE\""), std::string::npos) << text;
        EXPECT_NE(text.find("COMPLETED, PENDING, PARKED"), std::string::npos) << text;
    }
}

TEST(OrderModelTest, UnknownChannelIsWrittenInLowerCase) {
    const auto model = OrderModel::fromJson(Json{{"sales_channel", "GLOVO"}});
    EXPECT_EQ(model.toJson().at("sales_channel"), "unknown");
}

TEST(OrderModelTest, UniqueIdentifier) {
    struct Case {
        OrderModel model;
        std::string expected;
    };
    const std::vector<Case> cases{
        {{.id = "01HF", .autoIncrement = 0, .orderNo = "12-345678-9"}, "0"},
        {{.id = "01HF", .autoIncrement = 1042, .orderNo = "12-345678-9"}, "1042"},
        {{.id = "01HF", .orderNo = "12-345678-9"}, "12-345678-9"},
        {{.id = "01HF", .orderNo = ""}, ""},
        {{.id = "01HF"}, "01HF"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.model.uniqueIdentifier(), c.expected) << c.model.toString();
    }
}

TEST(OrderModelTest, HasInternalOrderNo) {
    struct Case {
        std::optional<std::string> orderNo;
        bool expected;
    };
    const std::vector<Case> cases{
        {"12-345678-9", true},   {"1-000000-1", true},    {"12-34567-9", false},  {"12-3456789-9", false},
        {"A12-345678-9", false}, {"12-345678-9 ", false}, {" 12-345678-9", false}, {"12-345678-", false},
        {"-345678-9", false},    {"12-34a678-9", false},  {"12_345678_9", false}, {"", false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        const OrderModel model{.orderNo = c.orderNo};
        EXPECT_EQ(model.hasInternalOrderNo(), c.expected) << c.orderNo.value_or("(none)");
    }
}

TEST(OrderModelTest, IsWebOrderOnlyForTheVenueOrderingChannel) {
    EXPECT_TRUE(OrderModel{.salesChannel = db::SalesChannelEnum::zelvik}.isWebOrder());
    EXPECT_FALSE(OrderModel{.salesChannel = db::SalesChannelEnum::pos}.isWebOrder());
    EXPECT_FALSE(OrderModel{.salesChannel = db::SalesChannelEnum::unknown}.isWebOrder());
    EXPECT_FALSE(OrderModel{}.isWebOrder());
}

TEST(OrderModelTest, EqualityTellsMarksAndListsApart) {
    const OrderModel base = OrderModel::fromOrder(fullOrderRow<db::Order>());
    struct Case {
        const char* name;
        std::function<void(OrderModel&)> change;
    };
    const std::vector<Case> cases{
        {"same instant marked local", [](OrderModel& m) { m.createdAt = m.createdAt->toLocal(); }},
        {"receipt ids in another order", [](OrderModel& m) { m.digiReceiptIds = std::vector<std::string>{"digi-a", "digi-b"}; }},
        {"no receipt id list", [](OrderModel& m) { m.digiReceiptIds.reset(); }},
        {"last field", [](OrderModel& m) { m.deletedAt.reset(); }},
        {"placed by", [](OrderModel& m) { m.placedById = "staff-9"; }},
    };
    for (const auto& c : cases) {
        OrderModel changed = base;
        c.change(changed);
        EXPECT_NE(changed, base) << c.name;
        EXPECT_NE(changed.hash(), base.hash()) << c.name;
    }
    OrderModel emptyList = base, noList = base;
    emptyList.digiReceiptIds = std::vector<std::string>{};
    noList.digiReceiptIds.reset();
    EXPECT_NE(emptyList, noList);
    EXPECT_EQ(OrderModel::fromOrder(fullOrderRow<db::Order>()), base);
}

TEST(OrderModelTest, TextFormNamesEveryFieldInOrder) {
    const std::string text = OrderModel::fromOrder(fullOrderRow<db::Order>()).toString();
    EXPECT_EQ(text.rfind("OrderModel(id: 01HF-order, autoIncrement: 41, orderNo: 12-345678-9, ", 0), 0u) << text;
    EXPECT_NE(text.find(", placedById: staff-1, parkedByUserId: staff-2, "), std::string::npos) << text;
    EXPECT_NE(text.find(", digiReceiptIds: [digi-b, digi-a], "), std::string::npos) << text;
    EXPECT_EQ(text.back(), ')');
}

// ---- Marked times ------------------------------------------------------------------------

TEST(MarkedTimeJsonTest, LocalTimesKeepTheirWallClockAndHaveNoZone) {
    const LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* text;
        MarkedTime expected;
        const char* written;
    };
    const std::vector<Case> cases{
        // Summer time: two hours ahead of UTC.
        {"2024-07-01T10:00:00", MarkedTime::localAt(1'719'820'800'000'000), "2024-07-01T10:00:00.000"},
        // Winter time: one hour ahead; the fraction is kept.
        {"2024-01-15T10:00:00.250", MarkedTime::localAt(1'705'309'200'250'000), "2024-01-15T10:00:00.250"},
        {"2024-07-01T08:00:00Z", MarkedTime::utcAt(1'719'820'800'000'000), "2024-07-01T08:00:00.000Z"},
        {"2024-07-01T10:00:00+02:00", MarkedTime::utcAt(1'719'820'800'000'000), "2024-07-01T08:00:00.000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto model = OrderModel::fromJson(Json{{"due_at", c.text}});
        EXPECT_EQ(model.dueAt, c.expected);
        EXPECT_EQ(model.toJson().at("due_at"), c.written);
    }
    // The same instant, once local and once UTC.
    EXPECT_NE(OrderModel::fromJson(Json{{"due_at", "2024-07-01T10:00:00"}}),
              OrderModel::fromJson(Json{{"due_at", "2024-07-01T08:00:00Z"}}));
}

// ---- OrderableModel ----------------------------------------------------------------------

TEST(OrderableModelTest, RowToModelToJsonToModelIsEqual) {
    const db::Orderable minimal{.id = "01HF-min", .orderId = "01HF-order"};
    auto emptyLists = fullLineRow<db::Orderable>();
    emptyLists.addons = std::vector<std::string>{};
    emptyLists.defaultAddons = std::vector<db::DefaultAddonSnapshot>{};
    struct Case {
        const char* name;
        db::Orderable row;
    };
    const std::vector<Case> cases{
        {"every column", fullLineRow<db::Orderable>()},
        {"only the required columns", minimal},
        {"empty lists", emptyLists},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = OrderableModel::fromOrderable(c.row);
        const auto back = OrderableModel::fromJson(model.toJson());
        EXPECT_EQ(back, model) << back.toString() << "\n" << model.toString();
        EXPECT_EQ(back.hash(), model.hash());
    }
}

TEST(OrderableModelTest, FromOrderableWritesFixedForms) {
    const auto model = OrderableModel::fromOrderable(fullLineRow<db::Orderable>());
    EXPECT_EQ(model.isRefund, 1);
    EXPECT_EQ(model.processedAt, MarkedTime::utcAt(kWithMicros));
    const auto json = model.toJson();
    ASSERT_EQ(json.size(), 47u);
    struct Case {
        const char* key;
        Json expected;
    };
    const std::vector<Case> cases{
        {"orderable_type", "restaurant_menu_item"},
        {"discount_type", "FIXED_AMOUNT"},
        {"unit_currency", "EUR"},
        {"sales_channel", "BOLT"},
        {"quantity_unit_factor", 0.25},
        {"is_refund", 1},
        {"is_processed", 0},
        {"processed_at", "2023-11-14T22:13:20.123456Z"},
        {"created_at", "2023-11-14T22:13:20.000Z"},
        {"addons", Json::array({"addon-2", "addon-1"})},
        {"default_addons", Json::parse(R"([{"id":"d-1","name":"Ice"},{"id":"d-2","name":"Lemon"}])")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json.at(c.key), c.expected) << c.key;
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys[2], "parent_orderable_id");
    EXPECT_EQ(keys[10], "quantity_base_unit_id");
    EXPECT_EQ(keys[42], "sales_channel");
    EXPECT_EQ(keys.back(), "fired_at");

    const auto bare = OrderableModel::fromOrderable(db::Orderable{.id = "l", .orderId = "o"}).toJson();
    EXPECT_EQ(bare.at("is_refund"), 0);
    EXPECT_EQ(bare.at("is_processed"), 0);
    EXPECT_TRUE(bare.at("addons").is_null());
}

TEST(OrderableModelTest, FromLocalSlaveGoesByName) {
    EXPECT_EQ(OrderableModel::fromLocalSlave(fullLineRow<db::LocalSlaveOrderable>()),
              OrderableModel::fromOrderable(fullLineRow<db::Orderable>()));
    const auto model =
        OrderableModel::fromLocalSlave(db::LocalSlaveOrderable{.id = "l", .orderId = "o", .isRefund = 1});
    EXPECT_EQ(model.isRefund, 1);
    EXPECT_EQ(model.isProcessed, 0);
    EXPECT_EQ(model.addons, std::nullopt);
}

TEST(OrderableModelTest, IdsAloneLeaveEveryOtherFieldEmpty) {
    const auto model = OrderableModel::fromJson(Json{{"id", "l"}, {"order_id", "o"}});
    EXPECT_EQ(model, (OrderableModel{.id = "l", .orderId = "o"}));
    std::size_t nulls = 0;
    const auto json = model.toJson();
    for (const auto& [key, value] : json.items()) nulls += value.is_null() ? 1 : 0;
    EXPECT_EQ(nulls, 45u);
}

TEST(OrderableModelTest, ReadsEachKeyByItsRules) {
    struct Case {
        const char* name;
        Json json;
        std::function<void(const OrderableModel&)> check;  // null: the read fails
    };
    const std::vector<Case> cases{
        {"quantity truncated", {{"quantity", 2.9}}, [](const OrderableModel& m) { EXPECT_EQ(m.quantity, 2); }},
        {"quantity as text", {{"quantity", "2"}}, nullptr},
        {"discount type upper case", {{"discount_type", "PERCENTAGE"}},
         [](const OrderableModel& m) { EXPECT_EQ(m.discountType, db::DiscountTypeEnum::percentage); }},
        {"discount type as stored", {{"discount_type", "percentage"}}, nullptr},
        {"line type", {{"orderable_type", "addon_group_item"}},
         [](const OrderableModel& m) { EXPECT_EQ(m.orderableType, db::OrderableTypeEnum::addon); }},
        {"line type upper case", {{"orderable_type", "VARIANT"}}, nullptr},
        {"unknown currency", {{"unit_currency", "GBP"}}, nullptr},
        {"unknown channel", {{"sales_channel", "GLOVO"}},
         [](const OrderableModel& m) { EXPECT_EQ(m.salesChannel, db::SalesChannelEnum::unknown); }},
        {"factor", {{"quantity_unit_factor", 1}},
         [](const OrderableModel& m) { EXPECT_EQ(m.quantityUnitFactor, 1.0); }},
        {"factor as text", {{"quantity_unit_factor", "0.5"}}, nullptr},
        {"flag null", {{"is_refund", nullptr}}, [](const OrderableModel& m) { EXPECT_EQ(m.isRefund, std::nullopt); }},
        {"add-ons with a number", {{"addons", Json::array({"a", 2})}}, nullptr},
        {"default add-on without name", {{"default_addons", Json::parse(R"([{"id":"d-1"}])")}}, nullptr},
        {"default add-on with numeric id", {{"default_addons", Json::parse(R"([{"id":1,"name":"Ice"}])")}},
         nullptr},
        {"default add-ons not an array", {{"default_addons", Json::object()}}, nullptr},
        {"default add-ons", {{"default_addons", Json::parse(R"([{"id":"d-1","name":"Ice","extra":1}])")}},
         [](const OrderableModel& m) {
             EXPECT_EQ(m.defaultAddons, (std::vector<db::DefaultAddonSnapshot>{{"d-1", "Ice"}}));
         }},
        {"malformed time", {{"fired_at", "yesterday"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.check) {
            c.check(OrderableModel::fromJson(c.json));
        } else {
            EXPECT_THROW(OrderableModel::fromJson(c.json), std::invalid_argument);
        }
    }
}

TEST(OrderableModelTest, ListsCompareInOrder) {
    const OrderableModel base{.addons = std::vector<std::string>{"a", "b"},
                              .defaultAddons = std::vector<db::DefaultAddonSnapshot>{{"1", "Ice"}, {"2", "Lemon"}}};
    OrderableModel same = base;
    EXPECT_EQ(same, base);
    EXPECT_EQ(same.hash(), base.hash());
    struct Case {
        const char* name;
        std::function<void(OrderableModel&)> change;
    };
    const std::vector<Case> cases{
        {"add-ons in another order", [](OrderableModel& m) { m.addons = std::vector<std::string>{"b", "a"}; }},
        {"default add-ons in another order",
         [](OrderableModel& m) { m.defaultAddons = std::vector<db::DefaultAddonSnapshot>{{"2", "Lemon"}, {"1", "Ice"}}; }},
        {"default add-on renamed", [](OrderableModel& m) { m.defaultAddons = std::vector<db::DefaultAddonSnapshot>{{"1", "Ice"}, {"2", "Lime"}}; }},
        {"no add-on list", [](OrderableModel& m) { m.addons.reset(); }},
        {"empty add-on list", [](OrderableModel& m) { m.addons = std::vector<std::string>{}; }},
    };
    for (const auto& c : cases) {
        OrderableModel changed = base;
        c.change(changed);
        EXPECT_NE(changed, base) << c.name;
        EXPECT_NE(changed.hash(), base.hash()) << c.name;
    }
}

TEST(OrderableModelTest, EmptyDefaultAddonsAreAnEmptyArrayAndNoneIsNull) {
    EXPECT_EQ(OrderableModel{.defaultAddons = std::vector<db::DefaultAddonSnapshot>{}}.toJson().at("default_addons"),
              Json::array());
    EXPECT_TRUE(OrderableModel{}.toJson().at("default_addons").is_null());
}

TEST(OrderableModelTest, AppliedDiscount) {
    struct Case {
        const char* name;
        OrderableModel line;
        std::optional<AppliedDiscountModel> expected;
    };
    const std::vector<Case> cases{
        {"no type, an amount", {.discountId = 4, .discountAmount = 50}, std::nullopt},
        {"type without amount",
         {.discountType = db::DiscountTypeEnum::fixedAmount},
         AppliedDiscountModel{.discountType = db::DiscountTypeEnum::fixedAmount}},
        {"precision is not carried",
         {.discountId = 4, .discountType = db::DiscountTypeEnum::percentage, .discountPrecision = 2,
          .discountAmount = 10},
         AppliedDiscountModel{.discountType = db::DiscountTypeEnum::percentage, .amount = 10, .discountId = 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.line.appliedDiscount(), c.expected) << c.name;
    }
}

TEST(OrderableModelTest, TextForms) {
    const std::string text = OrderableModel::fromOrderable(fullLineRow<db::Orderable>()).toString();
    EXPECT_EQ(text.rfind("OrderableModel(id: 01HF-line, orderId: 01HF-order, parentOrderableId: ", 0), 0u) << text;
    EXPECT_NE(text.find("defaultAddons: [DefaultAddonSnapshot(id: d-1, name: Ice), "
                        "DefaultAddonSnapshot(id: d-2, name: Lemon)]"),
              std::string::npos)
        << text;
    const db::DefaultAddonSnapshot ice{"1", "Ice"};
    const db::DefaultAddonSnapshot swapped{"Ice", "1"};
    EXPECT_EQ(ice.toString(), "DefaultAddonSnapshot(id: 1, name: Ice)");
    EXPECT_NE(ice.hash(), swapped.hash());
}

// ---- Small result records ----------------------------------------------------------------

TEST(LoyaltyDiscountDataResultTest, JsonKeysAreCamelCaseAndNullsStay) {
    const auto read = LoyaltyDiscountDataResult::fromJson(
        Json{{"discountId", 12}, {"applyOnBlocks", 1.9}, {"generateLoyalty", 0}, {"maximumAmount", nullptr}});
    EXPECT_EQ(read, (LoyaltyDiscountDataResult{.discountId = 12, .applyOnBlocks = 1, .generateLoyalty = 0}));
    EXPECT_EQ(read.toJson().dump(), R"({"discountId":12,"applyOnBlocks":1,"generateLoyalty":0,"maximumAmount":null})");
    EXPECT_EQ(LoyaltyDiscountDataResult::fromJson(Json::object()), LoyaltyDiscountDataResult{});
    EXPECT_THROW(LoyaltyDiscountDataResult::fromJson(Json{{"maximumAmount", "500"}}), std::invalid_argument);
    EXPECT_THROW(LoyaltyDiscountDataResult::fromJson(Json{{"applyOnBlocks", true}}), std::invalid_argument);
}

TEST(LimitedLineRowTest, DefaultsEqualityAndTextForm) {
    const LimitedLineRow row{.id = "l", .orderId = "o"};
    EXPECT_EQ(row.quantity, 0);
    EXPECT_FALSE(row.isRefund);
    EXPECT_EQ(row.toString(), "LimitedLineRow(id: l, orderId: o, quantity: 0, isRefund: false, refundedOrderableId: null)");
    EXPECT_NE(row, (LimitedLineRow{.id = "l", .orderId = "o", .refundedOrderableId = "s"}));
    EXPECT_EQ(row, (LimitedLineRow{.id = "l", .orderId = "o"}));
}

}  // namespace
}  // namespace brelo::order_storage
