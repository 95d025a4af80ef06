// Removing the custom order discount and switching automatic discounts off and on for an
// order, through the real registration over a database file.

#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include "app/database/generated/tables_payments.h"
#include "app/database/table.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/kernel/domain_exceptions.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/injection/modules.h"
#include "app/injection/subsystem_registrations.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;

db::DiscountApplication removalCustomApplication() {
    db::DiscountApplication application;
    application.code = "CUSTOM";
    application.value = 1000;
    application.valueType = DiscountTypeEnum::percentage;
    application.targetSelection = DiscountTargetSelectionEnum::all;
    return application;
}

TEST(CustomOrderDiscountRules, WhichApplicationIsTheCustomOrderDiscount) {
    struct Case {
        const char* name;
        db::DiscountApplication application;
        bool custom;
    };
    std::vector<Case> cases;
    cases.push_back({"custom percentage", removalCustomApplication(), true});
    auto fixed = removalCustomApplication();
    fixed.valueType = DiscountTypeEnum::fixedAmount;
    fixed.targetSelection = DiscountTargetSelectionEnum::entitled;
    cases.push_back({"custom amount over entitled lines", fixed, true});
    auto withDiscount = removalCustomApplication();
    withDiscount.discountId = 4;
    cases.push_back({"CUSTOM with a catalogue discount", withDiscount, false});
    auto explicitLines = removalCustomApplication();
    explicitLines.targetSelection = DiscountTargetSelectionEnum::explicit_;
    cases.push_back({"CUSTOM on explicit lines", explicitLines, false});
    auto otherCode = removalCustomApplication();
    otherCode.code = "SUMMER";
    cases.push_back({"another code", otherCode, false});
    auto noValue = removalCustomApplication();
    noValue.value = std::nullopt;
    cases.push_back({"no value", noValue, false});
    auto offer = removalCustomApplication();
    offer.valueType = DiscountTypeEnum::buyXGetY;
    cases.push_back({"offer type", offer, false});
    for (const auto& c : cases) EXPECT_EQ(isCustomOrderDiscountApplication(c.application), c.custom) << c.name;
}

TEST(CustomOrderDiscountRules, OrderLevelApplicationsKeepAnIdleCustomDiscount) {
    auto idleCustom = removalCustomApplication();
    idleCustom.id = "custom";
    idleCustom.totalAllocatedAmount = 0;
    db::DiscountApplication predefined;
    predefined.id = "predefined";
    predefined.discountId = 3;
    predefined.valueType = DiscountTypeEnum::fixedAmount;
    predefined.targetSelection = DiscountTargetSelectionEnum::all;
    predefined.totalAllocatedAmount = 300;
    auto idlePredefined = predefined;
    idlePredefined.id = "idle";
    idlePredefined.totalAllocatedAmount = std::nullopt;
    auto lineDiscount = predefined;
    lineDiscount.id = "line";
    lineDiscount.targetSelection = DiscountTargetSelectionEnum::explicit_;
    const auto shown = orderLevelDiscountApplications({lineDiscount, idleCustom, idlePredefined, predefined});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, "custom");
    EXPECT_EQ(shown[1].id, "predefined");
}

class RemovalHoldersOf final : public PermissionsRepository {
public:
    explicit RemovalHoldersOf(std::set<std::string> ids) : _ids(std::move(ids)) {}
    QCoro::Task<std::set<std::string>> userIdsWithPermission(std::string key) override {
        asked.push_back(key);
        std::set<std::string> copy = _ids;
        co_return copy;
    }
    std::vector<std::string> asked;

private:
    std::set<std::string> _ids;
};

