// Catalogue discounts recorded as applications: the request built from the discount and the
// order's lines, and the writer over a database file from the real registration.

#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"

#include "app/database/table.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/ordering/domain/discount/across_discount_allocator.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/features/pricing_storage/data/price_list_switches_cache.h"
#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/injection/subsystem_registrations.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::DiscountAllocationMethodEnum;
using db::DiscountApplicationTypeEnum;
using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;
using db::OrderableTypeEnum;
using pricing_storage::DiscountEligibilityResult;
using pricing_storage::DiscountModel;

OrderableModel legacySaleLine(std::string id, OrderableTypeEnum type, std::string catalogueId, std::int64_t quantity,
                              std::int64_t unitPrice, std::optional<std::string> parent = std::nullopt) {
    OrderableModel row;
    row.id = std::move(id);
    row.orderId = "order-1";
    row.orderableType = type;
    row.orderableId = std::move(catalogueId);
    row.quantity = quantity;
    row.unitPrice = unitPrice;
    row.originalUnitPrice = unitPrice;
    row.parentOrderableId = std::move(parent);
    row.totalAmount = quantity * unitPrice;
    row.undiscountedTotal = quantity * unitPrice;
    return row;
}

DiscountModel legacyDiscount(std::optional<DiscountTypeEnum> type, std::int64_t amount, std::optional<std::int64_t> id = 5) {
    DiscountModel discount;
    discount.id = id;
    discount.type = type;
    discount.amount = amount;
    discount.code = "SAVE";
    discount.description = "Spring saving";
    discount.automatic = 0;
    return discount;
}

std::vector<DiscountTargetUnitDto> targetsOf(const std::optional<DiscountWriteRequestDto>& request) {
    return request ? request->targets() : std::vector<DiscountTargetUnitDto>{};
}

class LegacyRequestBuilderTest : public ::testing::Test {
protected:
    LegacyDiscountWriteRequestBuilder builder{
        std::make_shared<AcrossDiscountAllocator>(),
        std::make_shared<OrderableQuantityScale>(testing::unitCache({{"kg", "kg", 1000.0}}))};
    DiscountEligibilityResult everything{.variantIds = {17, 18}, .menuItemIds = {5}};
};

TEST_F(LegacyRequestBuilderTest, FixedAmountIsSharedAcrossUnpaidLines) {
    const std::vector<OrderableModel> lines = {legacySaleLine("a", OrderableTypeEnum::variant, "17", 1, 1000),
                                               legacySaleLine("b", OrderableTypeEnum::variant, "18", 3, 1000),
                                               legacySaleLine("c", OrderableTypeEnum::addon, "x", 1, 200, "a")};
    const auto request = builder.build(legacyDiscount(DiscountTypeEnum::fixedAmount, 500), everything, "order-1", lines);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(targetsOf(request), (std::vector<DiscountTargetUnitDto>{{"a", 125}, {"b", 375}}));
    EXPECT_EQ(request->targetSelection(), DiscountTargetSelectionEnum::all);
    EXPECT_EQ(request->allocationMethod(), DiscountAllocationMethodEnum::across);
    EXPECT_EQ(request->value(), 500);
    EXPECT_EQ(request->discountId(), 5);
    EXPECT_EQ(request->salesChannel(), "POS");

    // A paid line takes no share; the other line takes it all.
    const auto paid = builder.build(legacyDiscount(DiscountTypeEnum::fixedAmount, 500), everything, "order-1", lines,
                                    {"a"});
    EXPECT_EQ(targetsOf(paid), (std::vector<DiscountTargetUnitDto>{{"b", 500}}));
}

TEST_F(LegacyRequestBuilderTest, LinesAlreadyCarryingTheDiscountKeepTheirTotals) {
    auto a = legacySaleLine("a", OrderableTypeEnum::variant, "17", 1, 1000);
    auto b = legacySaleLine("b", OrderableTypeEnum::variant, "18", 3, 1000);
    a.discountId = 5;
    a.discountTotal = 100;
    b.discountId = 5;
    b.discountTotal = 400;
    const auto request = builder.build(legacyDiscount(DiscountTypeEnum::fixedAmount, 500), everything, "order-1", {a, b});
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(targetsOf(request), (std::vector<DiscountTargetUnitDto>{{"a", 100}, {"b", 400}}));
    EXPECT_EQ(request->targetSelection(), DiscountTargetSelectionEnum::entitled);
    EXPECT_EQ(request->allocationMethod(), DiscountAllocationMethodEnum::each);
}

TEST_F(LegacyRequestBuilderTest, PercentageReachesAddOnsOfEligibleLines) {
    const std::vector<OrderableModel> lines = {legacySaleLine("a", OrderableTypeEnum::variant, "17", 2, 500),
                                               legacySaleLine("c", OrderableTypeEnum::addon, "x", 1, 150, "a"),
                                               legacySaleLine("d", OrderableTypeEnum::variant, "99", 1, 800),
                                               legacySaleLine("e", OrderableTypeEnum::addon, "y", 1, 100, "d")};
    const auto request = builder.build(legacyDiscount(DiscountTypeEnum::percentage, 1000), everything, "order-1", lines);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(targetsOf(request), (std::vector<DiscountTargetUnitDto>{{"a", 100}, {"c", 15}}));
    EXPECT_EQ(request->allocationMethod(), DiscountAllocationMethodEnum::each);
}

