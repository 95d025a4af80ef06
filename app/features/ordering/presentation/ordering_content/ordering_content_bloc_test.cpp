// The ordering screens' switches, the cart filter's configured start and the checkout actions
// the cart offers.

#include "app/features/ordering/presentation/cart_filter/cart_filter_cubit.h"
#include "app/features/ordering/presentation/ordering_content/checkout_actions_resolver.h"
#include "app/features/ordering/presentation/ordering_content/ordering_content_bloc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = OrderingContentStateKind;

struct ContentRecorder {
    explicit ContentRecorder(std::shared_ptr<OrderingContentBloc> holder)
        : bloc(std::move(holder)),
          subscription(bloc->listen([this](const OrderingContentState& s) { seen.push_back(s); })) {}
    std::shared_ptr<OrderingContentBloc> bloc;
    OrderingContentBloc::Subscription subscription;
    std::vector<OrderingContentState> seen;
};

TEST(OrderingContentBlocTest, ResetAfterDisablingTheBackButtonTurnsEverySwitchOn) {
    ContentRecorder r(std::make_shared<OrderingContentBloc>());
    EXPECT_TRUE(r.bloc->isBackButtonEnabled()) << "on before any event";
    r.bloc->add(ordering_content::SetBackButtonEnabled{false});
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0].kind, Kind::updating);
    EXPECT_TRUE(r.seen[0].model.backButtonEnabled) << "updating carries the model as it was";
    EXPECT_EQ(r.seen[1], (OrderingContentState{Kind::updated, {false, true, true, std::nullopt}}));
    r.bloc->add(ordering_content::ResetControls{});
    EXPECT_EQ(r.bloc->state(), (OrderingContentState{Kind::updated, {true, true, true, std::nullopt}}));
    r.bloc->close();
}

TEST(OrderingContentBlocTest, DisablingAllControlsAlsoDisablesTheBackButton) {
    auto bloc = std::make_shared<OrderingContentBloc>();
    bloc->add(ordering_content::SetAllControlsEnabled{false});
    EXPECT_FALSE(bloc->isBackButtonEnabled());
    EXPECT_FALSE(bloc->arePaymentMethodSelectorsEnabled());
    EXPECT_FALSE(bloc->state().model.paymentOptionsEnabled);
    bloc->add(ordering_content::Initialize{});
    EXPECT_EQ(bloc->state(), OrderingContentState{});
    bloc->close();
}

TEST(OrderingContentBlocTest, TextFormsNameTheCaseAndFields) {
    EXPECT_EQ(toString(OrderingContentEvent{ordering_content::SetBackButtonEnabled{false}}),
              "OrderingContentEvent.setBackButtonEnabled(enabled: false)");
    EXPECT_EQ(toString(OrderingContentEvent{ordering_content::ResetControls{}}), "OrderingContentEvent.resetControls()");
    EXPECT_EQ((OrderingContentState{Kind::updated, {}}).toString(),
              "OrderingContentState.updated(model: OrderingContentBlocModel(backButtonEnabled: true, "
              "paymentMethodSelectorsEnabled: true, paymentOptionsEnabled: true, error: null))");
}

TEST(OrderingContentCartFilterTest, ADefaultOutsideTheListStartsOnTheFirstAndCannotBeChosen) {
    CartFilterCubit cubit(std::vector{CartViewFilter::all, CartViewFilter::unprocessedOnly}, CartViewFilter::unpaidOnly);
    EXPECT_EQ(cubit.state(), CartViewFilter::all);
    cubit.setFilter(CartViewFilter::unpaidOnly);
    EXPECT_EQ(cubit.state(), CartViewFilter::all);
    CartFilterCubit fixed(std::vector{CartViewFilter::unpaidOnly}, CartViewFilter::all);
    EXPECT_EQ(fixed.state(), CartViewFilter::unpaidOnly);
    EXPECT_FALSE(fixed.isSelectable()) << "the filter chip is hidden";
}

TEST(CheckoutActionsResolverTest, ConfiguredListsResolveInOrderWithoutRepeatsOrUnknowns) {
    using unified_config::parseCheckoutActionEnum;
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> tokens;
        std::vector<CheckoutActionEnum> expected;
        bool giftReceipt;
    };
    const std::vector<Case> cases = {
        {"nothing configured", std::nullopt,
         {CheckoutActionEnum::preBill, CheckoutActionEnum::giftReceipt, CheckoutActionEnum::combinedPrint}, true},
        {"repeats and unknowns", std::vector<std::string>{"combined_print", "unknown", "pre_bill", "combined_print"},
         {CheckoutActionEnum::combinedPrint, CheckoutActionEnum::preBill}, false},
        {"an empty list", std::vector<std::string>{}, {}, false},
        {"gift receipt configured", std::vector<std::string>{"gift_receipt", "draft_invoice"},
         {CheckoutActionEnum::giftReceipt, CheckoutActionEnum::draftInvoice}, true},
    };
    for (const auto& c : cases) {
        std::optional<std::vector<CheckoutActionEnum>> configured;
        if (c.tokens) {
            configured.emplace();
            for (const auto& token : *c.tokens) configured->push_back(*parseCheckoutActionEnum(token));
        }
        EXPECT_EQ(CheckoutActionsResolver::resolveOrder(configured), c.expected) << c.name;
        EXPECT_EQ(CheckoutActionsResolver::isVisible(configured), c.giftReceipt) << c.name;
    }
}

}  // namespace
}  // namespace brelo::ordering
