// Fee lines, production-message lines and child lines following their parent, as the service
// registry hands out their use cases, over a real database file.

#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_device.h"
#include "app/database/generated/tables_menus.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/kernel/domain_exceptions.h"
#include "app/utils/log_sink.h"
#include "testing/write_faults.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <functional>
#include <map>

namespace brelo::ordering {
namespace {

using brelo::testing::wait;
using db::OrderableTypeEnum;

OrderableModel childLinesRow(std::string id, OrderableTypeEnum type, std::int64_t quantity,
                             std::optional<std::string> parentId = std::nullopt) {
    OrderableModel row;
    row.id = std::move(id);
    row.orderId = "o1";
    row.orderableType = type;
    row.parentOrderableId = std::move(parentId);
    row.quantity = quantity;
    row.isRefund = 0;
    return row;
}

class ChildLinesRegistryTest : public testing::OrderStoreRegistryTest {
protected:
    void SetUp() override {
        registerTill(DeviceRole::standalone, 7);
        registry.registerInstance<VatCacheState>(testing::vatCacheOf());
        registry.registerInstance<LogSink>(std::make_shared<MemoryLogSink>());
        lines = registry.get<DynamicOrderableDataProvider>()->getProvider();
    }

    void store(std::vector<OrderableModel> rows) {
        auto provider = lines;
        run([provider, rows](db::Executor& ex) {
            for (const auto& row : rows) provider->insertOrderable(ex, row);
        });
    }
    // The live line of the id (a line deleted since fails the test, not the read).
    OrderableModel stored(const std::string& id) {
        const auto line = wait(lines->getOrderableById(id));
        if (!line) throw std::runtime_error("no live line " + id);
        return *line;
    }
    // Whether the line of the id is stored deleted.
    bool storedDeleted(const std::string& id) {
        return run([id](db::Executor& ex) {
            const auto rows = ex.runSelect("SELECT deleted_at IS NOT NULL FROM orderables WHERE id = ?", {id});
            return !rows.empty() && db::readInteger(rows.values.at(0).at(0)) == 1;
        });
    }
    std::vector<OrderableModel> childrenOf(const std::string& parentId) {
        return wait(lines->getOrderablesByParentOrderableId(parentId));
    }

    void catalogueFee(std::int64_t feeId, std::optional<std::int64_t> amount, std::optional<std::int64_t> vatRateId,
                      std::int64_t variantId) {
        db::FeesCompanion fee;
        fee.id = feeId;
        fee.amount = amount;
        fee.vatRateId = vatRateId;
        db::FeeablesCompanion link;
        link.id = feeId * 10;
        link.feeId = std::optional<std::int64_t>(feeId);
        link.modelId = std::optional<std::int64_t>(variantId);
        link.modelType = std::optional<std::string>("variant");
        seed(fee, link);
    }
    void catalogueVariant(std::int64_t variantId) {
        db::ProductsCompanion product;
        product.id = variantId * 100;
        product.slug = std::string("p");
        product.title = std::string("Product");
        db::VariantsCompanion variant;
        variant.id = variantId;
        variant.productId = variantId * 100;
        seed(product, variant);
    }
    void addonItem(const std::string& id, bool editable, std::optional<std::int64_t> maxQuantity) {
        db::AddonGroupItemsCompanion item;
        item.id = id;
        item.name = std::optional<std::string>(id);
        item.isQuantityEditable = editable;
        item.maxQuantity = maxQuantity;
        item.price = std::optional<std::int64_t>(100);
        seed(item);
    }
    void message(const std::string& id, std::optional<std::string> text, std::optional<std::string> name) {
        db::ProductionMessagesCompanion row;
        row.id = id;
        row.messageText = text;
        row.name = name;
        row.isActive = std::optional<std::int64_t>(1);
        seed(row);
    }