class DiscountRemovalRegistryTest : public testing::OrderStoreRegistryTest {
protected:
    void SetUp() override {
        registry.registerInstance<VatCacheState>(testing::vatCacheOf());
        pricing_storage::registerServices(context);
        registerTill(DeviceRole::standalone);
        order_storage::registerServices(context);
    }
    // The guard of the registry's payments over staff who hold the permission.
    std::shared_ptr<AutomaticDiscountChangeGuard> guardFor(std::shared_ptr<PermissionsRepository> holders) {
        return std::make_shared<AutomaticDiscountChangeGuard>(std::move(holders), registry.get<PaymentRepository>());
    }
    std::shared_ptr<AutomaticDiscountChangeGuard> guardFor(std::set<std::string> ids) {
        return guardFor(std::make_shared<RemovalHoldersOf>(std::move(ids)));
    }
    std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> removals() {
        return registry.get<order_storage::LocalOrderDiscountRemovalsDaoContract>();
    }
    void payment(const std::string& orderId) {
        auto row = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 500);
        row.id = "pay-1";
        row.type = std::optional<db::TransactionTypeEnum>(db::TransactionTypeEnum::purchase);
        row.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
        row.transactionId = std::optional<std::string>(orderId);
        seed(row);
    }
    std::vector<db::LocalOrderDiscountRemoval> markers() {
        return awaitTask(registry.get<order_storage::LocalOrderDiscountRemovalsDaoContract>()->getForOrder("order-1"));
    }
    std::vector<std::string> liveApplicationIds(const std::string& orderId) {
        std::vector<std::string> ids;
        for (const auto& row : run([&](db::Executor& executor) {
                 return db::select<db::DiscountApplicationsTable>(
                     executor, "\"discountable_id\" = ? AND \"deleted_at\" IS NULL", {orderId});
             })) {
            ids.push_back(row.id);
        }
        return ids;
    }
    std::string refusalOf(const std::function<QCoro::Task<void>()>& change) {
        try {
            awaitTask(change());
        } catch (const AutomaticDiscountChangeRefusedException& refused) {
            return refused.title().value_or("") + ": " + refused.message();
        }
        return "allowed";
    }
};

TEST_F(DiscountRemovalRegistryTest, NobodyHoldsThePermissionUntilSignInProvidesIt) {
    EXPECT_EQ(registry.get<PermissionsRepository>(), registry.get<PermissionsRepository>());
    EXPECT_TRUE(awaitTask(registry.get<PermissionsRepository>()->userIdsWithPermission(
                              PermissionsRepository::kRemoveAutomaticDiscount))
                    .empty());
    auto remove = registry.get<RemoveAutomaticDiscountUseCase>();
    EXPECT_EQ(refusalOf([&] { return remove->call(7, db::AutomaticDiscountKind::offer, "order-1", "2 for 1", "u1"); }),
              "Permission Required: You do not have permission to change automatic discounts.");
    EXPECT_TRUE(markers().empty());
}

TEST_F(DiscountRemovalRegistryTest, GuardTestsThePermissionBeforeThePayments) {
    auto fake = std::make_shared<RemovalHoldersOf>(std::set<std::string>{"manager"});
    auto guard = guardFor(fake);
    const std::string noPermission = "Permission Required: You do not have permission to change automatic discounts.";
    const std::string paid = "Modification Not Allowed: Automatic discounts cannot change once a payment is taken.";

    EXPECT_EQ(refusalOf([&] { return guard->check("order-1", std::string("manager")); }), "allowed");
    EXPECT_EQ(refusalOf([&] { return guard->check("order-1", std::string("cashier")); }), noPermission);
    EXPECT_EQ(refusalOf([&] { return guard->check("order-1", std::nullopt); }), noPermission);
    payment("order-1");
    EXPECT_EQ(refusalOf([&] { return guard->check("order-1", std::string("manager")); }), paid);
    EXPECT_EQ(refusalOf([&] { return guard->check("order-1", std::string("cashier")); }), noPermission);
    EXPECT_EQ(fake->asked.front(), "pos.order.automatic_discount.remove");
}

