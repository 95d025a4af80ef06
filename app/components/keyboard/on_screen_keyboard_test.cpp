#include "app/components/keyboard/on_screen_keyboard.h"
#include "app/components/keyboard/popup_window_editor.h"
#include "app/utils/log_sink.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace brelo {
namespace {

using namespace std::chrono_literals;
using OskTestAction = OnScreenKeyboardKeyAction;

struct KeyboardPressRecord {
    OnScreenKeyboardKey key;
    std::optional<QString> typed;
    bool shiftOn;
};

class OnScreenKeyboardTest : public ::testing::Test {
protected:
    std::unique_ptr<OnScreenKeyboardController> make(OnScreenKeyboardType type) {
        auto keyboard = std::make_unique<OnScreenKeyboardController>(type, clock);
        QObject::connect(keyboard.get(), &OnScreenKeyboardController::keyPressedNative,
                         [this](const OnScreenKeyboardKey& key, const std::optional<QString>& typed, bool shiftOn) {
                             presses.push_back({key, typed, shiftOn});
                         });
        return keyboard;
    }
    void tapShift(OnScreenKeyboardController& k) { k.press(OnScreenKeyboardKey::actionKey(OskTestAction::Shift)); }

    testing::FakeClock clock;
    std::vector<KeyboardPressRecord> presses;
};

TEST_F(OnScreenKeyboardTest, ShiftTapsWithinTheDoubleTapWindowLockAndSlowerOnesTurnItOff) {
    auto keyboard = make(OnScreenKeyboardType::Alphanumeric);
    tapShift(*keyboard);
    EXPECT_EQ(keyboard->shift(), OnScreenKeyboardController::Shift::oneShot);
    clock.advance(349ms);
    tapShift(*keyboard);
    EXPECT_EQ(keyboard->shift(), OnScreenKeyboardController::Shift::locked);
    // Locked stays through letters until the next tap.
    keyboard->press(OnScreenKeyboardKey::textKey("q"));
    EXPECT_EQ(presses.back().typed, QString("Q"));
    tapShift(*keyboard);
    EXPECT_EQ(keyboard->shift(), OnScreenKeyboardController::Shift::off);

    clock.advance(1s);
    tapShift(*keyboard);
    clock.advance(400ms);
    tapShift(*keyboard);
    EXPECT_EQ(keyboard->shift(), OnScreenKeyboardController::Shift::off);
    EXPECT_FALSE(presses.back().shiftOn);
}

TEST_F(OnScreenKeyboardTest, OneShotShiftCapitalisesOneLetterAndReportsShiftOffAfterIt) {
    auto keyboard = make(OnScreenKeyboardType::Alphanumeric);
    tapShift(*keyboard);
    EXPECT_TRUE(presses.back().shiftOn);
    keyboard->press(OnScreenKeyboardKey::textKey("q"));
    EXPECT_EQ(presses.back().typed, QString("Q"));
    EXPECT_FALSE(presses.back().shiftOn);
    keyboard->press(OnScreenKeyboardKey::textKey("q"));
    EXPECT_EQ(presses.back().typed, QString("q"));
}

TEST_F(OnScreenKeyboardTest, SwitchingTheLayerDropsShiftAndShowsTheSymbolRows) {
    auto keyboard = make(OnScreenKeyboardType::Alphanumeric);
    tapShift(*keyboard);
    keyboard->press(OnScreenKeyboardKey::actionKey(OskTestAction::SwitchLayer));
    EXPECT_EQ(keyboard->shift(), OnScreenKeyboardController::Shift::off);
    const auto rows = keyboard->currentRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0].text, QString("1"));
    EXPECT_EQ(rows[1][2].text, QString("€"));
    EXPECT_FALSE(presses.back().typed.has_value());
}

TEST_F(OnScreenKeyboardTest, RowWeightsFollowTheLayoutTables) {
    auto sum = [](const OnScreenKeyboardController& k, const OnScreenKeyboardRow& row) {
        int total = 0;
        for (const auto& key : row) total += k.flexFor(key);
        return total;
    };
    auto letters = make(OnScreenKeyboardType::Alphanumeric);
    std::vector<int> weights;
    for (const auto& row : letters->currentRows()) weights.push_back(sum(*letters, row));
    EXPECT_EQ(weights, (std::vector<int>{23, 20, 20, 20}));
    letters->press(OnScreenKeyboardKey::actionKey(OskTestAction::SwitchLayer));
    weights.clear();
    for (const auto& row : letters->currentRows()) weights.push_back(sum(*letters, row));
    EXPECT_EQ(weights, (std::vector<int>{23, 20, 20, 18, 20}));
    auto numeric = make(OnScreenKeyboardType::Numeric);
    const auto pad = numeric->currentRows();
    ASSERT_EQ(pad.size(), 4u);
    EXPECT_EQ(pad[3][1].text, QString("00"));
    EXPECT_TRUE(pad[3][3].isAction(OskTestAction::Dismiss));
}

