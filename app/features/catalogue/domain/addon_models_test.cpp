#include "app/features/catalogue/domain/addon_models.h"
#include "app/features/catalogue/domain/addon_quantity.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::catalogue {
namespace {

using Json = nlohmann::ordered_json;

// The quantity settings the rules tell apart.
struct AddonQuantityFixture {
    AddonGroupItemModel fixed{.id = "fixed", .isQuantityEditable = false};
    AddonGroupItemModel open{.id = "open", .isQuantityEditable = true};
    AddonGroupItemModel upToFour{.id = "up-to-4", .isQuantityEditable = true, .maxQuantity = 4};
    AddonGroupItemModel upToFourFromOne{
        .id = "up-to-4-from-1", .isQuantityEditable = true, .maxQuantity = 4, .isDefaultedToItemQuantity = false};
    AddonGroupItemModel maxZero{.id = "max-0", .isQuantityEditable = true, .maxQuantity = 0};
    AddonGroupItemModel maxNegative{.id = "max-neg", .isQuantityEditable = true, .maxQuantity = -3};
};

TEST(AddonQuantityTest, ClampBoundsOnlyAnAddonWithItsOwnQuantity) {
    const AddonQuantityFixture f;
    struct Case {
        const AddonGroupItemModel& addon;
        std::int64_t quantity;
        std::int64_t expected;
    };
    const std::vector<Case> cases{
        {f.fixed, 0, 0},          {f.fixed, -2, -2},        {f.fixed, 9, 9},       {f.open, 0, 1},
        {f.open, -2, 1},          {f.open, 40, 40},         {f.upToFour, 9, 4},    {f.upToFour, 4, 4},
        {f.upToFour, 3, 3},       {f.upToFour, 0, 1},       {f.maxZero, 9, 9},     {f.maxZero, -1, -1},
        {f.maxNegative, 9, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clampQuantity(c.addon, c.quantity), c.expected) << *c.addon.id << " clamp " << c.quantity;
    }
}

TEST(AddonQuantityTest, OwnQuantityNeedsEditableAndAMaximumOfAtLeastOne) {
    const AddonQuantityFixture f;
    EXPECT_FALSE(hasOwnQuantity(f.fixed));
    EXPECT_TRUE(hasOwnQuantity(f.open));
    EXPECT_TRUE(hasOwnQuantity(f.upToFour));
    EXPECT_TRUE(hasOwnQuantity(AddonGroupItemModel{.isQuantityEditable = true, .maxQuantity = 1}));
    EXPECT_FALSE(hasOwnQuantity(f.maxZero));
    EXPECT_FALSE(hasOwnQuantity(f.maxNegative));
    EXPECT_FALSE(hasOwnQuantity(AddonGroupItemModel{.isQuantityEditable = false, .maxQuantity = 4}));
}

TEST(AddonQuantityTest, StartAndRowQuantities) {
    const AddonQuantityFixture f;
    struct Case {
        const AddonGroupItemModel& addon;
        std::optional<std::int64_t> chosen;  // none: the start quantity is asked
        std::int64_t itemQuantity;
        std::int64_t start;
        std::int64_t row;
    };
    const std::vector<Case> cases{
        // Without an own quantity every row follows the item, whatever was chosen.
        {f.fixed, 5, 3, 3, 3},
        {f.fixed, std::nullopt, 3, 3, 3},
        {f.maxZero, 3, 2, 2, 2},
        {f.maxNegative, 3, 2, 2, 2},
        // Editable without a maximum.
        {f.open, std::nullopt, 7, 7, 7},
        {f.open, 40, 2, 2, 40},
        {f.open, -2, 2, 2, 1},
        {f.open, std::nullopt, 0, 1, 1},
        // Editable up to 4, starting at the item quantity or at 1.
        {f.upToFour, std::nullopt, 6, 4, 4},
        {f.upToFourFromOne, std::nullopt, 6, 1, 1},
        {f.upToFour, std::nullopt, 2, 2, 2},
        {f.upToFourFromOne, std::nullopt, 2, 1, 1},
        {f.upToFour, 3, 2, 2, 3},
        {f.upToFourFromOne, 3, 2, 1, 3},
        {f.upToFour, 9, 2, 2, 4},
    };
    for (const auto& c : cases) {
        const std::string what = *c.addon.id + " chosen " + (c.chosen ? std::to_string(*c.chosen) : "none") +
                                 " item " + std::to_string(c.itemQuantity);
        EXPECT_EQ(startQuantity(c.addon, c.itemQuantity), c.start) << what;
        EXPECT_EQ(rowQuantity(c.addon, c.chosen, c.itemQuantity), c.row) << what;
    }
}

// 2023-11-14T22:13:20Z plus 123 µs, and the same instant on a whole millisecond.
constexpr std::int64_t kAddonCreatedMicros = 1'700'000'000'000'123;
constexpr std::int64_t kAddonUpdatedMicros = 1'700'000'000'456'000;

AddonGroupItemModel fullAddonModel() {
    return {.id = "01HADDON0000000000000000A1",
            .name = "Extra cheese",
            .currency = CurrencyEnum::euro,
            .addonGroupId = "01HGROUP0000000000000000G1",
            .addonGroupName = "Toppings",
            .addonGroupType = AddonGroupTypeEnum::multiple,
            .addonGroupMin = 1,
            .addonGroupMax = 3,
            .addonGroupIsGroupedOnTicket = true,
            .price = 150,
            .vatId = 2,
            .isQuantityEditable = true,
            .maxQuantity = 4,
            .isDefaultedToItemQuantity = false,
            .servingMultiplier = 2,
            .isScaledByServing = true,
            .createdAt = kAddonCreatedMicros,
            .updatedAt = kAddonUpdatedMicros};
}

TEST(AddonGroupItemModelTest, JsonHasEveryKeyInOrderWithItsForm) {
    EXPECT_EQ(fullAddonModel().toJson().dump(),
              R"({"id":"01HADDON0000000000000000A1","name":"Extra cheese","currency":"EUR",)"
              R"("addon_group_id":"01HGROUP0000000000000000G1","addon_group_name":"Toppings",)"
              R"("addon_group_type":"multiple","addon_group_min":1,"addon_group_max":3,)"
              R"("addon_group_is_grouped_on_ticket":true,"price":150,"vat_id":2,"is_quantity_editable":true,)"
              R"("max_quantity":4,"is_defaulted_to_item_quantity":false,"serving_multiplier":2,)"
              R"("is_scaled_by_serving":true,"created_at":"2023-11-14T22:13:20.000123Z",)"
              R"("updated_at":"2023-11-14T22:13:20.456Z"})");
    EXPECT_EQ(AddonGroupItemModel{.name = "Ketchup"}.toJson().dump(),
              R"({"id":null,"name":"Ketchup","currency":null,"addon_group_id":null,"addon_group_name":null,)"
              R"("addon_group_type":null,"addon_group_min":null,"addon_group_max":null,)"
              R"("addon_group_is_grouped_on_ticket":false,"price":null,"vat_id":null,"is_quantity_editable":false,)"
              R"("max_quantity":null,"is_defaulted_to_item_quantity":true,"serving_multiplier":null,)"
              R"("is_scaled_by_serving":false,"created_at":null,"updated_at":null})");
}

TEST(AddonGroupItemModelTest, JsonReadsBackToAnEqualModel) {
    for (const auto& model : {fullAddonModel(), AddonGroupItemModel{}, AddonGroupItemModel{.id = "x", .name = "y"}}) {
        const auto back = AddonGroupItemModel::fromJson(Json::parse(model.toJson().dump()));
        EXPECT_EQ(back, model) << back.toString();
        EXPECT_EQ(back.hash(), model.hash());
    }
}

TEST(AddonGroupItemModelTest, AbsentOrNullKeysReadAsTheDefaults) {
    const auto bare = AddonGroupItemModel::fromJson(Json::parse(R"({"id":"a","price":250.9})"));
    EXPECT_TRUE(bare.isDefaultedToItemQuantity);
    EXPECT_FALSE(bare.isQuantityEditable);
    EXPECT_FALSE(bare.isScaledByServing);
    EXPECT_FALSE(bare.addonGroupIsGroupedOnTicket);
    EXPECT_EQ(bare.price, 250);
    EXPECT_EQ(bare, (AddonGroupItemModel{.id = "a", .price = 250}));

    Json nulls = fullAddonModel().toJson();
    for (auto& [key, value] : nulls.items()) value = nullptr;
    EXPECT_EQ(AddonGroupItemModel::fromJson(nulls), AddonGroupItemModel{});

    const auto off = AddonGroupItemModel::fromJson(Json::parse(R"({"is_defaulted_to_item_quantity":false})"));
    EXPECT_FALSE(off.isDefaultedToItemQuantity);
}

TEST(AddonGroupItemModelTest, JsonOfTheWrongKindOrAnUnknownCodeFailsTheRead) {
    for (const char* text : {
             R"({"id":7})",
             R"({"price":"250"})",
             R"({"is_quantity_editable":"true"})",
             R"({"is_defaulted_to_item_quantity":1})",
             R"({"name":false})",
             R"({"currency":"eur"})",
             R"({"currency":"USD"})",
             R"({"addon_group_type":"Single"})",
             R"({"addon_group_type":""})",
             R"({"created_at":"yesterday"})",
             R"([])",
         }) {
        EXPECT_THROW(AddonGroupItemModel::fromJson(Json::parse(text)), std::invalid_argument) << text;
    }
}

TEST(AddonGroupItemModelTest, EqualityAndHashCoverEveryField) {
    const AddonGroupItemModel base = fullAddonModel();
    const std::vector<std::function<void(AddonGroupItemModel&)>> changes{
        [](auto& m) { m.id = "other"; },
        [](auto& m) { m.name.reset(); },
        [](auto& m) { m.currency.reset(); },
        [](auto& m) { m.addonGroupId = "other"; },
        [](auto& m) { m.addonGroupName = "other"; },
        [](auto& m) { m.addonGroupType = AddonGroupTypeEnum::single; },
        [](auto& m) { m.addonGroupMin = 0; },
        [](auto& m) { m.addonGroupMax.reset(); },
        [](auto& m) { m.addonGroupIsGroupedOnTicket = false; },
        [](auto& m) { m.price = 151; },
        [](auto& m) { m.vatId = 3; },
        [](auto& m) { m.isQuantityEditable = false; },
        [](auto& m) { m.maxQuantity = 5; },
        [](auto& m) { m.isDefaultedToItemQuantity = true; },
        [](auto& m) { m.servingMultiplier.reset(); },
        [](auto& m) { m.isScaledByServing = false; },
        [](auto& m) { m.createdAt = 0; },
        [](auto& m) { m.updatedAt.reset(); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        AddonGroupItemModel changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
        EXPECT_NE(changed.hash(), base.hash()) << "change " << i;
        EXPECT_NE(changed.toString(), base.toString()) << "change " << i;
    }
}

TEST(AddonGroupItemModelTest, TextFormListsEveryFieldInOrder) {
    const AddonGroupItemModel ketchup{.name = "Ketchup", .addonGroupType = AddonGroupTypeEnum::single};
    EXPECT_EQ(ketchup.toString(),
              "AddonGroupItemModel(id: null, name: Ketchup, currency: null, addonGroupId: null, addonGroupName: null, "
              "addonGroupType: AddonGroupTypeEnum.single, addonGroupMin: null, addonGroupMax: null, "
              "addonGroupIsGroupedOnTicket: false, price: null, vatId: null, isQuantityEditable: false, "
              "maxQuantity: null, isDefaultedToItemQuantity: true, servingMultiplier: null, isScaledByServing: false, "
              "createdAt: null, updatedAt: null)");
}

}  // namespace
}  // namespace brelo::catalogue