TEST_F(DiscountRemovalRegistryTest, RemovingTwiceLeavesOneMarkerAndRestoringDeletesIt) {
    auto guard = guardFor(std::set<std::string>{"manager"});
    auto remove = std::make_shared<RemoveAutomaticDiscountUseCase>(guard, removals());
    awaitTask(remove->call(7, db::AutomaticDiscountKind::offer, "order-1", "2 for 1", "manager"));
    awaitTask(remove->call(7, db::AutomaticDiscountKind::membership, "order-1", "again", "manager"));
    auto kept = markers();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].discountId, 7);
    EXPECT_EQ(kept[0].kind, db::AutomaticDiscountKind::offer);
    EXPECT_EQ(kept[0].title, "2 for 1");
    EXPECT_EQ(kept[0].removedByUserId, "manager");

    auto restore = std::make_shared<RestoreAutomaticDiscountUseCase>(guard, removals());
    EXPECT_NE(registry.get<RestoreAutomaticDiscountUseCase>(), nullptr);
    EXPECT_EQ(refusalOf([&] { return restore->call(7, "order-1", std::string("cashier")); }),
              "Permission Required: You do not have permission to change automatic discounts.");
    EXPECT_EQ(markers().size(), 1u);
    awaitTask(restore->call(7, "order-1", std::string("manager")));
    EXPECT_TRUE(markers().empty());
}

TEST_F(DiscountRemovalRegistryTest, RemovesOnlyTheCustomOrderDiscount) {
    OrderableModel line;
    line.id = "line-1";
    line.orderId = "order-1";
    line.orderableType = db::OrderableTypeEnum::variant;
    line.orderableId = "17";
    line.quantity = 2;
    line.unitPrice = 1000;
    order_storage::OrderModel header;
    header.id = "order-1";
    header.salesChannel = db::SalesChannelEnum::pos;
    header.paymentStatus = db::PaymentStatusEnum::notPaid;
    header.orderType = db::OrderTypeEnum::order;
    header.totalCurrency = db::CurrencyEnum::euro;
    header.subTotal = 2000;
    header.totalAmount = 2000;
    run([&](db::Executor& executor) {
        db::daos::OrdersDao::upsert(executor, clock, header);
        db::daos::OrderablesDao::create(executor, clock, line);
    });
    auto writer = registry.get<DiscountApplicationsWriter>();
    auto custom = DiscountWriteRequestDto({.orderId = "order-1",
                                           .valueType = DiscountTypeEnum::percentage,
                                           .value = 1000,
                                           .targetSelection = DiscountTargetSelectionEnum::all,
                                           .targets = {{"line-1", 200}},
                                           .code = std::string("CUSTOM"),
                                           .salesChannel = "POS"});
    auto predefined = DiscountWriteRequestDto({.orderId = "order-1",
                                               .valueType = DiscountTypeEnum::fixedAmount,
                                               .value = 100,
                                               .targetSelection = DiscountTargetSelectionEnum::all,
                                               .targets = {{"line-1", 100}},
                                               .discountId = 3,
                                               .salesChannel = "POS"});
    const auto predefinedId = awaitTask(writer->apply(predefined));
    const auto customId = awaitTask(writer->apply(custom, /*preserveExisting=*/true));

    auto remover = registry.get<CustomOrderDiscountRemover>();
    const auto found = awaitTask(remover->findForOrder("order-1"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, customId);

    auto removeCustom = registry.get<RemoveCustomOrderDiscountUseCase>();
    const auto order = awaitTask(removeCustom->call("order-1"));
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->id(), "order-1");
    EXPECT_EQ(awaitTask(remover->findForOrder("order-1")), std::nullopt);
    EXPECT_EQ(liveApplicationIds("order-1"), std::vector<std::string>{predefinedId});
    // Nothing left to remove: absent.
    EXPECT_EQ(awaitTask(removeCustom->call("order-1")), std::nullopt);
}