TEST_F(OnScreenKeyboardTest, WithoutADismissActionTheHideKeyIsAnInertGap) {
    int dismissed = 0;
    for (auto type : {OnScreenKeyboardType::Alphanumeric, OnScreenKeyboardType::Numeric}) {
        auto keyboard = make(type);
        QObject::connect(keyboard.get(), &OnScreenKeyboardController::dismissRequested, [&] { ++dismissed; });
        const auto rows = keyboard->currentRows();
        const int row = type == OnScreenKeyboardType::Numeric ? 3 : 3;
        const int column = type == OnScreenKeyboardType::Numeric ? 3 : 0;
        EXPECT_TRUE(keyboard->isInert(rows[row][column]));
        presses.clear();
        keyboard->pressAt(row, column);
        EXPECT_TRUE(presses.empty());

        keyboard->setHasDismiss(true);
        EXPECT_FALSE(keyboard->isInert(keyboard->currentRows()[row][column]));
        keyboard->pressAt(row, column);
        EXPECT_EQ(presses.size(), 1u);
    }
    EXPECT_EQ(dismissed, 2);
}

TEST_F(OnScreenKeyboardTest, ReturnSubmitsOnlyWhenTheKeyboardHasASubmitAction) {
    auto keyboard = make(OnScreenKeyboardType::Alphanumeric);
    int submits = 0;
    QObject::connect(keyboard.get(), &OnScreenKeyboardController::submitRequested, [&] { ++submits; });
    keyboard->press(OnScreenKeyboardKey::actionKey(OskTestAction::Return));
    EXPECT_EQ(submits, 0);
    keyboard->setHasSubmit(true);
    keyboard->press(OnScreenKeyboardKey::actionKey(OskTestAction::Return));
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(presses.back().typed.has_value());
}

// Presses made by a held Backspace, by the time (ms after the long press) they came.
std::vector<std::pair<int, OskTestAction>> holdBackspace(testing::FakeClock& clock, OnScreenKeyboardController& keyboard,
                                                  std::vector<KeyboardPressRecord>& presses, int forMs) {
    presses.clear();
    std::vector<std::pair<int, OskTestAction>> seen;
    keyboard.startBackspaceRepeat();
    for (int ms = 1; ms <= forMs; ++ms) {
        clock.advance(1ms);
        while (seen.size() < presses.size()) seen.push_back({ms, *presses[seen.size()].key.action});
    }
    keyboard.stopBackspaceRepeat();
    return seen;
}

TEST_F(OnScreenKeyboardTest, HeldBackspaceSpeedsUpThenDeletesWordsOnlyOnTheLetterKeyboard) {
    auto letters = make(OnScreenKeyboardType::Alphanumeric);
    const auto seen = holdBackspace(clock, *letters, presses, 2200);
    ASSERT_GE(seen.size(), 13u);
    std::vector<int> times;
    for (std::size_t i = 0; i < 13; ++i) times.push_back(seen[i].first);
    // 280, then 148, 136, ..., 64 apart, then 55 apart; from the 11th on, words 180 apart.
    EXPECT_EQ(times, (std::vector<int>{280, 428, 564, 688, 800, 900, 988, 1064, 1128, 1183, 1238, 1418, 1598}));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].second, i < 10 ? OskTestAction::Backspace : OskTestAction::WordBackspace) << "repeat " << i + 1;
    }

    auto pad = make(OnScreenKeyboardType::Numeric);
    const auto padSeen = holdBackspace(clock, *pad, presses, 2000);
    ASSERT_GT(padSeen.size(), 20u);
    for (const auto& [ms, action] : padSeen) EXPECT_EQ(action, OskTestAction::Backspace);
    EXPECT_EQ(padSeen[12].first - padSeen[11].first, 55);
}

