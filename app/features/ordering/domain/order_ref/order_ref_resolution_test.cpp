#include "app/features/ordering/domain/order_ref/order_ref_resolution.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace brelo::ordering {
namespace {

TEST(OrderRefResolutionValues, CasesCompareByTheirFields) {
    EXPECT_EQ(OrderRefResolution::notFound(), OrderRefResolution::notFound());
    EXPECT_NE(OrderRefResolution::paid("17"), OrderRefResolution::paid());
    EXPECT_NE(OrderRefResolution::paid("17"), OrderRefResolution::closed("17"));
    EXPECT_NE(OrderRefResolution::cartHasLines("o-1", true, "12"), OrderRefResolution::cartHasLines("o-1", false, "12"));
    const std::unordered_set<OrderRefResolution> seen{OrderRefResolution::notFound(), OrderRefResolution::notFound(),
                                                      OrderRefResolution::paid("17"), OrderRefResolution::paid()};
    EXPECT_EQ(seen.size(), 3U);
}

TEST(OrderRefResolutionValues, TextNamesTheCaseAndItsFields) {
    EXPECT_EQ(OrderRefResolution::cartHasLines("o-1", true, "12").toString(),
              "OrderRefResolution.cartHasLines(orderId: o-1, currentIsHeld: true, orderNo: 12, tableId: null)");
    EXPECT_EQ(OrderRefResolution::paid().toString(), "OrderRefResolution.paid(orderNo: null)");
    EXPECT_EQ(OrderRefResolution::parkedSaleNotPermitted().toString(), "OrderRefResolution.parkedSaleNotPermitted()");
    EXPECT_EQ(toString(OrderRefChoice::merge), "OrderRefChoice.merge");
    EXPECT_EQ(toString(AddMenuItemChoice::assignTable), "AddMenuItemChoice.assignTable");
}

TEST(OrderRefResolutionValues, HandlersGetTheMatchingCaseOrTheFallback) {
    const auto open = OrderRefResolution::open("o-9");
    const std::string picked = open.maybeWhen<std::string>([] { return std::string("else"); },
                                                           [](const std::string& id) { return "open " + id; });
    EXPECT_EQ(picked, "open o-9");
    EXPECT_EQ(OrderRefResolution::deleted("3").maybeWhen<std::string>([] { return std::string("else"); },
                                                                      [](const std::string& id) { return id; }),
              "else");
    const auto number = [](const std::optional<std::string>& no) { return no.value_or("-"); };
    const auto none = [] { return std::string("none"); };
    const std::string closedNo = OrderRefResolution::closed("8").when<std::string>(
        none, [](const std::string& id, bool, const std::optional<std::string>&, const std::optional<std::string>&) { return id; },
        number, [](const std::optional<std::string>&) { return std::string("deleted"); }, none,
        [](const std::string& id) { return id; }, [](const std::optional<std::string>&) { return std::string("paid"); }, none);
    EXPECT_EQ(closedNo, "8");
}

}  // namespace
}  // namespace brelo::ordering