// An order with an offer row, a predefined 10 % discount (its marker line and the columns of
// a burger with a cheese add-on and of a paid line) and a custom order discount on the fries.
class ClearDiscountsRegistryTest : public DiscountRemovalRegistryTest {
protected:
    void SetUp() override {
        DiscountRemovalRegistryTest::SetUp();
        seed(db::DiscountsCompanion::insert(3, std::optional<std::string>("TENOFF"), std::optional<std::string>("Ten"),
                                            std::optional<DiscountTypeEnum>(DiscountTypeEnum::percentage)),
             db::DiscountSalesChannelsCompanion::insert(1, std::optional<std::int64_t>(3), std::optional<std::string>("POS")),
             db::DiscountsCompanion::insert(7, std::optional<std::string>("2FOR1"), std::optional<std::string>("Offer"),
                                            std::optional<DiscountTypeEnum>(DiscountTypeEnum::buyXGetY)),
             db::DiscountBxgyRulesCompanion::insert(70, std::optional<std::int64_t>(7), std::optional<std::int64_t>(2),
                                                    std::optional<db::BxgyRewardTypeEnum>(db::BxgyRewardTypeEnum::free)));
        auto marker = row("marker", db::OrderableTypeEnum::discount, "3", 1, 0);
        marker.discountId = 3;
        store(marker);
        store(discounted(row("burger", db::OrderableTypeEnum::variant, "17", 2, 500)));
        auto cheese = discounted(row("cheese", db::OrderableTypeEnum::addon, "c1", 1, 150));
        cheese.parentOrderableId = "burger";
        store(cheese);
        store(discounted(row("paid", db::OrderableTypeEnum::variant, "17", 1, 500)));
        seed(db::TransactionOrderablesCompanion::insert("to-1", "paid", "pay-1", 1.0));
        auto offerRow = row("offer", db::OrderableTypeEnum::variant, "18", 1, 400);
        offerRow.discountId = 7;
        offerRow.discountType = DiscountTypeEnum::buyXGetY;
        offerRow.discountAmount = 400;
        offerRow.totalAmount = 0;
        store(offerRow);
        store(row("fries", db::OrderableTypeEnum::variant, "19", 1, 300));

        auto writer = registry.get<DiscountApplicationsWriter>();
        predefinedId = awaitTask(writer->apply(DiscountWriteRequestDto({.orderId = "order-1",
                                                                        .valueType = DiscountTypeEnum::percentage,
                                                                        .value = 1000,
                                                                        .targetSelection = DiscountTargetSelectionEnum::all,
                                                                        .targets = {{"burger", 100}},
                                                                        .discountId = 3,
                                                                        .salesChannel = "POS"})));
        customId = awaitTask(writer->apply(DiscountWriteRequestDto({.orderId = "order-1",
                                                                    .valueType = DiscountTypeEnum::fixedAmount,
                                                                    .value = 30,
                                                                    .targetSelection = DiscountTargetSelectionEnum::all,
                                                                    .targets = {{"fries", 30}},
                                                                    .code = std::string("CUSTOM"),
                                                                    .salesChannel = "POS"})));
        // The writer rewrote the burger's columns; put the predefined discount's back.
        store(discounted(row("burger", db::OrderableTypeEnum::variant, "17", 2, 500)), /*replace=*/true);
    }

