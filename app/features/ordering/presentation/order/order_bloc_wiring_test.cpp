// The state machine the registry builds has a handler for every event of the sale: none is left
// to throw for want of a collaborator. Its collaborators and handler classes are required: a
// missing one is refused when the state machine is made.

#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/test_support/order_bloc_parts.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace brelo::ordering {
namespace {

class OrderBlocWiringTest : public testing::WholeTillFixture {
protected:
    // The events of the sale that could still be given a handler, by name.
    template <std::size_t... I>
    static std::vector<std::string> withoutHandler(OrderBloc& bloc, std::index_sequence<I...>) {
        std::vector<std::string> missing;
        (checkOne<std::variant_alternative_t<I, OrderEvent>>(bloc, missing), ...);
        return missing;
    }
    template <typename E>
    static void checkOne(OrderBloc& bloc, std::vector<std::string>& missing) {
        try {
            bloc.plug<E>([](const E&, OrderBloc::Emitter&) -> QCoro::Task<void> { co_return; });
            missing.emplace_back(factoryName(OrderEvent(E{})));
        } catch (const std::logic_error&) {
            // It has its handler.
        }
    }
};

TEST_F(OrderBlocWiringTest, EveryEventOfTheSaleHasAHandler) {
    auto bloc = makeBloc();
    const auto missing = withoutHandler(*bloc, std::make_index_sequence<std::variant_size_v<OrderEvent>>{});
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(OrderBlocWiringTest, AMissingCollaboratorOrHandlerClassIsRefusedByName) {
    using Parts = testing::OrderBlocParts;
    const std::vector<std::pair<std::string, std::function<void(Parts&)>>> cases = {
        {"orders", [](Parts& p) { p.collaborators.orders.reset(); }},
        {"invoices", [](Parts& p) { p.collaborators.invoices.reset(); }},
        {"discountGate", [](Parts& p) { p.collaborators.discountGate.reset(); }},
        {"payloads", [](Parts& p) { p.collaborators.payloads.reset(); }},
        {"reconciliation", [](Parts& p) { p.collaborators.reconciliation.reset(); }},
        {"toasts", [](Parts& p) { p.collaborators.toasts.reset(); }},
        {"log", [](Parts& p) { p.collaborators.log.reset(); }},
        {"lineAdditions", [](Parts& p) { p.handlers.lineAdditions.reset(); }},
        {"refunds", [](Parts& p) { p.handlers.refunds.reset(); }},
        {"customer", [](Parts& p) { p.handlers.customer.reset(); }},
    };
    for (const auto& [name, drop] : cases) {
        SCOPED_TRACE(name);
        Parts parts(registry);
        drop(parts);
        try {
            parts.make();
            ADD_FAILURE() << "made without " << name;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "OrderBloc needs " + name);
        }
    }
}

}  // namespace
}  // namespace brelo::ordering