TEST_F(LegacyRequestBuilderTest, FreeItemsTargetTheGiftLine) {
    auto gift = legacySaleLine("g", OrderableTypeEnum::variant, "17", 2, 0);
    gift.originalUnitPrice = 250;
    gift.discountId = 5;
    gift.discountType = DiscountTypeEnum::freeItems;
    const auto request = builder.build(legacyDiscount(DiscountTypeEnum::freeItems, 0), everything, "order-1", {gift});
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(targetsOf(request), (std::vector<DiscountTargetUnitDto>{{"g", 500}}));
    EXPECT_EQ(request->value(), 10000);
    EXPECT_EQ(request->targetSelection(), DiscountTargetSelectionEnum::entitled);
}

TEST_F(LegacyRequestBuilderTest, NothingForOffersUntypedDiscountsOrUncoveredLines) {
    const std::vector<OrderableModel> lines = {legacySaleLine("a", OrderableTypeEnum::variant, "17", 1, 1000)};
    EXPECT_EQ(builder.build(legacyDiscount(DiscountTypeEnum::buyXGetY, 500), everything, "order-1", lines), std::nullopt);
    EXPECT_EQ(builder.build(legacyDiscount(std::nullopt, 500), everything, "order-1", lines), std::nullopt);
    EXPECT_EQ(builder.build(legacyDiscount(DiscountTypeEnum::fixedAmount, 500), DiscountEligibilityResult{}, "order-1",
                            lines),
              std::nullopt);
    auto child = legacySaleLine("p", OrderableTypeEnum::variant, "17", 1, 1000, "a");
    EXPECT_EQ(builder.build(legacyDiscount(DiscountTypeEnum::fixedAmount, 500), everything, "order-1", {child}),
              std::nullopt);
}

TEST_F(LegacyRequestBuilderTest, TitleTypeAndCode) {
    const std::vector<OrderableModel> lines = {legacySaleLine("a", OrderableTypeEnum::variant, "17", 1, 1000)};
    struct Case {
        const char* name;
        std::optional<std::int64_t> id;
        std::optional<std::string> code;
        std::optional<std::string> description;
        std::int64_t automatic;
        std::string title;
        DiscountApplicationTypeEnum type;
        std::optional<std::string> storedCode;
    };
    const std::vector<Case> cases = {
        {"custom", std::nullopt, std::nullopt, std::nullopt, 0, "Discount", DiscountApplicationTypeEnum::manual,
         std::string("CUSTOM")},
        {"code", 5, std::string("SAVE"), std::string("Spring"), 0, "SAVE", DiscountApplicationTypeEnum::discountCode,
         std::string("SAVE")},
        {"automatic with code", 5, std::string("AUTO"), std::nullopt, 1, "AUTO", DiscountApplicationTypeEnum::automatic,
         std::nullopt},
        {"neither", 5, std::string(""), std::string("Staff"), 0, "Staff", DiscountApplicationTypeEnum::manual,
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto discount = legacyDiscount(DiscountTypeEnum::fixedAmount, 300, c.id);
        discount.code = c.code;
        discount.description = c.description;
        discount.automatic = c.automatic;
        const auto request = builder.build(discount, everything, "order-1", lines);
        ASSERT_TRUE(request.has_value()) << c.name;
        EXPECT_EQ(request->title(), c.title) << c.name;
        EXPECT_EQ(request->type(), c.type) << c.name;
        EXPECT_EQ(request->code(), c.storedCode) << c.name;
    }
}

class LegacyDualWriterRegistryTest : public testing::OrderStoreRegistryTest {
protected:
    void SetUp() override {
        registry.registerInstance<VatCacheState>(testing::vatCacheOf());
        registry.registerFactory<catalogue::VariantsDaoContract>(
            [this] { return std::make_shared<catalogue::DatabaseVariantsDao>(testDatabase.shared()); });
        pricing_storage::registerServices(context);
        registerTill(DeviceRole::standalone);
    }
    void line(const OrderableModel& row) {
        run([&](db::Executor& executor) { db::daos::OrderablesDao::create(executor, clock, row); });
    }
    std::vector<db::DiscountAllocation> liveAllocations() {
        return run([](db::Executor& executor) {
            return db::select<db::DiscountAllocationsTable>(executor, "\"deleted_at\" IS NULL ORDER BY \"allocatable_id\"",
                                                            {});
        });
    }
};

TEST_F(LegacyDualWriterRegistryTest, AppliesWhatThePreviewAnnounces) {
    line(legacySaleLine("a", OrderableTypeEnum::variant, "17", 1, 1000));
    line(legacySaleLine("b", OrderableTypeEnum::variant, "18", 3, 1000));
    auto writer = registry.get<LegacyDiscountDualWriter>();
    EXPECT_EQ(writer, registry.get<LegacyDiscountDualWriter>());
    EXPECT_EQ(registry.get<LegacyDiscountWriteRequestBuilder>(), registry.get<LegacyDiscountWriteRequestBuilder>());
    const DiscountEligibilityResult eligible{.variantIds = {17, 18}};

    EXPECT_FALSE(awaitTask(writer->apply(legacyDiscount(DiscountTypeEnum::buyXGetY, 500), eligible, {}, "order-1")));
    EXPECT_TRUE(liveAllocations().empty());

    EXPECT_EQ(awaitTask(writer->previewAllocatedTotal(legacyDiscount(DiscountTypeEnum::fixedAmount, 500), eligible,
                                                      "order-1")),
              500);
    EXPECT_TRUE(liveAllocations().empty());
    // The line filter keeps line b only.
    EXPECT_TRUE(awaitTask(writer->apply(legacyDiscount(DiscountTypeEnum::fixedAmount, 500), eligible,
                                        [](const OrderableModel& row) { return row.id == "b"; }, "order-1")));
    const auto allocations = liveAllocations();
    ASSERT_EQ(allocations.size(), 1u);
    EXPECT_EQ(allocations[0].allocatableId, "b");
    EXPECT_EQ(allocations[0].amount, 500);
}

}  // namespace
}  // namespace brelo::ordering