    // The children follow `parentBefore` at `quantity`, in one transaction as a caller runs them.
    void follow(const OrderableModel& parentBefore, std::int64_t quantity, bool isRefund, ChildDiscount discount = {}) {
        auto useCase = registry.get<UpdateChildOrderablesUseCase>();
        auto scope = useCase->scope();
        run([&](db::Executor& ex) {
            db::transaction(ex, [&](db::Executor& tx) {
                useCase->call(tx, scope, *parentBefore.id, quantity, isRefund, parentBefore, discount);
            });
        });
    }

    std::shared_ptr<OrderableDataProvider> lines;
};

// ---- fees -------------------------------------------------------------------------------------

TEST_F(ChildLinesRegistryTest, TwoFeeSyncsForOneLineBackToBackGiveOneFeeLinePerFee) {
    catalogueVariant(17);
    catalogueFee(1, 10, 1, 17);
    catalogueFee(2, 25, std::nullopt, 17);
    store({childLinesRow("v1", OrderableTypeEnum::variant, 2)});

    auto first = registry.get<SyncVariantFeesUseCase>();
    auto second = registry.get<SyncVariantFeesUseCase>();
    auto both = [&]() -> QCoro::Task<void> {
        auto a = first->call(FeeLineQuantity{.quantity = 2}, false, "o1", "v1", 17);
        auto b = second->call(FeeLineQuantity{.quantity = 3}, false, "o1", "v1", 17);
        co_await std::move(a);
        co_await std::move(b);
    };
    wait(both());

    std::map<std::string, OrderableModel> byFee;
    for (const auto& child : childrenOf("v1")) {
        EXPECT_TRUE(byFee.emplace(child.orderableId.value_or(""), child).second) << "a second line for the same fee";
    }
    ASSERT_EQ(byFee.size(), 2u);
    EXPECT_EQ(byFee["1"].quantity, 3) << "the second sync updated the first one's line";
    EXPECT_EQ(byFee["1"].totalAmount, 30);
    EXPECT_EQ(byFee["2"].totalAmount, 75);
    EXPECT_EQ(byFee["1"].orderableType, OrderableTypeEnum::fee);
    EXPECT_EQ(byFee["1"].posDeviceId, 7);
}

TEST_F(ChildLinesRegistryTest, FeeLineTotalsFollowTheParentsQuantityAndUnit) {
    struct Case {
        const char* name;
        std::int64_t quantity;
        std::optional<std::string> unit;
        std::optional<std::int64_t> amount;
        std::int64_t feeQuantity;
        std::int64_t total;
        std::int64_t vat;
    };
    const Case cases[] = {
        {"by weight 1500 g at 10 a kg", 1500, "kg", 10, 1500, 15, 2},
        {"plain 3", 3, std::nullopt, 10, 3, 30, 5},
        {"no amount", 3, std::nullopt, std::nullopt, 3, 0, 0},
    };
    auto scale = registry.get<OrderableQuantityScale>();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t feeId = 100 + n;
        const std::int64_t variantId = 20 + n;
        catalogueVariant(variantId);
        catalogueFee(feeId, c.amount, 1, variantId);
        const std::string parentId = "p" + std::to_string(n++);
        auto parent = childLinesRow(parentId, OrderableTypeEnum::variant, c.quantity);
        parent.quantityUnitId = c.unit;
        if (c.unit) {
            parent.quantityBaseUnitId = "g";
            parent.quantityUnitFactor = 1000.0;
            parent.quantityPrecision = 3;
        }
        parent.unitId = 4;
        store({parent});
        wait(registry.get<SyncVariantFeesUseCase>()->call(scale->feeLineFor(parent, c.quantity), false, "o1", parentId,
                                                          variantId));
        auto fees = childrenOf(parentId);
        fees.erase(std::remove_if(fees.begin(), fees.end(),
                                  [&](const auto& f) { return f.orderableId != std::to_string(feeId); }),
                   fees.end());
        ASSERT_EQ(fees.size(), 1u);
        EXPECT_EQ(fees[0].quantity, c.feeQuantity);
        EXPECT_EQ(fees[0].totalAmount, c.total);
        EXPECT_EQ(fees[0].undiscountedTotal, c.total);
        EXPECT_EQ(fees[0].vatAmount, c.vat);
        EXPECT_EQ(fees[0].quantityUnitId, c.unit);
        EXPECT_EQ(fees[0].unitId, 4);
        EXPECT_EQ(fees[0].unitPrice, c.amount);
    }
}

TEST_F(ChildLinesRegistryTest, AnEmptyFeeBatchWritesNothing) {
    auto fees = registry.get<FeeRepository>();
    wait(fees->addOrUpdateOrderableFeesBatch({}, FeeBatchTarget{.orderId = "o1", .parentOrderableId = "v1"}));
    EXPECT_EQ(rowCount("orderables"), 0);
}

TEST_F(ChildLinesRegistryTest, ARefundFeeLineUnderTheParentIsNotReusedByASaleBatch) {
    auto refundFee = childLinesRow("rf", OrderableTypeEnum::fee, 1, "v1");
    refundFee.orderableId = "5";
    refundFee.isRefund = 1;
    store({childLinesRow("v1", OrderableTypeEnum::variant, 1), refundFee});
    wait(registry.get<FeeRepository>()->addOrUpdateOrderableFeesBatch(
        {FeeInsertData{.feeId = 5, .quantity = 2, .unitAmount = 10, .total = 20}},
        FeeBatchTarget{.orderId = "o1", .parentOrderableId = "v1"}));
    EXPECT_EQ(stored("rf").quantity, 1);
    EXPECT_EQ(childrenOf("v1").size(), 2u);
}

TEST_F(ChildLinesRegistryTest, RemovingASubtreeReturnsDescendantsBeforeTheirParent) {
    store({childLinesRow("main", OrderableTypeEnum::menuItem, 1),
           childLinesRow("addon", OrderableTypeEnum::addon, 1, "main"),
           childLinesRow("addonFee", OrderableTypeEnum::fee, 1, "addon"),
           childLinesRow("msg", OrderableTypeEnum::productionMessage, 1, "main")});
    const auto removed = wait(registry.get<RemoveFeesForOrderableUseCase>()->call("main"));
    const auto at = [&](const std::string& id) { return std::find(removed.begin(), removed.end(), id) - removed.begin(); };
    ASSERT_EQ(removed.size(), 3u);
    EXPECT_LT(at("addonFee"), at("addon"));
    EXPECT_LT(at("msg"), 3);
    EXPECT_TRUE(childrenOf("main").empty());
    EXPECT_FALSE(stored("main").deletedAt) << "the line itself stays";
    EXPECT_TRUE(storedDeleted("addonFee"));
}

// ---- production messages -----------------------------------------------------------------------

TEST_F(ChildLinesRegistryTest, AnEditedLinesMessagesFollowTheWantedOnes) {
    message("A", "No onions", std::nullopt);
    message("B", "Extra hot", std::nullopt);
    message("C", std::nullopt, "Well done");
    store({childLinesRow("main", OrderableTypeEnum::menuItem, 1)});
    wait(registry.get<SyncProductionMessagesUseCase>()->call(
        std::nullopt, "o1", "main",
        {ProductionMessageModel{.id = "A", .messageText = "No onions"}, ProductionMessageModel{.id = "B", .messageText = "Extra hot"}}));
    std::string idOfB;
    for (const auto& child : childrenOf("main")) {
        if (child.orderableId == "B") idOfB = *child.id;
    }
    const auto bBefore = stored(idOfB);

    wait(registry.get<SyncOrderableProductionMessagesUseCase>()->call(std::nullopt, "o1", "main", {"B", "C", "Z"}));

    std::map<std::string, OrderableModel> byMessage;
    for (const auto& child : childrenOf("main")) byMessage.emplace(child.orderableId.value_or(""), child);
    EXPECT_FALSE(byMessage.contains("A"));
    ASSERT_TRUE(byMessage.contains("B"));
    EXPECT_EQ(byMessage["B"], bBefore) << "B is left untouched";
    ASSERT_TRUE(byMessage.contains("C"));
    EXPECT_EQ(byMessage["C"].productName, "Well done");
    EXPECT_FALSE(byMessage["C"].description);
    EXPECT_EQ(byMessage["C"].unitCurrency, db::CurrencyEnum::euro);
    ASSERT_TRUE(byMessage.contains("Z")) << "an unknown message still gets a line";
    EXPECT_EQ(byMessage["Z"].productName, "");
}

TEST_F(ChildLinesRegistryTest, TheSameOrderLevelMessageTwiceThrowsAndWritesNothing) {
    message("A", "Birthday table", std::nullopt);
    run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });  // numbering downloaded
    OrderWithDetails sale;
    sale.order.id = "o1";
    sale.order.placedById = "staff-1";
    auto add = registry.get<AddProductionMessageUseCase>();
    EXPECT_TRUE(wait(add->call("o1", sale, "Birthday", "A")));
    const auto lines = wait(this->lines->getOrderablesByOrderId("o1"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].productName, "Birthday");
    EXPECT_EQ(lines[0].description, "Birthday table");
    EXPECT_FALSE(lines[0].parentOrderableId);

    EXPECT_THROW(wait(add->call("o1", sale, "Birthday", "A")), DuplicateProductionMessageException);
    EXPECT_EQ(wait(this->lines->getOrderablesByOrderId("o1")).size(), 1u);

    // The same message under a line is not an order-level duplicate.
    store({childLinesRow("main", OrderableTypeEnum::menuItem, 1)});
    wait(registry.get<SyncProductionMessagesUseCase>()->call(std::nullopt, "o1", "main",
                                                             {ProductionMessageModel{.id = "A", .name = "Birthday"}}));
    EXPECT_EQ(childrenOf("main").size(), 1u);
}

