// The VAT number field's state holder over the registry's order store and a real database.
#include "app/features/ordering/presentation/vat/vat_bloc.h"
#include "app/features/ordering/test_support/lifecycle_till_fixture.h"

#include "testing/process_events_until.h"
#include "testing/write_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace brelo::ordering {
namespace {

using brelo::testing::processEventsUntil;

class VatBlocTest : public ordering::testing::LifecycleTillFixture {
protected:
    std::shared_ptr<VATBloc> makeVatBloc() {
        auto bloc = std::make_shared<VATBloc>(registry.get<OrderRepository>());
        subscription = bloc->listen([this](const VATState& state) { states.push_back(state); });
        VATBloc::Observer observer;
        observer.onError = [this](std::exception_ptr) { ++errors; };
        bloc->setObserver(observer);
        vatBlocs.push_back(bloc);
        return bloc;
    }
    void TearDown() override {
        for (auto& bloc : vatBlocs) bloc->close();
        LifecycleTillFixture::TearDown();
    }
    bool reached(VATStateKind kind) {
        return processEventsUntil([&] {
            return std::any_of(states.begin(), states.end(), [&](const VATState& s) { return s.kind == kind; });
        });
    }
    std::vector<VATStateKind> kinds() const {
        std::vector<VATStateKind> out;
        for (const auto& s : states) out.push_back(s.kind);
        return out;
    }

    std::vector<VATState> states;
    VATBloc::Subscription subscription;
    std::vector<std::shared_ptr<VATBloc>> vatBlocs;
    int errors = 0;
};

TEST_F(VatBlocTest, TypingThenClearingGivesTheNumberThenNone) {
    auto bloc = makeVatBloc();
    bloc->add(VatTextChanged{"MT1234"});
    bloc->add(VatTextChanged{""});
    ASSERT_TRUE(processEventsUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(states[0], (VATState{VATStateKind::valid, {"MT1234", std::nullopt, std::nullopt}}));
    EXPECT_TRUE(states[0].isVATAdded());
    EXPECT_EQ(states[1], (VATState{VATStateKind::valid, {std::nullopt, std::nullopt, std::nullopt}}));
    EXPECT_FALSE(states[1].isVATAdded());
}

TEST_F(VatBlocTest, InitialisingWithEmptyTextCountsAsAddedAndResetClearsEverything) {
    auto bloc = makeVatBloc();
    bloc->add(VatEventInitialize{""});
    ASSERT_TRUE(reached(VATStateKind::initial));
    EXPECT_EQ(states.back().model, (VatBlocModel{"", "", std::nullopt}));
    EXPECT_TRUE(states.back().isVATAdded());
    bloc->add(VatEventReset{});
    ASSERT_TRUE(reached(VATStateKind::empty));
    EXPECT_EQ(states.back().model, VatBlocModel{});
    EXPECT_FALSE(states.back().isVATAdded());
}

TEST_F(VatBlocTest, ASubmittedNumberIsStoredOnTheOrderOnlyWithAnOrderId) {
    storeOrder({.id = "o1"});
    auto bloc = makeVatBloc();
    bloc->add(VatSubmitted{"MT999", std::nullopt, std::nullopt});
    ASSERT_TRUE(reached(VATStateKind::submitSuccess));
    EXPECT_EQ(kinds(), (std::vector<VATStateKind>{VATStateKind::submitting, VATStateKind::submitSuccess}));
    EXPECT_EQ(states.back().model.submittedVATNumber, "MT999");
    EXPECT_FALSE(storedOrder("o1")->vatNumber);

    states.clear();
    bloc->add(VatSubmitted{"MT123", "o1", std::nullopt});
    ASSERT_TRUE(reached(VATStateKind::submitSuccess));
    EXPECT_EQ(storedOrder("o1")->vatNumber, "MT123");
    EXPECT_TRUE(states.back().isVATAdded());
}

// A write that fails leaves the order's row as it was; the state carries the failure's text and
// the numbers the field held.
TEST_F(VatBlocTest, AFailingWriteGivesTheErrorTextAndKeepsTheNumbers) {
    storeOrder({.id = "o1"});
    auto bloc = makeVatBloc();
    bloc->add(VatEventInitialize{"MT1"});
    bloc->add(VatTextChanged{"MT2"});
    ASSERT_TRUE(processEventsUntil([&] { return states.size() == 2; }));
    // The holder answers a submission with a state: a failure's text is thrown from here.
    std::optional<VATState> failed;
    const auto submit = [&] {
        const std::size_t seen = states.size();
        bloc->add(VatSubmitted{"MT2", "o1", std::nullopt});
        const auto ended = [&]() -> const VATState* {
            for (std::size_t i = seen; i < states.size(); ++i) {
                const auto kind = states[i].kind;
                if (kind == VATStateKind::submitFailure || kind == VATStateKind::submitSuccess) return &states[i];
            }
            return nullptr;
        };
        if (!processEventsUntil([&] { return ended() != nullptr; })) throw std::logic_error("the submission never ended");
        const VATState state = *ended();
        if (state.kind == VATStateKind::submitSuccess) return;
        if (!failed) failed = state;
        const auto& error = state.model.error;
        throw std::runtime_error(error && error->message ? *error->message : "a failure without a text");
    };
    brelo::testing::expectEachWriteFaultLeavesTheTables(
        *database, {.name = "a submitted number", .edit = submit, .writes = {"UPDATE ON orders"}});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->model.vatNumber, "MT2");
    EXPECT_EQ(failed->model.submittedVATNumber, "MT1");
    ASSERT_TRUE(failed->model.error && failed->model.error->message);
    EXPECT_NE(failed->model.error->message->find(brelo::testing::injectedFaultText("UPDATE ON orders")),
              std::string::npos);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(storedOrder("o1")->vatNumber, "MT2") << "stored once the write went through";
    // The holder takes the next event.
    bloc->add(VatTextChanged{"MT3"});
    ASSERT_TRUE(processEventsUntil([&] { return states.back().model.vatNumber == "MT3"; }));
}

TEST(VatBlocTextTest, StatesEventsAndModelsPrintTheirFields) {
    EXPECT_EQ((VATState{VATStateKind::submitSuccess, {"A", std::nullopt, std::nullopt}}).toString(),
              "VATState.submitSuccess(model: VatBlocModel(vatNumber: A, submittedVATNumber: null, error: null))");
    EXPECT_EQ(toString(VATEvent{VatSubmitted{"A", "o1", std::nullopt}}),
              "VATEvent.vatSubmitted(vatNumber: A, orderId: o1, customerId: null)");
    EXPECT_EQ(toString(VATEvent{VatEventReset{}}), "VATEvent.vatEventReset()");
}

}  // namespace
}  // namespace brelo::ordering
