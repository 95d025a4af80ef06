// The cart's view filter: the first filter from the configured list and default, the
// cashier's later choices, and the configuration tokens the list is read from.

#include "app/features/ordering/presentation/cart_filter/cart_filter_cubit.h"
#include "app/features/unified_configuration/domain/unified_config_reader.h"
#include "app/features/unified_configuration/domain/unified_configuration_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
constexpr auto kAll = CartViewFilter::all;
constexpr auto kUnpaid = CartViewFilter::unpaidOnly;
constexpr auto kUnprocessed = CartViewFilter::unprocessedOnly;

TEST(CartFilterCubitTest, TheFirstFilterFollowsTheAllowedListThenThePreferredOne) {
    struct Case {
        const char* name;
        std::optional<std::vector<CartViewFilter>> allowed;
        CartViewFilter preferred;
        CartViewFilter first;
        bool selectable;
    };
    const std::vector<Case> cases = {
        {"nothing configured: every filter, the preferred one", std::nullopt, kUnprocessed, kUnprocessed, true},
        {"an empty list", std::vector<CartViewFilter>{}, kUnpaid, kAll, false},
        {"one filter, whatever is preferred", std::vector{kUnpaid}, kUnprocessed, kUnpaid, false},
        {"the preferred one is allowed", std::vector{kAll, kUnprocessed}, kUnprocessed, kUnprocessed, true},
        {"the preferred one is not allowed", std::vector{kUnprocessed, kUnpaid}, kAll, kUnprocessed, true},
    };
    for (const auto& c : cases) {
        const CartFilterCubit cubit(c.allowed, c.preferred);
        EXPECT_EQ(cubit.state(), c.first) << c.name;
        EXPECT_EQ(cubit.isSelectable(), c.selectable) << c.name;
    }
}

TEST(CartFilterCubitTest, TheCashierCanOnlyChooseAnAllowedFilter) {
    CartFilterCubit cubit(std::vector{kAll, kUnpaid}, kAll);
    std::vector<CartViewFilter> heard;
    auto subscription = cubit.listen([&](const CartViewFilter& filter) { heard.push_back(filter); });
    cubit.setFilter(kUnprocessed);
    EXPECT_EQ(cubit.state(), kAll) << "not allowed: ignored";
    cubit.setFilter(kAll);
    EXPECT_THAT(heard, IsEmpty()) << "the filter shown is not shown again";
    cubit.setFilter(kUnpaid);
    EXPECT_EQ(cubit.state(), kUnpaid);
    EXPECT_THAT(heard, ElementsAre(kUnpaid));
}

TEST(CartFilterCubitTest, AConfiguredListOfOnlyUnpaidBeatsTheConfiguredDefault) {
    auto configured = [](const char* document) {
        auto result = unified_config::readConfigurationDocument(unified_config::Json::parse(document));
        return CartFilterCubit::fromConfiguration(unified_config::UnifiedConfigReader(
            std::make_shared<const unified_config::UnifiedConfigurationModel>(std::move(result.model))));
    };
    const auto onlyUnpaid = configured(
        R"({"pos": {"register": {"order": {"items": {"filter": {"default": "unprocessed", "active_list": ["unpaid"]}}}}}})");
    EXPECT_EQ(onlyUnpaid.state(), kUnpaid);
    EXPECT_THAT(onlyUnpaid.allowedFilters(), ElementsAre(kUnpaid));

    const auto unknownTokensOnly = configured(
        R"({"pos": {"register": {"order": {"items": {"filter": {"default": "unpaid", "active_list": ["paid"]}}}}}})");
    EXPECT_EQ(unknownTokensOnly.state(), kAll) << "no token named a filter: an empty list";

    const auto defaultOnly = configured(R"({"pos": {"register": {"order": {"items": {"filter": {"default": " Unprocessed "}}}}}})");
    EXPECT_EQ(defaultOnly.state(), kUnprocessed);
    EXPECT_TRUE(defaultOnly.isSelectable());
}

}  // namespace
}  // namespace brelo::ordering
