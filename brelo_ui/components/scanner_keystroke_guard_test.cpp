#include "brelo_ui/components/barcode_keyboard_listener.h"
#include "brelo_ui/components/scanner_keystroke_guard.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>

#include <gtest/gtest.h>

namespace brelo::ui {
namespace {

// Key events cannot be copied: each is made on the heap.
std::unique_ptr<QKeyEvent> scanKey(int key, const QString& text, std::uint64_t atMs,
                                   Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
    auto event = std::make_unique<QKeyEvent>(QEvent::KeyPress, key, mods, text, repeat);
    event->setTimestamp(atMs);
    return event;
}

std::unique_ptr<QKeyEvent> digitKey(char digit, std::uint64_t atMs) {
    return scanKey(Qt::Key_0 + (digit - '0'), QString(QChar(digit)), atMs);
}

std::unique_ptr<QKeyEvent> enterKey(std::uint64_t atMs) { return scanKey(Qt::Key_Return, QStringLiteral("\r"), atMs); }

// A release timer driven by the test's own clock.
class ManualReleaseTimer final : public GuardReleaseTimer {
public:
    void start(int milliseconds, std::function<void()> onTimeout) override {
        dueAt = now + milliseconds;
        callback = std::move(onTimeout);
    }
    void cancel() override { callback = nullptr; }
    std::uint64_t now = 0;
    std::uint64_t dueAt = 0;
    std::function<void()> callback;
};

// A number field behind the guard: keys the guard lets through are applied as the field
// would (digits typed, Backspace, Ctrl+V pasting "99").
class GuardedField : public ::testing::Test {
protected:
    GuardedField() {
        auto timer = std::make_unique<ManualReleaseTimer>();
        clock = timer.get();
        guard = std::make_unique<ScannerKeystrokeGuard>(
            ScannerKeystrokeGuard::Host{
                [this] { return field; },
                [this](const QString& c) { show(*CaretTextEditor::insert(field, c)); },
                [this](const TextEditingValue& v) {
                    show(v);
                    ++restores;
                },
                [this] { ++blockedScans; }},
            ScannerKeystrokeGuard::Settings{}, std::move(timer));
    }

    // Lets the test's time run to `atMs`, firing the release timer when it is due.
    void advanceTo(std::uint64_t atMs) {
        if (clock->callback && clock->dueAt <= atMs) {
            clock->now = clock->dueAt;
            auto f = std::exchange(clock->callback, nullptr);
            f();
        }
        clock->now = atMs;
    }

    void show(const TextEditingValue& value) {
        field = value;
        shown << value.text;
    }

    // Answers whether the guard handled the key.
    bool press(const QKeyEvent& event) {
        advanceTo(event.timestamp());
        const bool handled = guard->handleKeyEvent(event);
        if (handled) return true;
        if (event.modifiers() & Qt::ControlModifier && event.key() == Qt::Key_V) {
            show(*CaretTextEditor::insert(field, QStringLiteral("99")));
        } else if (event.key() == Qt::Key_Backspace) {
            if (auto v = CaretTextEditor::backspace(field)) show(*v);
        } else if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9) {
            show(*CaretTextEditor::insert(field, event.text()));
        }
        return false;
    }

