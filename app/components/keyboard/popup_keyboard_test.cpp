#include "app/components/keyboard/keyboard_bloc.h"
#include "app/components/keyboard/popup_keyboard.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

class PopupKeyboardTest : public ::testing::Test {
protected:
    PopupKeyboardTest() {
        service.attachKeyboardBloc(bloc);
        // A small screen: 500 wide, 800 high, no system inset.
        service.setScreen(500, 800, 0);
        subscription = bloc->listen([this](const KeyboardState& s) { states.push_back(s); });
    }
    PopupKeyboardRequest request(PopupKeyboardType type, const void* owner, int* closes) {
        PopupKeyboardRequest r;
        r.controller = &controller;
        r.type = type;
        r.owner = owner;
        r.onClose = [closes] { ++*closes; };
        return r;
    }

    std::shared_ptr<KeyboardBloc> bloc = std::make_shared<KeyboardBloc>();
    PopupKeyboard service;
    TextEditingController controller;
    std::vector<KeyboardState> states;
    KeyboardBloc::Subscription subscription;
    int firstField = 0, secondField = 0;
};

TEST_F(PopupKeyboardTest, ASecondOpeningReplacesThePanelAndOnlyItsOwnerClosesIt) {
    int firstCloses = 0, secondCloses = 0;
    service.open(request(PopupKeyboardType::numeric, &firstField, &firstCloses));
    EXPECT_EQ(service.panelType(), "numeric");
    service.open(request(PopupKeyboardType::alphanumeric, &secondField, &secondCloses));
    EXPECT_EQ(service.panelType(), "alphanumeric");
    EXPECT_EQ(service.panelSerial(), 2);
    // Open twice, never closed in between; the height is the alphanumeric drawer's.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[1].isOpened());
    EXPECT_DOUBLE_EQ(bloc->state().height(), service.drawerHeight(PopupKeyboardType::alphanumeric));
    EXPECT_DOUBLE_EQ(bloc->state().height(), 220 + 16 + 24);

    service.closeIfOwnedBy(&firstField);
    EXPECT_TRUE(service.panelShown());
    EXPECT_TRUE(bloc->state().isOpened());
    EXPECT_EQ(firstCloses, 0);

    service.closeIfOwnedBy(&secondField);
    EXPECT_FALSE(service.panelShown());
    EXPECT_TRUE(bloc->state().isClosed());
    EXPECT_EQ(secondCloses, 1);
    EXPECT_EQ(firstCloses, 0);
    // Closing again sends nothing and calls nobody.
    service.close();
    service.closeIfOwnedBy(&secondField);
    EXPECT_EQ(states.size(), 3u);
    EXPECT_EQ(secondCloses, 1);
}

TEST_F(PopupKeyboardTest, AKeyboardWithoutAnOwnerIsNotClosedByAField) {
    int closes = 0;
    service.open(request(PopupKeyboardType::alphanumeric, nullptr, &closes));
    service.closeIfOwnedBy(&firstField);
    service.closeIfOwnedBy(nullptr);
    EXPECT_TRUE(service.panelShown());
    service.close();
    EXPECT_EQ(closes, 1);
}

TEST_F(PopupKeyboardTest, TheNumericDrawerHeightOnSmallScreens) {
    struct Case {
        double width, height, inset, expected;
    };
    for (const Case& c : {Case{500, 800, 0, 250 + 16 + 24}, Case{500, 500, 0, 225 + 16 + 24},
                          Case{500, 800, 30, 250 + 16 + 30}, Case{500, 800, 10, 250 + 16 + 24}}) {
        service.setScreen(c.width, c.height, c.inset);
        int closes = 0;
        service.open(request(PopupKeyboardType::numeric, nullptr, &closes));
        EXPECT_DOUBLE_EQ(bloc->state().height(), c.expected) << c.height << " high, inset " << c.inset;
    }
}

TEST_F(PopupKeyboardTest, TheDrawersSubmitRunsTheOpenersActionOrClosesAndNumericIgnoresIt) {
    int closes = 0, submits = 0;
    auto r = request(PopupKeyboardType::alphanumeric, nullptr, &closes);
    r.actionLabel = QStringLiteral("Search");
    service.open(r);
    EXPECT_EQ(service.actionLabel(), "Search");
    service.panelSubmit();
    EXPECT_FALSE(service.panelShown());
    EXPECT_EQ(closes, 1);

    r.onSubmit = [&] { ++submits; };
    r.type = PopupKeyboardType::numeric;
    service.open(r);
    EXPECT_EQ(service.actionLabel(), "");
    service.panelSubmit();
    EXPECT_EQ(submits, 0);
    EXPECT_FALSE(service.panelShown());

    r.type = PopupKeyboardType::alphanumeric;
    service.open(r);
    service.panelSubmit();
    EXPECT_EQ(submits, 1);
    EXPECT_TRUE(service.panelShown());
}

TEST(KeyboardBlocTest, EveryEventPublishesAFreshStateWithItsText) {
    auto bloc = std::make_shared<KeyboardBloc>();
    EXPECT_EQ(bloc->state().toString(), "KeyboardState.closed(model: KeyboardStateModel(isOpened: false, height: 0))");
    int seen = 0;
    auto sub = bloc->listen([&](const KeyboardState&) { ++seen; });
    bloc->add(KeyboardClosed{});
    bloc->add(KeyboardOpened{265});
    bloc->add(KeyboardOpened{265});
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(bloc->state().toString(), "KeyboardState.opened(model: KeyboardStateModel(isOpened: true, height: 265))");
    EXPECT_EQ(KeyboardOpened{265}.toString(), "KeyboardEvent.open(height: 265)");
    EXPECT_EQ(KeyboardClosed{}.toString(), "KeyboardEvent.close()");
}

}  // namespace
}  // namespace brelo