// A fault forced at the n-th write of an order-level message (n = 0, 1, … until it gets through)
// leaves the sale as it was: the order row of a sale not stored yet, the message line and the
// order's totals (an update of `orders`) are one transaction.
TEST_F(ChildLinesRegistryTest, AFailureAtAnyWriteOfAnOrderLevelMessageLeavesTheSaleAsItWas) {
    message("A", "Birthday table", std::nullopt);
    message("B", std::nullopt, "Allergies");
    run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });  // numbering downloaded
    const auto sale = [](const std::string& id) {
        OrderWithDetails held;
        held.order.id = id;
        held.order.placedById = "staff-1";
        return held;
    };
    const auto add = [this](const OrderWithDetails& held, const std::string& messageId) {
        wait(registry.get<AddProductionMessageUseCase>()->call(held.order.id.value_or(""), held, "Note", messageId));
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // what the sale holds already
        std::function<void()> change;
        int leastWrites;  // the transaction's writes, at the least
    };
    const Case cases[] = {
        {"a message on a sale not stored yet", [] {}, [&] { add(sale("m1"), "A"); }, 3},
        {"a second message on the stored sale", [&] { add(sale("m2"), "A"); }, [&] { add(sale("m2"), "B"); }, 2},
    };
    // Each case on its own: a fault that gets through ends that case only.
    for (const auto& c : cases) {
        c.before();
        clock.advance(std::chrono::seconds(1));
        brelo::testing::expectEachWriteFaultLeavesTheTables(
            database, {.name = c.name, .edit = c.change, .leastWrites = c.leastWrites});
    }
    EXPECT_EQ(wait(lines->getOrderablesByOrderId("m1")).size(), 1u);
    const auto second = wait(lines->getOrderablesByOrderId("m2"));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].orderableId, "B");
    EXPECT_EQ(second[1].posDeviceId, 7) << "the line is stamped with this till";
}