TEST_F(OnScreenKeyboardTest, TheRepeatStopsWhenReleasedOrWhenTheKeyboardIsNoLongerShown) {
    auto keyboard = make(OnScreenKeyboardType::Alphanumeric);
    keyboard->startBackspaceRepeat();
    clock.advance(300ms);
    EXPECT_EQ(presses.size(), 1u);
    keyboard->stopBackspaceRepeat();
    clock.advance(2s);
    EXPECT_EQ(presses.size(), 1u);

    keyboard->startBackspaceRepeat();
    keyboard->setShown(false);
    clock.advance(2s);
    EXPECT_EQ(presses.size(), 1u);
    keyboard.reset();
    clock.advance(2s);
}

// ---- the popup windows' editing --------------------------------------------------------

class PopupWindowEditorTest : public ::testing::Test {
protected:
    PopupWindowEditorTest() {
        editor.setController(&controller);
        editor.setLog(&log);
        QObject::connect(&editor, &PopupWindowEditor::changed, [this](const QString& t) { changes.push_back(t); });
    }
    void press(const OnScreenKeyboardKey& key, std::optional<QString> typed = std::nullopt) {
        if (!typed && key.keyType == OnScreenKeyboardKeyType::String) typed = key.text;
        editor.applyKey(key, typed);
    }
    TextEditingController controller;
    PopupWindowEditor editor;
    MemoryLogSink log;
    std::vector<QString> changes;
};

TEST_F(PopupWindowEditorTest, NumericBackspaceAtTheStartChangesNothingAndReportsNothing) {
    editor.setNumeric(true);
    controller.setValue(TextEditingValue::withCaret("12", 0));
    press(OnScreenKeyboardKey::actionKey(OskTestAction::Backspace));
    EXPECT_EQ(controller.text(), "12");
    EXPECT_TRUE(changes.empty());
    // The word form deletes single characters on the pad.
    controller.setValue(TextEditingValue::withCaret("12 34", 5));
    press(OnScreenKeyboardKey::actionKey(OskTestAction::WordBackspace));
    EXPECT_EQ(controller.text(), "12 3");
    EXPECT_EQ(changes, std::vector<QString>{"12 3"});
}

TEST_F(PopupWindowEditorTest, ReturnNeverInsertsALineBreak) {
    controller.setValue(TextEditingValue::withCaret("note", 4));
    const auto ret = OnScreenKeyboardKey::actionKey(OskTestAction::Return);
    EXPECT_EQ(ret.text, QString("\n"));
    press(ret);
    editor.setNumeric(true);
    press(ret);
    EXPECT_EQ(controller.text(), "note");
    EXPECT_TRUE(changes.empty());
}

TEST_F(PopupWindowEditorTest, ATypedCharacterReplacesTheSelection) {
    controller.setValue({"hello world", 0, 5});
    press(OnScreenKeyboardKey::textKey("j"), QString("J"));
    EXPECT_EQ(controller.text(), "J world");
    EXPECT_EQ(controller.selectionStart(), 1);
    EXPECT_EQ(controller.selectionEnd(), 1);
    press(OnScreenKeyboardKey::actionKey(OskTestAction::Space));
    EXPECT_EQ(controller.text(), "J  world");
    controller.setValue(TextEditingValue::withCaret("J  world", 8));
    press(OnScreenKeyboardKey::actionKey(OskTestAction::WordBackspace));
    EXPECT_EQ(controller.text(), "J  ");
}

TEST_F(PopupWindowEditorTest, KeysGoThroughTheFormattersWithThePreviousValueAsTheOldOne) {
    editor.setNumeric(true);
    editor.setFormatters({digitsOnlyFormatter(), std::make_shared<MaxAbsoluteValueInputFormatter>(20)});
    controller.setValue(TextEditingValue::withCaret("2", 1));
    press(OnScreenKeyboardKey::textKey("1"));
    EXPECT_EQ(controller.text(), "2");
    press(OnScreenKeyboardKey::textKey("-"));
    EXPECT_EQ(controller.text(), "2");
    press(OnScreenKeyboardKey::textKey("0"));
    EXPECT_EQ(controller.text(), "20");
}

TEST_F(PopupWindowEditorTest, AGoneControllerOrAHiddenWindowIgnoresKeys) {
    editor.setShown(false);
    press(OnScreenKeyboardKey::textKey("1"));
    EXPECT_EQ(controller.text(), "");
    editor.setShown(true);
    {
        auto* gone = new TextEditingController("x");
        editor.setController(gone);
        delete gone;
    }
    press(OnScreenKeyboardKey::textKey("1"));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(log.count("Ignoring error on disposed AlphaNumericPopupWindow controller: "), 1);
}

}  // namespace
}  // namespace brelo