    static OrderableModel row(const std::string& id, db::OrderableTypeEnum type, const std::string& catalogueId,
                              std::int64_t quantity, std::int64_t price) {
        OrderableModel line;
        line.id = id;
        line.orderId = "order-1";
        line.orderableType = type;
        line.orderableId = catalogueId;
        line.quantity = quantity;
        line.unitPrice = price;
        line.originalUnitPrice = price;
        line.totalAmount = quantity * price;
        line.undiscountedTotal = quantity * price;
        line.vatId = 1;
        line.vatAmount = 0;
        return line;
    }
    // The line under the predefined 10 %.
    static OrderableModel discounted(OrderableModel line) {
        line.discountId = 3;
        line.discountType = DiscountTypeEnum::percentage;
        line.discountAmount = 10;
        line.discountTotal = *line.totalAmount / 10;
        line.totalAmount = *line.totalAmount - *line.discountTotal;
        line.discountedUnitPrice = *line.unitPrice * 9 / 10;
        return line;
    }
    void store(const OrderableModel& line, bool replace = false) {
        run([&](db::Executor& executor) {
            if (replace) executor.runCustom("DELETE FROM orderables WHERE id = ?", {*line.id});
            db::daos::OrderablesDao::create(executor, clock, line);
        });
    }
    bool isGone(const std::string& id) {
        auto line = run([&](db::Executor& executor) { return db::daos::OrderablesDao::getById(executor, id); });
        return !line || line->deletedAt.has_value();
    }
    OrderableModel stored(const std::string& id) {
        auto line = run([&](db::Executor& executor) { return db::daos::OrderablesDao::getById(executor, id); });
        if (!line) throw std::runtime_error("no line " + id);
        return OrderableModel::fromOrderable(*line);
    }

    std::string predefinedId;
    std::string customId;
};

TEST_F(ClearDiscountsRegistryTest, ClearingWithoutTheCustomDiscountRemovesOnlyThePredefinedOne) {
    EXPECT_NE(registry.get<ClearDiscountsForOrderUseCase>(), registry.get<ClearDiscountsForOrderUseCase>());
    awaitTask(registry.get<ClearDiscountsForOrderUseCase>()->call("order-1", /*includeCustomOrderDiscount=*/false));

    EXPECT_TRUE(isGone("marker"));
    // The sale lines that carried the discount stay on the order.
    EXPECT_FALSE(isGone("burger"));
    EXPECT_FALSE(isGone("paid"));
    const auto burger = stored("burger");
    EXPECT_EQ(burger.discountType, std::nullopt);
    EXPECT_EQ(burger.quantity, 2);
    EXPECT_EQ(burger.totalAmount, 1000);
    EXPECT_EQ(burger.undiscountedTotal, 1000);
    EXPECT_EQ(burger.vatAmount, 153);  // 18 % inside 1000
    const auto cheese = stored("cheese");
    EXPECT_EQ(cheese.discountType, std::nullopt);
    EXPECT_EQ(cheese.totalAmount, 150);
    // The paid line and the offer row keep their columns.
    EXPECT_EQ(stored("paid").discountType, DiscountTypeEnum::percentage);
    EXPECT_EQ(stored("paid").totalAmount, 450);
    EXPECT_EQ(stored("offer").discountType, DiscountTypeEnum::buyXGetY);
    EXPECT_FALSE(stored("offer").deletedAt.has_value());

    EXPECT_EQ(liveApplicationIds("order-1"), std::vector<std::string>{customId});

    // With the custom discount, that goes too.
    awaitTask(registry.get<ClearDiscountsForOrderUseCase>()->call("order-1"));
    EXPECT_TRUE(liveApplicationIds("order-1").empty());
}

TEST_F(ClearDiscountsRegistryTest, ResetTotalFollowsTheUnitFactor) {
    auto weighed = discounted(row("ham", db::OrderableTypeEnum::variant, "21", 2500, 1000));
    weighed.quantityUnitId = "kg";
    weighed.totalAmount = 2250;
    store(weighed);
    auto reset = registry.get<RemoveDiscountFromEligibleOrderablesUseCase>();
    awaitTask(reset->call(pricing_storage::DiscountEligibilityResult{.variantIds = {21}}, {stored("ham")}));
    EXPECT_EQ(stored("ham").totalAmount, 2500);  // 2500 x 1000 / 1000
    EXPECT_EQ(stored("ham").undiscountedTotal, 2500);
    EXPECT_EQ(stored("ham").discountType, std::nullopt);
}

}  // namespace
}  // namespace brelo::ordering