// ---- child lines -------------------------------------------------------------------------------

TEST_F(ChildLinesRegistryTest, AddOnQuantitiesFollowTheParentOrKeepTheirOwn) {
    addonItem("sauce", true, 5);
    addonItem("cheese", false, std::nullopt);
    struct Case {
        const char* name;
        OrderableTypeEnum parentType;
        std::optional<std::string> parentUnit;
        std::int64_t newQuantity;
        const char* item;
        std::int64_t stored;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"editable sauce keeps 3", OrderableTypeEnum::menuItem, std::nullopt, 2, "sauce", 3, 3},
        {"editable sauce clamped to its maximum", OrderableTypeEnum::menuItem, std::nullopt, 2, "sauce", 9, 5},
        {"stored 0 on an editable add-on becomes 1", OrderableTypeEnum::menuItem, std::nullopt, 2, "sauce", 0, 1},
        {"plain add-on follows the parent", OrderableTypeEnum::menuItem, std::nullopt, 2, "cheese", 1, 2},
        {"unknown add-on follows the parent", OrderableTypeEnum::menuItem, std::nullopt, 2, "gone", 1, 2},
        {"menu item by measure keeps add-ons at 1", OrderableTypeEnum::menuItem, "kg", 750, "cheese", 1, 1},
        {"variant 2500 g at factor 1000", OrderableTypeEnum::variant, "kg", 2500, "cheese", 1, 3},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string parentId = "parent" + std::to_string(n);
        const std::string addonId = "addon" + std::to_string(n++);
        auto parent = childLinesRow(parentId, c.parentType, 1);
        parent.quantityUnitId = c.parentUnit;
        auto addon = childLinesRow(addonId, OrderableTypeEnum::addon, c.stored, parentId);
        addon.orderableId = c.item;
        addon.unitPrice = 100;
        addon.vatId = 1;
        store({parent, addon});
        follow(parent, c.newQuantity, false);
        const auto row = stored(addonId);
        EXPECT_EQ(row.quantity, c.expected);
        EXPECT_EQ(row.totalAmount, 100 * c.expected);
        EXPECT_EQ(row.vatAmount, roundedShare(100 * c.expected, 18, 118));
    }
}

