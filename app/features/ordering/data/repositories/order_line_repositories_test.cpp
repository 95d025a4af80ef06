// The order and order-line repositories and order numbering as the service registry hands
// them out, over a real database file with the outbox capture on.

#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/features/ordering/data/repositories/orderable_repository_imp.h"
#include "app/features/ordering/data/repositories/sequences_dao.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/repositories/order_numbering.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/utils/ulid.h"
#include "testing/temp_dir.h"
#include "testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>

namespace brelo::ordering {
namespace {

using brelo::testing::wait;
using order_lines::OrderableRepository;
using testing::OrderStoreRegistryTest;

EmptyOrderRequest newSale(const std::string& id, std::optional<std::int64_t> deviceId) {
    EmptyOrderRequest request;
    request.id = id;
    request.orderType = db::OrderTypeEnum::order;
    request.salesChannel = db::SalesChannelEnum::pos;
    request.status = db::OrderStatusEnum::pending;
    request.paymentStatus = db::PaymentStatusEnum::notPaid;
    request.fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled;
    request.totalCurrency = db::CurrencyEnum::euro;
    request.placedBy = "staff-1";
    request.posDeviceId = deviceId;
    request.posLocationId = 3;
    return request;
}

class OrderRepositoryTest : public OrderStoreRegistryTest {
protected:
    // The numbering tables count as downloaded from the back office.
    void numberingDownloaded() {
        run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
    }
    // A series of `token` with its counter at `counter`.
    void series(const std::string& token, std::optional<std::string> prefix, std::optional<std::string> suffix,
                std::optional<std::int64_t> minLength, std::optional<std::int64_t> counter) {
        db::SequencesCompanion row;
        row.id = std::optional<std::string>("seq-" + token);
        row.token = std::optional<std::string>(token);
        row.prefix = prefix;
        row.suffix = suffix;
        row.numberMinLength = minLength;
        row.createdAt = std::optional<std::int64_t>(clock.nowMicros());
        db::SequenceCountersCompanion count;
        count.id = std::optional<std::string>("cnt-" + token);
        count.sequenceId = std::optional<std::string>("seq-" + token);
        count.currentValue = counter;
        seed(row, count);
    }
    std::optional<std::int64_t> counterOf(const std::string& sequenceId) {
        return run([sequenceId](db::Executor& ex) {
            const auto rows = ex.runSelect("SELECT current_value FROM sequence_counters WHERE sequence_id = ?1", {sequenceId});
            return db::isNull(rows.values.at(0).at(0)) ? std::nullopt
                                                      : std::optional<std::int64_t>(db::readInteger(rows.values.at(0).at(0)));
        });
    }
};

TEST_F(OrderRepositoryTest, ALiveOrderIsReturnedAsItIsWithoutNumberOrEvent) {
    registerTill(DeviceRole::standalone, 12);
    numberingDownloaded();
    auto orders = registry.get<OrderRepository>();
    const auto opened = wait(orders->upsertEmptyOrder(newSale("o1", 12)));
    EXPECT_EQ(opened.orderNo, "12-001");
    ASSERT_EQ(analytics->events.size(), 1u);
    const auto ordersOutbox = outboxCount("orders");
    const auto counterOutbox = outboxCount("sequence_counters");

    clock.advance(std::chrono::seconds(30));
    auto again = newSale("o1", 12);
    again.tableId = "table-9";
    const auto returned = wait(orders->upsertEmptyOrder(again));
    EXPECT_EQ(returned, *wait(orders->getOrderById("o1")));
    EXPECT_EQ(returned.orderNo, "12-001");
    EXPECT_FALSE(returned.tableId) << "nothing of the new request is written";
    EXPECT_EQ(outboxCount("orders"), ordersOutbox);
    EXPECT_EQ(outboxCount("sequence_counters"), counterOutbox);
    EXPECT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(wait(registry.get<OrderNumberService>()->generateOrderNumber(12)), "12-002") << "no number was used";
}

TEST_F(OrderRepositoryTest, ASoftDeletedOrderIsRevivedWholeWithItsOldNumber) {
    registerTill(DeviceRole::standalone, 12);
    numberingDownloaded();
    auto orders = registry.get<OrderRepository>();
    const auto opened = wait(orders->upsertEmptyOrder(newSale("o1", 12)));
    wait(orders->updateOrderVat("o1", std::string("MT999")));
    wait(orders->discardOrder("o1", std::string("o-merged")));
    EXPECT_TRUE(wait(orders->getOrderById("o1"))->deletedAt);

    clock.advance(std::chrono::minutes(2));
    auto again = newSale("o1", 12);
    again.tableId = "table-9";
    const auto revived = wait(orders->upsertEmptyOrder(again));
    const auto stored = *wait(orders->getOrderById("o1"));
    EXPECT_EQ(stored, revived);
    EXPECT_EQ(stored.orderNo, opened.orderNo);
    EXPECT_FALSE(stored.deletedAt);
    EXPECT_FALSE(stored.vatNumber) << "replaced whole";
    EXPECT_FALSE(stored.parentOrderId);
    EXPECT_EQ(stored.createdAt->micros, clock.nowMicros());
    EXPECT_EQ(stored.tableId, "table-9");
    EXPECT_EQ(stored.posVersion, "5.40.0");
    EXPECT_EQ(stored.unitPriceIncludesVat, true);
    EXPECT_EQ(stored.placedById, "staff-1");
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events.back().name, "order_opened");
    EXPECT_EQ(analytics->events.back().properties, (AnalyticsProperties{{"has_table", true}}));
    EXPECT_EQ(analytics->events.front().properties, (AnalyticsProperties{{"has_table", false}}));
}

TEST_F(OrderRepositoryTest, WithoutADeviceIdTheOrderHasNoNumberAndTheSeriesIsUntouched) {
    registerTill(DeviceRole::standalone, 12);
    numberingDownloaded();
    const auto opened = wait(registry.get<OrderRepository>()->upsertEmptyOrder(newSale("o1", std::nullopt)));
    EXPECT_FALSE(opened.orderNo);
    EXPECT_EQ(rowCount("sequences"), 0);
    EXPECT_EQ(rowCount("sequence_counters"), 0);
    EXPECT_EQ(rowCount("orders"), 1);
    EXPECT_EQ(analytics->events.size(), 1u);
}

TEST_F(OrderRepositoryTest, AFailingSequenceRollsTheOrderBackAndRecordsNothing) {
    registerTill(DeviceRole::standalone, 12);  // numbering not downloaded, no series of the till
    try {
        wait(registry.get<OrderRepository>()->upsertEmptyOrder(newSale("o1", 12)));
        ADD_FAILURE() << "no refusal";
    } catch (const SequenceNotDownloadedException& refused) {
        EXPECT_EQ(refused.token(), "pos.order.order_number.12");
        EXPECT_STREQ(refused.title(), "Sync Not Finished");
        EXPECT_STREQ(refused.what(),
                     "This till is still downloading its numbering from Brelo. Wait for sync to finish, then try again.");
        EXPECT_EQ(refused.toString(),
                  "SequenceNotDownloadedException: sequence tables not fully downloaded (token: pos.order.order_number.12)");
    }
    EXPECT_EQ(rowCount("orders"), 0);
    EXPECT_EQ(rowCount("sequences"), 0);
    EXPECT_EQ(outboxCount("orders"), 0);
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(OrderRepositoryTest, AFailedOrderWriteUsesNoNumber) {
    registerTill(DeviceRole::standalone, 12);
    series("pos.order.order_number.12", std::string("12-"), std::nullopt, std::nullopt, 7);
    auto refused = newSale("o1", 12);
    refused.orderType.reset();  // the order write fails after the number was drawn
    EXPECT_THROW(wait(registry.get<OrderRepository>()->upsertEmptyOrder(refused)), std::invalid_argument);
    EXPECT_EQ(counterOf("seq-pos.order.order_number.12"), 7);
    EXPECT_EQ(rowCount("orders"), 0);
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(OrderRepositoryTest, NumbersFollowTheSeriesFormat) {
    registerTill(DeviceRole::standalone, 5);
    series("pos.order.order_number.5", std::string("A-"), std::string("/25"), 4, 41);
    const auto numbers = registry.get<OrderNumberService>();
    EXPECT_EQ(wait(numbers->generateOrderNumber(5)), "A-0042/25");
    EXPECT_EQ(counterOf("seq-pos.order.order_number.5"), 42);

    // A counter without value starts at 1 and is raised in place, without the download check.
    series("pos.order.order_number.6", std::nullopt, std::nullopt, 2, std::nullopt);
    EXPECT_EQ(wait(numbers->generateOrderNumber(6)), "01");
    EXPECT_EQ(counterOf("seq-pos.order.order_number.6"), 1);
    EXPECT_EQ(rowCount("sequence_counters"), 2);
}

TEST_F(OrderRepositoryTest, AFreshSeriesIsCreatedOnceTheNumberingIsDownloaded) {
    registerTill(DeviceRole::slave, 12);
    numberingDownloaded();
    const auto numbers = registry.get<OrderNumberService>();
    EXPECT_EQ(wait(numbers->generateOrderNumber(12)), "12-001");
    EXPECT_EQ(wait(numbers->generateOrderNumber(12)), "12-002");
    EXPECT_EQ(rowCount("sequences"), 1);
    EXPECT_EQ(rowCount("sequence_counters"), 1);
    const auto created = outbox("sequences");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(std::get<0>(created.front()), "insert");
    EXPECT_TRUE(isValidUlid(std::get<1>(created.front())));
    EXPECT_EQ(outbox("sequence_counters").size(), 2u) << "created, then raised";

    // A satellite's order goes to the replica; its number comes from the till's own series.
    const auto opened = wait(registry.get<OrderRepository>()->upsertEmptyOrder(newSale("o1", 12)));
    EXPECT_EQ(opened.orderNo, "12-003");
    EXPECT_EQ(rowCount("local_slave_orders"), 1);
    EXPECT_EQ(rowCount("orders"), 0);
}

TEST_F(OrderRepositoryTest, TotalsAndPlainUpdatesReachTheRow) {
    registerTill(DeviceRole::master);
    auto orders = registry.get<OrderRepository>();
    wait(orders->upsertEmptyOrder(newSale("o1", std::nullopt)));
    EXPECT_EQ(wait(orders->updateOrderTotal("o1", 1000, 1180, 180, 12)), 1);
    EXPECT_EQ(wait(orders->updateOrderPaymentStatus("o1", 1180, db::PaymentStatusEnum::paid, db::OrderStatusEnum::completed,
                                                    db::PaymentMethodEnum::cash)),
              1);
    EXPECT_EQ(wait(orders->parkSale("o1", std::string("later"), std::string("staff-2"), 4)), 1);
    EXPECT_EQ(wait(orders->getParkedSales(4)).size(), 1u);
    EXPECT_EQ(wait(orders->unParkOrder("o1")), 1);
    const auto stored = *wait(orders->getOrderById("o1"));
    EXPECT_EQ(stored.subTotal, 1000);
    EXPECT_EQ(stored.totalAmount, 1180);
    EXPECT_EQ(stored.vatTotal, 180);
    EXPECT_EQ(stored.loyaltyAmount, 12);
    EXPECT_EQ(stored.paymentStatus, db::PaymentStatusEnum::paid);
    EXPECT_EQ(stored.status, db::OrderStatusEnum::pending);
    EXPECT_EQ(stored.posLocationId, 4);
    EXPECT_FALSE(stored.parkedAt);
}

// ---- lines ----------------------------------------------------------------------------------

bool isLineId(const std::optional<std::string>& id) {
    static const std::regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return id && std::regex_match(*id, uuid);
}

struct BuilderCase {
    const char* name;
    std::function<OrderableModel()> build;
    OrderableModel expected;  // its id is checked apart when `newId`
    bool newId;
};

OrderableModel expectedLine(db::OrderableTypeEnum type) {
    OrderableModel line;
    line.orderId = "o1";
    line.orderableType = type;
    line.posDeviceId = 7;
    line.isRefund = 0;
    return line;
}

std::vector<BuilderCase> builderCases() {
    using namespace order_lines;
    const LineQuantityUnit grams{std::string("kg"), std::string("g"), 1000.0, 3};
    const AppliedDiscountModel tenPercent{db::DiscountTypeEnum::percentage, 10, 4, 2};
    std::vector<BuilderCase> cases;

    OrderableModel menu = expectedLine(db::OrderableTypeEnum::menuItem);
    menu.id = "line-m";
    menu.orderableId = "31";
    menu.quantity = 1500;
    menu.quantityUnitId = "kg";
    menu.quantityBaseUnitId = "g";
    menu.quantityUnitFactor = 1000.0;
    menu.quantityPrecision = 3;
    menu.unitCurrency = menu.totalCurrency = db::CurrencyEnum::euro;
    menu.unitPrice = 800;
    menu.originalUnitPrice = 900;
    menu.priceListId = "pl-1";
    menu.discountId = 4;
    menu.discountType = db::DiscountTypeEnum::percentage;
    menu.discountAmount = 10;
    menu.discountPrecision = 2;
    menu.productName = "Prawns";
    menu.vatId = 2;
    menu.vatAmount = 150;
    menu.unitId = 9;
    menu.totalAmount = 1080;
    menu.discountedUnitPrice = 720;
    menu.undiscountedTotal = 1200;
    menu.discountTotal = 120;
    menu.notes = "grilled";
    menu.course = 2;
    menu.addons = std::vector<std::string>{"a1"};
    menu.defaultAddons = std::vector<db::DefaultAddonSnapshot>{{"a2", "Lemon"}};
    cases.push_back({"menu_item",
                     [=] {
                         return menuItemLine(MenuItemLineInput{.id = std::string("line-m"),
                                                               .orderId = "o1",
                                                               .menuItemId = 31,
                                                               .quantity = 1500,
                                                               .unit = grams,
                                                               .unitPrice = 800,
                                                               .originalUnitPrice = 900,
                                                               .discountedUnitPrice = 720,
                                                               .undiscountedTotal = 1200,
                                                               .totalAmount = 1080,
                                                               .vatId = 2,
                                                               .vatAmount = 150,
                                                               .unitId = 9,
                                                               .notes = std::string("grilled"),
                                                               .course = 2,
                                                               .priceListId = std::string("pl-1"),
                                                               .productName = std::string("Prawns"),
                                                               .appliedDiscount = tenPercent,
                                                               .addons = std::vector<std::string>{"a1"},
                                                               .defaultAddons = std::vector<db::DefaultAddonSnapshot>{
                                                                   {"a2", "Lemon"}}},
                                             7);
                     },
                     menu, false});

    OrderableModel variant = expectedLine(db::OrderableTypeEnum::variant);
    variant.id = "line-v";
    variant.orderableId = "11";
    variant.quantity = 2;
    variant.unitCurrency = variant.totalCurrency = db::CurrencyEnum::euro;
    variant.unitPrice = 250;
    variant.originalUnitPrice = 250;
    variant.discountPrecision = 2;
    variant.productName = "Cola";
    variant.vatId = 1;
    variant.vatAmount = 70;
    variant.totalAmount = 500;
    variant.discountedUnitPrice = 250;
    variant.undiscountedTotal = 500;
    variant.discountTotal = 0;
    variant.isRefund = 1;
    variant.compositionId = "comp-1";
    variant.barcode = "5000112";
    cases.push_back({"variant",
                     [] {
                         return variantLine(VariantLineInput{.id = std::string("line-v"),
                                                             .orderId = "o1",
                                                             .productVariantId = 11,
                                                             .quantity = 2,
                                                             .unitPrice = 250,
                                                             .originalUnitPrice = 250,
                                                             .discountedUnitPrice = 250,
                                                             .undiscountedTotal = 500,
                                                             .totalAmount = 500,
                                                             .vatId = 1,
                                                             .vatAmount = 70,
                                                             .productName = std::string("Cola"),
                                                             .isRefund = true,
                                                             .compositionId = std::string("comp-1"),
                                                             .barcode = std::string("5000112")},
                                            7);
                     },
                     variant, false});

    OrderableModel addon = expectedLine(db::OrderableTypeEnum::addon);
    addon.orderableId = "ag-5";
    addon.parentOrderableId = "line-m";
    addon.quantity = 1;
    addon.unitCurrency = addon.totalCurrency = db::CurrencyEnum::euro;
    addon.unitPrice = 50;
    addon.originalUnitPrice = 50;
    addon.productName = "Extra cheese";
    addon.vatId = 1;
    addon.vatAmount = 8;
    addon.totalAmount = 50;
    addon.discountedUnitPrice = 45;
    cases.push_back({"addon",
                     [] {
                         return addonLine(AddonLineInput{.addonGroupItemId = "ag-5",
                                                         .orderId = "o1",
                                                         .parentOrderableId = "line-m",
                                                         .productName = std::string("Extra cheese"),
                                                         .quantity = 1,
                                                         .unitPrice = 50,
                                                         .discountedUnitPrice = 45,
                                                         .totalAmount = 50,
                                                         .vatAmount = 8,
                                                         .vatId = 1},
                                          7);
                     },
                     addon, true});

    OrderableModel part = expectedLine(db::OrderableTypeEnum::variant);
    part.id = "line-p";
    part.orderableId = "12";
    part.parentOrderableId = "line-v";
    part.quantity = 1;
    part.unitCurrency = part.totalCurrency = db::CurrencyEnum::euro;
    part.unitPrice = 0;
    part.originalUnitPrice = 300;
    part.discountPrecision = 2;
    part.productName = "Fries";
    part.vatId = 1;
    part.vatAmount = 0;
    part.unitId = 9;
    part.totalAmount = 0;
    part.discountedUnitPrice = 0;
    part.undiscountedTotal = 0;
    part.discountTotal = 0;
    cases.push_back({"pack_part",
                     [] {
                         return packPartLine(PackPartLineInput{.id = std::string("line-p"),
                                                               .orderId = "o1",
                                                               .parentOrderableId = "line-v",
                                                               .productVariantId = 12,
                                                               .productName = std::string("Fries"),
                                                               .quantity = 1,
                                                               .originalUnitPrice = 300,
                                                               .vatId = 1,
                                                               .unitId = 9},
                                             7);
                     },
                     part, false});

    OrderableModel message = expectedLine(db::OrderableTypeEnum::productionMessage);
    message.orderableId = "pm-1";
    message.parentOrderableId = "line-m";
    message.quantity = 1;
    message.unitCurrency = message.totalCurrency = db::CurrencyEnum::euro;
    message.unitPrice = 0;
    message.originalUnitPrice = 0;
    message.productName = "No onions";
    message.description = "allergy";
    message.vatAmount = 0;
    message.totalAmount = 0;
    cases.push_back({"production_message",
                     [] {
                         return productionMessageLine(
                             ProductionMessageLineInput{.description = std::string("allergy"),
                                                        .orderId = "o1",
                                                        .parentOrderableId = std::string("line-m"),
                                                        .productName = std::string("No onions"),
                                                        .productionMessageId = "pm-1",
                                                        .totalCurrency = db::CurrencyEnum::euro,
                                                        .unitCurrency = db::CurrencyEnum::euro},
                             7);
                     },
                     message, true});

    OrderableModel tip = expectedLine(db::OrderableTypeEnum::tip);
    tip.quantity = 1;
    tip.unitCurrency = tip.totalCurrency = db::CurrencyEnum::euro;
    tip.unitPrice = 300;
    tip.vatId = 3;
    tip.vatAmount = 0;
    tip.totalAmount = 300;
    cases.push_back({"tip", [] { return tipLine(TipLineInput{.orderId = "o1", .amount = 300, .vatId = 3}, 7); }, tip, true});
    return cases;
}

TEST(OrderLineBuilders, EachKindWritesItsFields) {
    for (const auto& c : builderCases()) {
        SCOPED_TRACE(c.name);
        OrderableModel built = c.build();
        if (c.newId) {
            EXPECT_TRUE(isLineId(built.id)) << built.id.value_or("none");
            built.id.reset();
        }
        EXPECT_EQ(built, c.expected);
    }
}

class OrderableRepositoryTest : public OrderStoreRegistryTest {
protected:
    void checkoutField(std::int64_t id, const std::string& name) {
        seed(db::CheckoutFieldsCompanion::insert(id, std::optional<std::string>(name)));
    }
    std::vector<std::pair<std::int64_t, std::string>> checkoutRowsOf(const std::string& lineId) {
        return run([lineId](db::Executor& ex) {
            const auto rows = ex.runSelect(
                "SELECT checkout_field_id, value FROM orderables_checkout_fields WHERE orderable_id = ?1 ORDER BY rowid",
                {lineId});
            std::vector<std::pair<std::int64_t, std::string>> out;
            for (const auto& row : rows.values) out.emplace_back(db::readInteger(row[0]), db::readText(row[1]));
            return out;
        });
    }
    static order_lines::VariantLineInput soldVariant(std::vector<CheckoutFieldDto> fields) {
        return order_lines::VariantLineInput{.id = std::string("line-v"),
                                             .orderId = "o1",
                                             .productVariantId = 11,
                                             .quantity = 1,
                                             .unitPrice = 250,
                                             .undiscountedTotal = 250,
                                             .totalAmount = 250,
                                             .checkoutFields = std::move(fields)};
    }
    static CheckoutFieldDto field(std::int64_t id, std::optional<std::string> value) {
        CheckoutFieldDto dto;
        dto.checkoutField.id = id;
        dto.value = std::move(value);
        return dto;
    }
};

TEST_F(OrderableRepositoryTest, AVariantIsWrittenWithItsCheckoutFieldsInListOrder) {
    registerTill(DeviceRole::master);
    checkoutField(1, "Serial");
    checkoutField(2, "IMEI");
    auto lines = registry.get<OrderableRepository>();
    wait(lines->addProductVariantToOrder(soldVariant({field(2, std::string("35-209")), field(1, std::nullopt)})));
    const auto line = wait(lines->getOrderableById("line-v"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->isRefund, 0);
    EXPECT_EQ(line->posDeviceId, 7);
    EXPECT_EQ(checkoutRowsOf("line-v"), (std::vector<std::pair<std::int64_t, std::string>>{{2, "35-209"}, {1, ""}}));
    EXPECT_EQ(outbox("orderables_checkout_fields").size(), 2u);
}

TEST_F(OrderableRepositoryTest, ACheckoutFieldWithoutDefinitionLeavesNothingStored) {
    registerTill(DeviceRole::master);
    checkoutField(1, "Serial");
    auto lines = registry.get<OrderableRepository>();
    EXPECT_THROW(wait(lines->addProductVariantToOrder(soldVariant({field(1, std::string("A1")), field(99, std::string("x"))}))),
                 std::invalid_argument);
    EXPECT_EQ(rowCount("orderables"), 0) << "a retry must not sell the item twice";
    EXPECT_EQ(rowCount("orderables_checkout_fields"), 0);
    EXPECT_EQ(outboxCount("orderables"), 0);
    EXPECT_EQ(outboxCount("orderables_checkout_fields"), 0);
}

TEST_F(OrderableRepositoryTest, AFailingCheckoutRowWriteTakesTheLineBackToo) {
    registerTill(DeviceRole::master);
    checkoutField(1, "Serial");
    sql("CREATE TRIGGER refuse_checkout_values BEFORE INSERT ON orderables_checkout_fields "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    auto lines = registry.get<OrderableRepository>();
    EXPECT_ANY_THROW(wait(lines->addProductVariantToOrder(soldVariant({field(1, std::string("A1"))}))));
    EXPECT_EQ(rowCount("orderables"), 0);
    EXPECT_EQ(outboxCount("orderables"), 0);
}

TEST_F(OrderableRepositoryTest, OnASatelliteTheLineGoesToTheReplicaAndItsFieldsToTheMainTable) {
    registerTill(DeviceRole::slave, 21);
    checkoutField(1, "Serial");
    auto lines = registry.get<OrderableRepository>();
    wait(lines->addProductVariantToOrder(soldVariant({field(1, std::string("A1"))})));
    EXPECT_EQ(rowCount("local_slave_orderables"), 1);
    EXPECT_EQ(rowCount("orderables"), 0);
    EXPECT_EQ(wait(lines->getOrderableById("line-v"))->posDeviceId, 21);
    EXPECT_EQ(checkoutRowsOf("line-v"), (std::vector<std::pair<std::int64_t, std::string>>{{1, "A1"}}));
}

// Checkout-field values and delivery types live in the main tables, on a satellite too.
TEST_F(OrderableRepositoryTest, CheckoutFieldValuesAndTheTakeawayTypeComeFromTheMainTables) {
    registerTill(DeviceRole::slave);
    checkoutField(1, "Serial");
    wait(registry.get<OrderableRepository>()->addProductVariantToOrder(soldVariant({field(1, std::string("A1"))})));
    const auto fields = registry.get<OrderableCheckoutFieldsDataProvider>();
    clock.advance(std::chrono::seconds(3));
    EXPECT_EQ(wait(fields->updateOrderableCheckoutFields(1, "B2", "line-v")), 1);
    EXPECT_EQ(wait(fields->updateOrderableCheckoutFields(2, "B2", "line-v")), 0) << "no row of that field";
    const auto values = wait(fields->getOrderableCheckoutFields("line-v"));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.front().value.value, "B2");
    EXPECT_EQ(values.front().value.updatedAt, clock.nowMicros());
    EXPECT_EQ(values.front().field.name, "Serial");

    auto deletedTakeaway = db::DeliveryTypesCompanion::insert("Old takeaway", 1, db::DeliveryTypeEnum::takeaway);
    deletedTakeaway.deletedAt = std::optional<std::int64_t>(clock.nowMicros());
    seed(db::DeliveryTypesCompanion::insert("Delivery", 2, db::DeliveryTypeEnum::delivery), deletedTakeaway);
    const auto useCase = registry.get<GetDeliveryTypeUseCase>();
    EXPECT_FALSE(wait(useCase->call()));
    seed(db::DeliveryTypesCompanion::insert("Takeaway", 3, db::DeliveryTypeEnum::takeaway));
    const auto takeaway = wait(useCase->call());
    ASSERT_TRUE(takeaway);
    EXPECT_EQ(takeaway->id, 3);
}

TEST_F(OrderableRepositoryTest, BuiltLinesReachTheStoreWithTheTillsDeviceId) {
    registerTill(DeviceRole::master, 9);
    auto lines = registry.get<OrderableRepository>();
    auto given = expectedLine(db::OrderableTypeEnum::fee);
    given.id = "fee-1";
    given.posDeviceId = 1;
    given.createdAt = MarkedTime::utcAt(1'000'000);
    wait(lines->insert(given));
    wait(lines->addMenuItemsToOrder(order_lines::MenuItemLineInput{
        .id = std::string("line-m"), .orderId = "o1", .menuItemId = 31, .quantity = 1, .unitPrice = 800,
        .undiscountedTotal = 800, .totalAmount = 700}));
    wait(lines->addAddonToOrderable(order_lines::AddonLineInput{.addonGroupItemId = "ag-5",
                                                                .orderId = "o1",
                                                                .parentOrderableId = "line-m",
                                                                .quantity = 1,
                                                                .unitPrice = 50}));
    const auto fee = *wait(lines->getOrderableById("fee-1"));
    EXPECT_EQ(fee.posDeviceId, 9);
    EXPECT_EQ(fee.createdAt->micros, 1'000'000) << "the given times stay";
    const auto menu = *wait(lines->getOrderableById("line-m"));
    EXPECT_EQ(menu.discountTotal, 100);
    EXPECT_EQ(menu.posDeviceId, 9);
    const auto addons = wait(lines->getAddonsForParentOrderable("line-m"));
    ASSERT_EQ(addons.size(), 1u);
    EXPECT_EQ(addons.front().orderableId, "ag-5");
    EXPECT_EQ(wait(lines->getWithChildren("line-m")).size(), 2u);
}

TEST_F(OrderableRepositoryTest, TheRepositoryFormsOfLineUpdates) {
    registerTill(DeviceRole::master);
    auto lines = registry.get<OrderableRepository>();
    auto line = expectedLine(db::OrderableTypeEnum::variant);
    line.id = "l1";
    line.unitPrice = 500;
    line.discountType = db::DiscountTypeEnum::fixedAmount;
    line.discountAmount = 50;
    wait(lines->insert(line));

    // Without discount values, whatever the caller put in.
    wait(lines->updateOrderable(OrderableUpdate{.id = "l1",
                                                .quantity = 2,
                                                .totalAmount = 900,
                                                .vatAmount = 10,
                                                .unitPrice = 500,
                                                .originalUnitPrice = 500,
                                                .discountAmount = 99,
                                                .discountPrecision = 2,
                                                .discountType = db::DiscountTypeEnum::percentage}));
    auto stored = *wait(lines->getOrderableById("l1"));
    EXPECT_EQ(stored.discountType, db::DiscountTypeEnum::fixedAmount);
    EXPECT_EQ(stored.discountAmount, 50);

    wait(lines->updateOrderableWithDiscount(OrderableUpdate{.id = "l1",
                                                            .quantity = 2,
                                                            .totalAmount = 900,
                                                            .vatAmount = 10,
                                                            .unitPrice = 500,
                                                            .originalUnitPrice = 500,
                                                            .discountAmount = 1000,
                                                            .discountPrecision = 2,
                                                            .discountType = db::DiscountTypeEnum::percentage,
                                                            .undiscountedTotal = 1000}));
    stored = *wait(lines->getOrderableById("l1"));
    EXPECT_EQ(stored.discountType, db::DiscountTypeEnum::percentage);
    EXPECT_EQ(stored.discountTotal, 100);

    wait(lines->removeDiscountFromOrderable(RemoveLineDiscount{.discountPrecision = 4,
                                                               .discountedUnitPrice = 500,
                                                               .id = "l1",
                                                               .originalUnitPrice = 500,
                                                               .quantity = 2,
                                                               .total = 1000,
                                                               .undiscountedTotal = 1000,
                                                               .unitPrice = 500,
                                                               .vatAmount = 10}));
    stored = *wait(lines->getOrderableById("l1"));
    EXPECT_EQ(stored.notes, "") << "an empty note when none is given";
    EXPECT_EQ(stored.discountPrecision, 2);

    wait(lines->updateOrderableToRefund("l1", 1, 500, 5, 480));
    stored = *wait(lines->getOrderableById("l1"));
    EXPECT_EQ(stored.isRefund, 1);
    EXPECT_EQ(stored.discountedUnitPrice, 480);
    EXPECT_EQ(stored.undiscountedTotal, 500);
    EXPECT_EQ(wait(lines->getWithChildren("l1")).size(), 0u) << "a refund line only with refunds";
    EXPECT_EQ(wait(lines->getWithChildren("l1", true)).size(), 1u);
}

// Counts the statements that reach the database.
class StatementCounter final : public db::Interceptor {
public:
    db::Rows runSelect(db::Executor& next, const std::string& sql, const db::SqlArgs& args) override {
        ++count;
        return next.runSelect(sql, args);
    }
    std::int64_t runUpdate(db::Executor& next, const std::string& sql, const db::SqlArgs& args) override {
        ++count;
        return next.runUpdate(sql, args);
    }
    std::int64_t runWrite(db::Executor& next, const db::TypedWrite& write) override {
        ++count;
        return Interceptor::runWrite(next, write);
    }
    std::atomic<int> count = 0;
};

TEST(OrderableRepositoryStatements, NoLinesToProcessIssuesNoStatement) {
    auto counter = std::make_shared<StatementCounter>();
    brelo::testing::TestDatabase counted(brelo::testing::TestDatabaseOptions{.statementLog = counter});
    ServiceRegistry registry;
    RegistrationContext context{registry};
    brelo::testing::FakeClock fakeClock;
    registry.registerInstance<AppDatabase>(counted.shared());
    registry.registerInstance<Clock>(std::shared_ptr<Clock>(std::shared_ptr<Clock>{}, &fakeClock));
    registry.registerInstance<DeviceRoleState>(testing::tillOfRole(DeviceRole::master));
    registry.registerInstance<MeasurementUnitCacheState>(testing::unitCache({}));
    registerServices(context);
    auto lines = registry.get<OrderableRepository>();
    const int before = counter->count;
    EXPECT_EQ(wait(lines->updateOrderableToProcessed({})), 0);
    EXPECT_EQ(counter->count, before);
    EXPECT_EQ(wait(lines->updateOrderableToProcessed({"missing"})), 0);
    EXPECT_GT(counter->count, before) << "the counter sees the statements of a real call";
}

}  // namespace
}  // namespace brelo::ordering