    TextEditingValue field{QStringLiteral("7"), 1, 1};
    QStringList shown;  // every text the field took, in order
    ManualReleaseTimer* clock = nullptr;
    std::unique_ptr<ScannerKeystrokeGuard> guard;
    int blockedScans = 0;
    int restores = 0;
};

TEST_F(GuardedField, ScanBurstNeverReachesTheFieldAndAListenerStillGetsTheCode) {
    BarcodeKeyboardListener listener;
    QStringList codes;
    QObject::connect(&listener, &BarcodeKeyboardListener::barcodeScanned, [&](const QString& c) { codes << c; });
    QWindow window;

    const QString code = QStringLiteral("4006381333931");
    int handled = 0;
    std::uint64_t at = 1000;
    auto deliver = [&](std::unique_ptr<QKeyEvent> event) {
        QCoreApplication::sendEvent(&window, event.get());  // the window-wide listener sees it
        handled += press(*event) ? 1 : 0;
    };
    for (const QChar c : code) {
        deliver(digitKey(static_cast<char>(c.unicode()), at));
        at += 5;
    }
    deliver(enterKey(at));
    advanceTo(at + 1000);
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(field.text, "7");
    EXPECT_EQ(blockedScans, 1);
    EXPECT_EQ(handled, 14);
    EXPECT_EQ(codes, QStringList{code});
}

TEST_F(GuardedField, TypedDigitsShow30MsAfterTheirKey) {
    EXPECT_TRUE(press(*digitKey('4', 1000)));
    advanceTo(1029);
    EXPECT_EQ(field.text, "7");
    advanceTo(1030);
    EXPECT_EQ(field.text, "74");
    EXPECT_TRUE(press(*digitKey('2', 1200)));
    advanceTo(1229);
    EXPECT_EQ(field.text, "74");
    advanceTo(1230);
    EXPECT_EQ(field.text, "742");
    EXPECT_EQ(blockedScans, 0);
}

TEST_F(GuardedField, TwoQuickDigitsShowTogether30MsAfterTheSecond) {
    press(*digitKey('1', 1000));
    press(*digitKey('2', 1020));
    advanceTo(1049);
    EXPECT_EQ(field.text, "7");
    advanceTo(1050);
    EXPECT_EQ(field.text, "712");
    EXPECT_EQ(blockedScans, 0);
}

TEST_F(GuardedField, BackspaceRightAfterADigitRemovesItOnceTyped) {
    EXPECT_TRUE(press(*digitKey('3', 1000)));
    EXPECT_FALSE(press(*scanKey(Qt::Key_Backspace, QStringLiteral("\b"), 1002)));
    EXPECT_EQ(shown, (QStringList{"73", "7"}));
    EXPECT_EQ(field.start(), 1);
    EXPECT_FALSE(clock->callback);
}

TEST_F(GuardedField, PasteShortcutPassesAfterTheHeldDigit) {
    press(*digitKey('1', 1000));
    EXPECT_FALSE(press(*scanKey(Qt::Key_V, QStringLiteral("\x16"), 1005, Qt::ControlModifier)));
    EXPECT_EQ(field.text, "7199");
    // A printable key with a shortcut modifier passes too.
    EXPECT_FALSE(press(*scanKey(Qt::Key_1, QStringLiteral("1"), 2000, Qt::AltModifier)));
}

TEST_F(GuardedField, SlowedBurstIsTakenBackFromTheField) {
    press(*digitKey('1', 1000));
    press(*digitKey('2', 1025));
    advanceTo(1055);  // the timer ran out: "12" was typed
    EXPECT_EQ(field.text, "712");
    EXPECT_TRUE(press(*digitKey('3', 1055)));  // 30 ms after the second: still the same run
    EXPECT_EQ(field.text, "7");
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(blockedScans, 1);
    // The rest of the burst and its Enter are swallowed; a later key starts afresh.
    EXPECT_TRUE(press(*digitKey('4', 1060)));
    EXPECT_TRUE(press(*enterKey(1065)));
    EXPECT_TRUE(press(*digitKey('5', 1500)));
    advanceTo(1530);
    EXPECT_EQ(field.text, "75");
    EXPECT_EQ(blockedScans, 1);
}

TEST_F(GuardedField, KeyOutsideTheGapStartsANewRun) {
    // 31 ms apart: each key its own run, so three keys never make a scan.
    press(*digitKey('1', 1000));
    press(*digitKey('2', 1031));
    press(*digitKey('3', 1062));
    advanceTo(1200);
    EXPECT_EQ(field.text, "7123");
    EXPECT_EQ(blockedScans, 0);
    // An earlier stamp than the last does not continue the run either.
    press(*digitKey('4', 2000));
    press(*digitKey('5', 2010));
    press(*digitKey('6', 1990));
    advanceTo(2100);
    EXPECT_EQ(blockedScans, 0);
}

TEST_F(GuardedField, RepeatReleasesAndPassesAndKeyUpChangesNothing) {
    press(*digitKey('1', 1000));
    EXPECT_FALSE(press(*scanKey(Qt::Key_1, QStringLiteral("1"), 1010, Qt::NoModifier, true)));
    EXPECT_EQ(field.text, "711");  // released "1", then the repeat reached the field

    QKeyEvent up(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    press(*digitKey('2', 2000));
    EXPECT_FALSE(guard->handleKeyEvent(up));
    EXPECT_TRUE(clock->callback);
}

TEST_F(GuardedField, DisposeDropsHeldCharacters) {
    press(*digitKey('1', 1000));
    guard->dispose();
    advanceTo(2000);
    guard->release();
    EXPECT_EQ(field.text, "7");
}

class BarcodeListening : public ::testing::Test {
protected:
    BarcodeListening() {
        QObject::connect(&listener, &BarcodeKeyboardListener::barcodeScanned, [this](const QString& c) { codes << c; });
    }
    void type(const QKeyEvent& event) {
        EXPECT_FALSE(listener.handleKeyEvent(event));
        QCoreApplication::sendPostedEvents();
    }
    void typeDigits(const char* digits, std::uint64_t from, std::uint64_t step) {
        for (const char* d = digits; *d; ++d, from += step) type(*digitKey(*d, from));
    }
    BarcodeKeyboardListener listener;
    QStringList codes;
};

TEST_F(BarcodeListening, CharactersBeforeAPauseAreForgotten) {
    type(*digitKey('1', 1000));
    type(*digitKey('2', 1010));
    type(*digitKey('3', 1310));
    type(*digitKey('4', 1320));
    type(*enterKey(1330));
    EXPECT_EQ(codes, QStringList{"34"});
}

TEST_F(BarcodeListening, EnterAloneOrLateDeliversNothing) {
    type(*enterKey(1000));
    typeDigits("123", 2000, 10);
    type(*enterKey(2020 + 250));
    // Exactly 200 ms still closes a code.
    typeDigits("45", 3000, 10);
    type(*enterKey(3010 + 200));
    EXPECT_EQ(codes, QStringList{"45"});
}

TEST_F(BarcodeListening, KeypadEnterIsAnOrdinaryCharacter) {
    typeDigits("12", 1000, 10);
    type(*scanKey(Qt::Key_Enter, QStringLiteral("\r"), 1020, Qt::KeypadModifier));
    EXPECT_TRUE(codes.isEmpty());
    type(*enterKey(1030));
    EXPECT_EQ(codes, QStringList{"12\r"});
}

TEST_F(BarcodeListening, CodeArrivesAfterTheClosingKeyIsDispatched) {
    listener.handleKeyEvent(*digitKey('9', 1000));
    listener.handleKeyEvent(*enterKey(1005));
    EXPECT_TRUE(codes.isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(codes, QStringList{"9"});
}

class KeyRecordingWindow : public QWindow {
public:
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys << e->text(); }
};

TEST(BarcodeListenerFilter, SeesWindowKeysWithoutTakingThem) {
    KeyRecordingWindow window;
    QStringList codes;
    {
        BarcodeKeyboardListener listener;
        QObject::connect(&listener, &BarcodeKeyboardListener::barcodeScanned, [&](const QString& c) { codes << c; });
        for (auto* e : {digitKey('5', 1000).release(), digitKey('6', 1010).release(), enterKey(1020).release()}) {
            QCoreApplication::sendEvent(&window, e);
            delete e;
        }
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(codes, QStringList{"56"});
    EXPECT_EQ(window.keys, (QStringList{"5", "6", "\r"}));
    // A listener that is gone hears nothing more.
    QCoreApplication::sendEvent(&window, digitKey('7', 2000).get());
    EXPECT_EQ(codes.size(), 1);
}

}  // namespace
}  // namespace brelo::ui
