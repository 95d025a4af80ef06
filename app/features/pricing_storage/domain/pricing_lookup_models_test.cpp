// The pricing look-up records: which differences make two of them unequal, the switch sets
// compared as sets, and the empty customer.

#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/pricing_storage/domain/price_list_switches.h"
#include "app/features/pricing_storage/domain/price_options.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brelo::pricing_storage {
namespace {

VariantPriceOption sampleOption() {
    VariantPriceOption option;
    option.priceIndexId = 4;
    option.priceListId = "L1";
    option.price = 900;
    option.priceListName = "Staff";
    option.isStarting = true;
    option.isRestricted = true;
    option.permissionName = "price.staff";
    return option;
}

TEST(VariantPriceOptionTest, EveryFieldTakesPartInEqualityAndTheTextForm) {
    const std::vector<std::pair<const char*, std::function<void(VariantPriceOption&)>>> changes = {
        {"priceIndexId", [](auto& o) { o.priceIndexId = 5; }},
        {"priceListId", [](auto& o) { o.priceListId.reset(); }},
        {"price", [](auto& o) { o.price = 901; }},
        {"priceListName", [](auto& o) { o.priceListName = "Other"; }},
        {"isStarting", [](auto& o) { o.isStarting = false; }},
        {"isChipOnly", [](auto& o) { o.isChipOnly = true; }},
        {"isManual", [](auto& o) { o.isManual = true; }},
        {"isRestricted", [](auto& o) { o.isRestricted = false; }},
        {"permissionName", [](auto& o) { o.permissionName = "price.other"; }},
        {"takesDiscounts", [](auto& o) { o.takesDiscounts = false; }},
    };
    const auto base = sampleOption();
    EXPECT_EQ(base, sampleOption());
    EXPECT_EQ(base.hash(), sampleOption().hash());
    for (const auto& [field, change] : changes) {
        SCOPED_TRACE(field);
        auto changed = base;
        change(changed);
        EXPECT_NE(changed, base);
        EXPECT_NE(changed.toString(), base.toString());
    }
    EXPECT_EQ(base.toString(),
              "VariantPriceOption(priceIndexId: 4, priceListId: L1, price: 900, priceListName: Staff, isStarting: true, "
              "isChipOnly: false, isManual: false, isRestricted: true, permissionName: price.staff, takesDiscounts: "
              "true)");
}

TEST(VariantPriceOptionTest, OnlyAListOptionThatIsNotChipOnlyIsAutomatic) {
    auto own = sampleOption();
    own.priceListId.reset();
    auto chip = sampleOption();
    chip.isChipOnly = true;
    EXPECT_TRUE(isAutomatic(sampleOption()));
    EXPECT_FALSE(isAutomatic(own));
    EXPECT_FALSE(isAutomatic(chip));
}

TEST(PriceListSwitchesTest, SetsBuiltInAnotherOrderAreEqualAndHashAlike) {
    const PriceListSwitches a({"L1", "L2", "L3"}, {"L2"});
    const PriceListSwitches b({"L3", "L1", "L2"}, {"L2"});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, PriceListSwitches({"L1", "L2"}, {"L2"}));
    // The same ids under the other switch are another value.
    EXPECT_NE(PriceListSwitches({"L1"}, {}), PriceListSwitches({}, {"L1"}));
    EXPECT_NE(PriceListSwitches({"L1"}, {}).hash(), PriceListSwitches({}, {"L1"}).hash());
    EXPECT_EQ(a.toString(), "PriceListSwitches(nonEarning: {L1, L2, L3}, nonDiscountable: {L2})");
}

TEST(PriceListSwitchesTest, TakesDiscountsUnlessTheListIsSwitchedOff) {
    const PriceListSwitches switches({"L1"}, {"L2"});
    EXPECT_TRUE(switches.takesDiscounts(std::nullopt));
    EXPECT_TRUE(switches.takesDiscounts("L1"));  // earns no loyalty, still discountable
    EXPECT_TRUE(switches.takesDiscounts("L9"));
    EXPECT_FALSE(switches.takesDiscounts("L2"));
}

TEST(PriceListLimitWindowTest, ValueEqualityOverEveryField) {
    const PriceListLimitWindow window{"W1", "L1", 10, 3, 100, 200};
    auto other = window;
    EXPECT_EQ(other, window);
    EXPECT_EQ(other.hash(), window.hash());
    other.endsAt.reset();
    EXPECT_NE(other, window);
    other = window;
    other.variantId = 11;
    EXPECT_NE(other, window);
}

// The variant row takes part in equality and hash column by column.
TEST(VariantWithResolvedPriceTest, TheVariantRowAndTheListTakePartInEqualityAndHash) {
    catalogue::VariantWithResolvedPrice base;
    base.variant.id = 10;
    base.variant.productId = 1;
    base.variant.title = "Large";
    base.variant.unitPrice = 900;
    base.priceListId = "L1";
    const auto same = base;
    EXPECT_EQ(same, base);
    EXPECT_EQ(same.hash(), base.hash());
    const std::vector<std::pair<const char*, std::function<void(catalogue::VariantWithResolvedPrice&)>>> changes = {
        {"the variant's unit price only", [](auto& v) { v.variant.unitPrice = 1000; }},
        {"the variant's unit price left empty", [](auto& v) { v.variant.unitPrice.reset(); }},
        {"another variant", [](auto& v) { v.variant.id = 11; }},
        {"no list", [](auto& v) { v.priceListId.reset(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        auto changed = base;
        change(changed);
        EXPECT_NE(changed, base);
        EXPECT_NE(changed.hash(), base.hash());
    }
}

TEST(PricingCustomerTest, ACustomerWithNeitherIdIsTheEmptyOne) {
    EXPECT_EQ(catalogue::PricingCustomer{}, kEmptyPricingCustomer);
    EXPECT_NE((catalogue::PricingCustomer{std::nullopt, "c1"}), kEmptyPricingCustomer);
    EXPECT_NE((catalogue::PricingCustomer{"u1", std::nullopt}), (catalogue::PricingCustomer{std::nullopt, "u1"}));
}

}  // namespace
}  // namespace brelo::pricing_storage
