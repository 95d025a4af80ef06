#include "app/features/ordering/domain/line_additions/item_options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo::ordering {
namespace {

TEST(ItemOptionsRecords, JsonKeepsTheKeyOrderAndBareIdsAndReadsBack) {
    const ItemOptionsWithGroupModel typeOption{.id = CartItemId::intId(3),
                                               .value = "Large",
                                               .variantType = {.id = CartItemId::intId(1), .name = "Size"}};
    EXPECT_EQ(typeOption.toJson().dump(),
              R"({"id":3,"value":"Large","variant_type":{"id":1,"name":"Size"},"quantity":null})");
    const ItemOptionsWithGroupModel addonOption{.id = CartItemId::stringId("cheese"),
                                                .value = "Cheese",
                                                .variantType = {.id = CartItemId::stringId("g-1"), .name = "Extras"},
                                                .quantity = 2};
    EXPECT_EQ(addonOption.toJson().dump(),
              R"({"id":"cheese","value":"Cheese","variant_type":{"id":"g-1","name":"Extras"},"quantity":2})");
    for (const auto& model : {typeOption, addonOption}) {
        EXPECT_EQ(ItemOptionsWithGroupModel::fromJson(model.toJson()), model);
    }
}

TEST(ItemOptionsRecords, AnIntegerIdNeverEqualsItsTextAndBadJsonIsRefused) {
    EXPECT_NE(CartItemId::intId(3), CartItemId::stringId("3"));
    EXPECT_EQ(CartItemId::stringId("a"), CartItemId::stringId("a"));
    EXPECT_EQ(CartItemId::intId(3).hash(), CartItemId::intId(3).hash());
    EXPECT_EQ(CartItemId::intId(3).toString(), "CartItemId.intId(value: 3)");
    EXPECT_EQ(CartItemId::stringId("x").toString(), "CartItemId.stringId(value: x)");
    const nlohmann::ordered_json bad[] = {
        nlohmann::ordered_json::parse(R"({"id":1.5,"value":"v","variant_type":{"id":1,"name":"n"}})"),
        nlohmann::ordered_json::parse(R"({"id":1,"variant_type":{"id":1,"name":"n"}})"),
        nlohmann::ordered_json::parse(R"({"id":1,"value":"v","variant_type":{"id":1,"name":"n"},"quantity":"2"})"),
        nlohmann::ordered_json::parse(R"([1])"),
    };
    for (const auto& json : bad) EXPECT_THROW(ItemOptionsWithGroupModel::fromJson(json), std::invalid_argument) << json;
}

}  // namespace
}  // namespace brelo::ordering
