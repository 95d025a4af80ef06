#include "app/features/ordering/domain/bxgy/cart_slice_builder.h"

#include "app/features/ordering/test_support/bxgy_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;
using db::DiscountTypeEnum;

OrderableWithDetailsDto sliceLine(const std::string& id, const std::function<void(OrderableModel&)>& change = {}) {
    OrderableModel row;
    row.id = id;
    row.orderId = "order-1";
    row.orderableType = db::OrderableTypeEnum::variant;
    row.orderableId = "5";
    row.quantity = 1;
    row.unitPrice = 1000;
    row.totalAmount = 1000;
    if (change) change(row);
    return OrderableVariant{.orderable = std::move(row)};
}
OrderableWithDetailsDto sliceOfferRow(const std::string& id, std::int64_t discountId, std::int64_t total, std::int64_t discountTotal) {
    return sliceLine(id, [&](OrderableModel& r) {
        r.discountId = discountId;
        r.discountType = DiscountTypeEnum::buyXGetY;
        r.totalAmount = total;
        r.discountTotal = discountTotal;
    });
}
OrderableWithDetailsDto sliceBuyRow(const std::string& id, std::int64_t discountId) {
    return sliceLine(id, [&](OrderableModel& r) {
        r.discountId = discountId;
        r.discountType = DiscountTypeEnum::percentage;
        r.discountTotal = 100;
    });
}

pricing_storage::BxgyDiscountDto sliceOffer(std::int64_t id, std::optional<std::string> code,
                                            db::BxgyRewardTypeEnum type = db::BxgyRewardTypeEnum::free,
                                            std::optional<std::int64_t> value = std::nullopt) {
    pricing_storage::BxgyDiscountDto offer;
    offer.discount.id = id;
    offer.discount.code = std::move(code);
    offer.discount.description = "Two for one";
    offer.rule.discountId = id;
    offer.rule.rewardType = type;
    offer.rule.rewardValue = value;
    return offer;
}

TEST(CartSliceBuilder, AnOffersRowsBecomeOneSliceWhereItsFirstLineStood) {
    const auto a = sliceLine("A");
    const auto b = sliceOfferRow("B", 7, 0, 1000);
    const auto c = sliceLine("C");
    const auto d = sliceBuyRow("D", 7);
    // A line carrying a discount that is neither an offer row nor a known offer stays alone.
    const auto e = sliceBuyRow("E", 99);
    const auto slices = CartSliceBuilder::build({{7, sliceOffer(7, "BOGO")}}, {a, b, c, d, e}, {});
    ASSERT_EQ(slices.size(), 4u);
    EXPECT_EQ(slices[0], CartSliceDto(NormalSliceDto{a}));
    EXPECT_EQ(slices[1], CartSliceDto(BxgyOfferSliceDto{.discountId = 7, .title = "BOGO", .items = {b, d}, .saving = 1000}));
    EXPECT_EQ(slices[2], CartSliceDto(NormalSliceDto{c}));
    EXPECT_EQ(slices[3], CartSliceDto(NormalSliceDto{e}));
    EXPECT_THAT(slices[0].toString(), StartsWith("CartSliceDto.normal(item: "));
    EXPECT_THAT(slices[1].toString(), StartsWith("CartSliceDto.bxgyOffer(discountId: 7, title: BOGO, items: ["));

    // An offer row of a discount not given still makes a slice, under the default title.
    const auto unknown = CartSliceBuilder::build({}, {b, d}, {});
    ASSERT_EQ(unknown.size(), 2u);
    const auto* offer = unknown[0].as<BxgyOfferSliceDto>();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->title, "Buy X Get Y");
    EXPECT_THAT(offer->items, ElementsAre(b));
    EXPECT_TRUE(unknown[1].as<NormalSliceDto>());
}

TEST(CartSliceBuilder, SavingAndBundleSetsComeFromTheOfferRows) {
    struct Case {
        const char* name;
        std::vector<OrderableWithDetailsDto> rows;
        CartSliceBuilder::Breakdowns breakdowns;
        std::int64_t saving;
        std::optional<std::int64_t> sets;
    };
    const auto bundle = sliceOffer(3, "3 for 10", db::BxgyRewardTypeEnum::bundlePrice, 1000);
    const std::vector<Case> cases = {
        {"two bundles", {sliceOfferRow("x", 3, 1200, 300), sliceOfferRow("y", 3, 800, 200), sliceBuyRow("z", 3)}, {}, 500, 2},
        {"not a whole bundle", {sliceOfferRow("x", 3, 1500, 300)}, {}, 300, std::nullopt},
        // The order-level share is added back to what was paid and taken off the saving.
        {"with an order share", {sliceOfferRow("x", 3, 950, 300)}, {{"x", LineDiscountBreakdownDto{.orderLevelMinor = 50}}}, 250, 1},
        {"nothing paid", {sliceOfferRow("x", 3, 0, 3000)}, {}, 3000, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto slice = CartSliceBuilder::offer(3, c.rows, &bundle, c.breakdowns);
        EXPECT_EQ(slice.saving, c.saving) << c.name;
        EXPECT_EQ(slice.sets, c.sets) << c.name;
        EXPECT_EQ(slice.items, c.rows) << c.name;
        EXPECT_EQ(slice.title, "3 for 10") << c.name;
    }
    // Only bundle offers count sets.
    const auto free = sliceOffer(3, "free");
    EXPECT_FALSE(CartSliceBuilder::offer(3, {sliceOfferRow("x", 3, 1000, 300)}, &free, {}).sets);
}

TEST(CartSliceBuilder, AnOfferIsNamedByItsFirstNonBlankText) {
    struct Case {
        std::optional<std::string> name, description, fallback;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"BOGO", "desc", "fb", "BOGO"},
        {"  ", "Two for one", "fb", "Two for one"},
        {std::nullopt, "\t\n", "From the application", "From the application"},
        {"", std::nullopt, " ", "Buy X Get Y"},
        {std::nullopt, std::nullopt, std::nullopt, "Buy X Get Y"},
        {"  Lunch deal ", "desc", std::nullopt, "  Lunch deal "},
    };
    for (const auto& c : cases) EXPECT_EQ(bxgyOfferName(c.name, c.description, c.fallback), c.expected) << c.expected;

    auto offer = sliceOffer(7, " ");
    EXPECT_EQ(bxgyOfferTitle(&offer), "Two for one");
    EXPECT_EQ(bxgyOfferTitle(nullptr, "Saved title"), "Saved title");
    offer.discount.description.reset();
    EXPECT_EQ(bxgyOfferTitle(&offer, "Saved title"), "Saved title");
}

}  // namespace
}  // namespace brelo::ordering