TEST_F(ChildLinesRegistryTest, PackPartsScaleByTheOldPackQuantity) {
    struct Case {
        std::int64_t packBefore;
        std::int64_t partBefore;
        std::int64_t packAfter;
        std::int64_t partAfter;
    };
    const Case cases[] = {{2, 4, 3, 6}, {2, 4, 1, 2}, {2, 3, 1, 1}, {0, 3, 1, 0}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const std::string packId = "pack" + std::to_string(n);
        const std::string partId = "part" + std::to_string(n);
        const std::string partAddonId = "partAddon" + std::to_string(n++);
        auto pack = childLinesRow(packId, OrderableTypeEnum::variant, c.packBefore);
        pack.compositionId = "comp-1";
        auto part = childLinesRow(partId, OrderableTypeEnum::variant, c.partBefore, packId);
        part.unitPrice = 0;
        auto partAddon = childLinesRow(partAddonId, OrderableTypeEnum::addon, c.partBefore, partId);
        partAddon.unitPrice = 50;
        store({pack, part, partAddon});
        follow(pack, c.packAfter, false);
        EXPECT_EQ(stored(partId).quantity, c.partAfter);
        EXPECT_EQ(stored(partId).totalAmount, 0);
        EXPECT_EQ(stored(partAddonId).quantity, c.partAfter) << "the part's own children follow it";
    }
}

TEST_F(ChildLinesRegistryTest, AddOnsTakeAPercentageDiscountButNeverAFixedOne) {
    auto parent = childLinesRow("burger", OrderableTypeEnum::menuItem, 1);
    auto addon = childLinesRow("bacon", OrderableTypeEnum::addon, 1, "burger");
    addon.unitPrice = 150;
    addon.originalUnitPrice = 150;
    store({parent, addon});

    follow(parent, 2, false, ChildDiscount{.discountPercentage = 10, .discountType = db::DiscountTypeEnum::percentage});
    auto row = stored("bacon");
    EXPECT_EQ(row.quantity, 2);
    EXPECT_EQ(row.discountAmount, 10);
    EXPECT_EQ(row.discountPrecision, 2);
    EXPECT_EQ(row.discountType, db::DiscountTypeEnum::percentage);
    EXPECT_EQ(row.totalAmount, 270);
    EXPECT_EQ(row.undiscountedTotal, 300);

    follow(parent, 2, false, ChildDiscount{.discountType = db::DiscountTypeEnum::fixedAmount});
    row = stored("bacon");
    EXPECT_EQ(row.totalAmount, 300);
    EXPECT_EQ(row.discountedUnitPrice, 150);
    EXPECT_FALSE(row.discountType);
    EXPECT_FALSE(row.discountAmount);
}

