#include "brelo_ui/components/pin_keypad_keys.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

namespace brelo::ui {
namespace {

std::unique_ptr<QKeyEvent> pinKey(int key, const QString& text, std::uint64_t atMs,
                                  Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
    auto event = std::make_unique<QKeyEvent>(QEvent::KeyPress, key, mods, text, repeat);
    event->setTimestamp(atMs);
    return event;
}

std::unique_ptr<QKeyEvent> pinDigit(char digit, std::uint64_t atMs, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return pinKey(Qt::Key_0 + (digit - '0'), QString(QChar(digit)), atMs, mods);
}

// A pad in a window whose caller keeps the count, as every screen with a PIN does.
class PinPadKeys : public ::testing::Test {
protected:
    PinPadKeys() {
        pad.setParentItem(window.contentItem());
        keys.setPad(&pad);
        keys.setProperty("pinLength", 4);
        keys.setProperty("autoSubmit", true);
        QObject::connect(&keys, &PinKeypadKeys::digit, [this](const QString& d) {
            calls << d;
            keys.setProperty("enteredLength", keys.property("enteredLength").toInt() + 1);
        });
        QObject::connect(&keys, &PinKeypadKeys::backspace, [this] { calls << "backspace"; });
        QObject::connect(&keys, &PinKeypadKeys::submit, [this] { calls << "submit"; });
    }
    bool press(std::unique_ptr<QKeyEvent> event) { return keys.handleKeyEvent(*event); }

    QQuickWindow window;
    QQuickItem pad;
    PinKeypadKeys keys;
    QStringList calls;
};

struct PinTypingCase {
    const char* name;
    Qt::KeyboardModifiers mods;
    bool withText;  // some platforms send keypad digits without text
};
void PrintTo(const PinTypingCase& c, std::ostream* os) { *os << c.name; }

class PinPadTyping : public PinPadKeys, public ::testing::WithParamInterface<PinTypingCase> {};

TEST_P(PinPadTyping, FourDigitsGiveFourDigitsAndOneSubmit) {
    std::uint64_t at = 1000;
    for (const char d : {'2', '0', '2', '6'}) {
        EXPECT_TRUE(press(pinKey(Qt::Key_0 + (d - '0'), GetParam().withText ? QString(QChar(d)) : QString(), at,
                                 GetParam().mods)));
        at += 150;
    }
    EXPECT_EQ(calls, (QStringList{"2", "0", "2", "6", "submit"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, PinPadTyping,
                         ::testing::Values(PinTypingCase{"main_row", Qt::NoModifier, true},
                                           PinTypingCase{"keypad", Qt::KeypadModifier, true},
                                           PinTypingCase{"keypad_without_text", Qt::KeypadModifier, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PinPadKeys, HeldKeyGivesOneDigit) {
    EXPECT_TRUE(press(pinDigit('1', 1000)));
    EXPECT_FALSE(press(pinKey(Qt::Key_1, "1", 1500, Qt::NoModifier, true)));
    EXPECT_FALSE(press(pinKey(Qt::Key_1, "1", 1550, Qt::NoModifier, true)));
    EXPECT_EQ(calls, QStringList{"1"});
}

TEST_F(PinPadKeys, BusyPassesTheDigitButNeverSubmits) {
    keys.setProperty("isLoading", true);
    keys.setProperty("enteredLength", 3);
    EXPECT_TRUE(press(pinDigit('9', 1000)));
    EXPECT_TRUE(press(pinKey(Qt::Key_Return, "\r", 1200)));
    EXPECT_EQ(calls, QStringList{"9"});
}

TEST_F(PinPadKeys, DigitAfterACompletePinIsTakenAndDropped) {
    keys.setProperty("enteredLength", 4);
    EXPECT_TRUE(press(pinDigit('5', 1000)));
    keys.pressDigit(QStringLiteral("6"));  // the on-screen key as well
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PinPadKeys, KeysCloserThanTheIntervalCountOnce) {
    EXPECT_TRUE(press(pinDigit('1', 1000)));
    EXPECT_FALSE(press(pinDigit('2', 1020)));
    // A letter is not the pad's, but it still counts as the last key.
    EXPECT_FALSE(press(pinKey(Qt::Key_A, "a", 2000)));
    EXPECT_FALSE(press(pinDigit('3', 2010)));
    EXPECT_TRUE(press(pinDigit('4', 2040)));
    EXPECT_EQ(calls, (QStringList{"1", "4"}));
}

TEST_F(PinPadKeys, ShortcutsAndKeysWithoutTextPassUnrecorded) {
    EXPECT_FALSE(press(pinDigit('1', 1000, Qt::ControlModifier)));
    EXPECT_FALSE(press(pinKey(Qt::Key_Return, "\r", 1005, Qt::AltModifier)));
    EXPECT_FALSE(press(pinKey(Qt::Key_Shift, QString(), 1010)));
    EXPECT_FALSE(press(pinKey(Qt::Key_1, "!", 1200, Qt::ShiftModifier)));  // a sign, no digit
    // None of the passed-over keys above but "!" counted for the interval.
    EXPECT_TRUE(press(pinDigit('7', 1240)));
    EXPECT_EQ(calls, QStringList{"7"});
}

TEST_F(PinPadKeys, DeleteErasesAndShiftEnterSubmits) {
    EXPECT_TRUE(press(pinKey(Qt::Key_Delete, QStringLiteral("\x7f"), 1000)));
    EXPECT_TRUE(press(pinKey(Qt::Key_Backspace, QStringLiteral("\b"), 1100)));
    EXPECT_TRUE(press(pinKey(Qt::Key_Return, "\r", 1200, Qt::ShiftModifier)));
    EXPECT_TRUE(press(pinKey(Qt::Key_Enter, "\r", 1300, Qt::KeypadModifier)));
    EXPECT_EQ(calls, (QStringList{"backspace", "backspace", "submit", "submit"}));
}

TEST_F(PinPadKeys, AutoSubmitOffOnlyPassesDigits) {
    keys.setProperty("autoSubmit", false);
    for (int i = 0; i < 4; ++i) press(pinDigit('1', 1000 + 100 * i));
    EXPECT_EQ(calls, (QStringList{"1", "1", "1", "1"}));
}

TEST_F(PinPadKeys, ModalPageAboveMutesThePad) {
    QQuickItem page;
    page.setProperty("isPagedSheet", true);
    page.setParentItem(window.contentItem());
    EXPECT_FALSE(press(pinDigit('1', 1000)));

    page.setVisible(false);
    EXPECT_TRUE(press(pinDigit('2', 1100)));

    // The pad inside the topmost page takes keys; a page opened over that one mutes it again.
    page.setVisible(true);
    pad.setParentItem(&page);
    EXPECT_TRUE(press(pinDigit('3', 1200)));
    QQuickItem upper;
    upper.setProperty("isModalPage", true);
    upper.setParentItem(window.contentItem());
    EXPECT_FALSE(press(pinDigit('4', 1300)));
    // Lower in z than the pad's page: not above it.
    upper.setZ(-1);
    EXPECT_TRUE(press(pinDigit('5', 1400)));
    EXPECT_EQ(calls, (QStringList{"2", "3", "5"}));
}

TEST_F(PinPadKeys, HiddenOrDetachedPadTakesNothing) {
    pad.setVisible(false);
    EXPECT_FALSE(press(pinDigit('1', 1000)));
    pad.setVisible(true);
    pad.setParentItem(nullptr);
    EXPECT_FALSE(press(pinDigit('2', 1100)));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PinPadKeys, WindowKeysAreTakenBeforeTheFocusedItem) {
    auto digitEvent = pinDigit('8', 1000);
    EXPECT_TRUE(QCoreApplication::sendEvent(&window, digitEvent.get()));
    auto letter = pinKey(Qt::Key_B, "b", 2000);
    QCoreApplication::sendEvent(&window, letter.get());
    EXPECT_EQ(calls, QStringList{"8"});
}

}  // namespace
}  // namespace brelo::ui