TEST_F(ChildLinesRegistryTest, MessagesStayOnASaleButBecomeRefundRowsWithTheParent) {
    auto parent = childLinesRow("burger", OrderableTypeEnum::menuItem, 1);
    auto msg = childLinesRow("msg", OrderableTypeEnum::productionMessage, 1, "burger");
    msg.unitPrice = 0;
    auto fee = childLinesRow("fee", OrderableTypeEnum::fee, 1, "burger");
    fee.unitPrice = 20;
    fee.vatId = 1;
    store({parent, msg, fee});

    follow(parent, 3, false);
    EXPECT_EQ(stored("msg").quantity, 1);
    EXPECT_EQ(stored("fee").quantity, 3);
    EXPECT_EQ(stored("fee").totalAmount, 60);
    EXPECT_EQ(stored("fee").vatAmount, 9);

    follow(parent, 2, true);
    EXPECT_EQ(stored("msg").isRefund, 1);
    EXPECT_EQ(stored("msg").quantity, 2);
    EXPECT_EQ(stored("fee").isRefund, 1);
    EXPECT_EQ(stored("fee").totalAmount, 40);
    EXPECT_EQ(stored("fee").vatAmount, 6);
}

TEST_F(ChildLinesRegistryTest, AFeeUnderAMeasuredParentFollowsItsBaseUnits) {
    auto parent = childLinesRow("cheese", OrderableTypeEnum::variant, 1000);
    parent.quantityUnitId = "kg";
    parent.quantityBaseUnitId = "g";
    parent.quantityUnitFactor = 1000.0;
    auto fee = childLinesRow("fee", OrderableTypeEnum::fee, 1000, "cheese");
    fee.unitPrice = 10;
    store({parent, fee});
    for (const bool refund : {false, true}) {
        follow(parent, 1500, refund);
        const auto row = stored("fee");
        EXPECT_EQ(row.quantity, 1500);
        EXPECT_EQ(row.totalAmount, 15);
        EXPECT_EQ(row.quantityUnitId, "kg");
        EXPECT_EQ(row.isRefund, refund ? 1 : 0);
    }
}

TEST_F(ChildLinesRegistryTest, RefundedParentsTurnTheirChildrenIntoRefundRows) {
    // A menu item sold by measure refunds its plain add-on at 1 whatever its quantity.
    auto byWeight = childLinesRow("fish", OrderableTypeEnum::menuItem, 800);
    byWeight.quantityUnitId = "kg";
    auto lemon = childLinesRow("lemon", OrderableTypeEnum::addon, 1, "fish");
    lemon.unitPrice = 40;
    // A pack's part becomes a refund row without amounts; the pack's add-on is refunded.
    auto pack = childLinesRow("pack", OrderableTypeEnum::variant, 2);
    pack.compositionId = "comp-1";
    auto part = childLinesRow("part", OrderableTypeEnum::variant, 4, "pack");
    part.totalAmount = 0;
    auto packAddon = childLinesRow("packAddon", OrderableTypeEnum::addon, 2, "pack");
    packAddon.unitPrice = 30;
    store({byWeight, lemon, pack, part, packAddon});

    follow(byWeight, 800, true);
    EXPECT_EQ(stored("lemon").isRefund, 1);
    EXPECT_EQ(stored("lemon").quantity, 1);
    EXPECT_EQ(stored("lemon").totalAmount, 40);

    follow(pack, 1, true);
    EXPECT_EQ(stored("part").isRefund, 1);
    EXPECT_EQ(stored("part").quantity, 2);
    EXPECT_EQ(stored("part").totalAmount, 0);
    EXPECT_EQ(stored("packAddon").isRefund, 1);
    EXPECT_EQ(stored("packAddon").quantity, 1);
    EXPECT_EQ(stored("packAddon").totalAmount, 30);
}

}  // namespace
}  // namespace brelo::ordering
