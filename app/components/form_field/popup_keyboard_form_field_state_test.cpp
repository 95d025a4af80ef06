#include "app/components/form_field/popup_keyboard_form_field_state.h"
#include "app/components/keyboard/keyboard_environment.h"
#include "app/components/keyboard/popup_keyboard.h"
#include "app/utils/log_sink.h"
#include "testing/fake_clock.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include <gtest/gtest.h>

namespace brelo {
namespace {

using namespace std::chrono_literals;

class PopupKeyboardFormFieldTest : public ::testing::Test {
protected:
    void SetUp() override { install(false); }
    void TearDown() override { KeyboardEnvironment::instance().reset(); }

    void install(bool onScreen) {
        keyboardOn = onScreen;
        KeyboardServices services;
        services.keyboardBloc = bloc;
        services.isKeyboardVisible = [this] { return keyboardOn; };
        services.clock = &clock;
        services.log = log;
        KeyboardEnvironment::instance().install(services);
        KeyboardEnvironment::instance().popupKeyboard()->setScreen(1280, 800, 0);
    }

    struct Field {
        std::unique_ptr<TextEditingController> controller;
        std::unique_ptr<PopupKeyboardFormFieldState> state;
        std::unique_ptr<QObject> input;  // stands for the text input on screen
        std::vector<QString> changes;
        std::vector<QString> submits;
        int unfocus = 0, focusNext = 0, tapOutside = 0;
    };

    std::unique_ptr<Field> field(const QString& text, const QString& type, const QString& label = "Quantity") {
        auto f = std::make_unique<Field>();
        f->controller = std::make_unique<TextEditingController>(text);
        f->state = std::make_unique<PopupKeyboardFormFieldState>();
        f->input = std::make_unique<QObject>();
        f->state->setPopupKeyboardType(type);
        f->state->setController(f->controller.get());
        f->state->setLabel(label);
        f->state->setKeyTarget(f->input.get());
        Field* raw = f.get();
        QObject::connect(f->state.get(), &PopupKeyboardFormFieldState::changed, [raw](const QString& t) { raw->changes.push_back(t); });
        QObject::connect(f->state.get(), &PopupKeyboardFormFieldState::fieldSubmitted, [raw](const QString& t) { raw->submits.push_back(t); });
        QObject::connect(f->state.get(), &PopupKeyboardFormFieldState::unfocusRequested, [raw] { ++raw->unfocus; });
        QObject::connect(f->state.get(), &PopupKeyboardFormFieldState::focusNextRequested, [raw] { ++raw->focusNext; });
        QObject::connect(f->state.get(), &PopupKeyboardFormFieldState::tapOutsideNotified, [raw] { ++raw->tapOutside; });
        return f;
    }

    // A key-down and key-up now on the clock; answers whether they went on to the field's input.
    bool key(Field& f, Qt::Key code, const QString& text) {
        const auto ms = static_cast<quint64>(clock.nowMillis());
        QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, text);
        down.setTimestamp(ms);
        down.setAccepted(false);
        const bool filtered = QCoreApplication::sendEvent(f.input.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, text);
        up.setTimestamp(ms);
        QCoreApplication::sendEvent(f.input.get(), &up);
        return !filtered;
    }
    bool digit(Field& f, char d) { return key(f, static_cast<Qt::Key>(Qt::Key_0 + (d - '0')), QString(QChar(d))); }

    std::shared_ptr<KeyboardBloc> bloc = std::make_shared<KeyboardBloc>();
    testing::FakeClock clock{1'767'225'600'000'000LL};
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    bool keyboardOn = false;
};

TEST_F(PopupKeyboardFormFieldTest, SlowTypingIntoANumberFieldAppearsThirtyMillisecondsAfterEachKey) {
    auto f = field("", "numeric");
    f->state->focusChanged(true);
    EXPECT_FALSE(digit(*f, '4'));
    clock.advance(29ms);
    EXPECT_EQ(f->controller->text(), "");
    clock.advance(1ms);
    EXPECT_EQ(f->controller->text(), "4");
    clock.advance(200ms);
    digit(*f, '2');
    clock.advance(20ms);
    digit(*f, '5');
    clock.advance(29ms);
    EXPECT_EQ(f->controller->text(), "4");
    clock.advance(1ms);
    EXPECT_EQ(f->controller->text(), "425");
    EXPECT_EQ(f->changes, (std::vector<QString>{"4", "42", "425"}));
}

TEST_F(PopupKeyboardFormFieldTest, AScanBurstIntoANumberFieldLeavesItsValueAndLogsOnce) {
    auto f = field("2", "numeric", "Quantity");
    f->state->focusChanged(true);
    for (char d : std::string("5901234123457")) {
        digit(*f, d);
        clock.advance(10ms);
    }
    EXPECT_FALSE(key(*f, Qt::Key_Return, "\r"));
    clock.advance(100ms);
    EXPECT_EQ(f->controller->text(), "2");
    EXPECT_TRUE(f->changes.empty());
    EXPECT_TRUE(f->submits.empty());
    EXPECT_EQ(log->count("PopupKeyboardFormField :: kept a barcode scan out of number field \"Quantity\""), 1);
    EXPECT_EQ(log->entries().size(), 1u);
}

TEST_F(PopupKeyboardFormFieldTest, TextFieldsReadOnlyAndDisabledNumberFieldsHoldNothingBack) {
    auto search = field("", "alphanumeric");
    auto readOnly = field("1", "numeric");
    readOnly->state->setReadOnly(true);
    auto disabled = field("1", "numeric");
    disabled->state->setEnabled(false);
    for (Field* f : {search.get(), readOnly.get(), disabled.get()}) {
        for (char d : std::string("5901234123457")) {
            EXPECT_TRUE(digit(*f, d));
            clock.advance(10ms);
        }
        EXPECT_TRUE(key(*f, Qt::Key_Return, "\r"));
    }
    EXPECT_TRUE(log->entries().empty());
}

TEST_F(PopupKeyboardFormFieldTest, LeavingAnEmptiedFieldPutsTheCommittedTextBackButKeepsANewOne) {
    auto f = field("5", "numeric");
    f->state->focusChanged(true);
    f->controller->clear();
    f->state->focusChanged(false);
    EXPECT_EQ(f->controller->text(), "5");
    EXPECT_EQ(f->controller->selectionStart(), -1);
    f->state->focusChanged(true);
    f->controller->setText("7");
    f->state->focusChanged(false);
    EXPECT_EQ(f->controller->text(), "7");
    // A submit commits the text.
    f->state->focusChanged(true);
    f->state->submittedFromKeyboard();
    EXPECT_EQ(f->submits, std::vector<QString>{"7"});
    EXPECT_EQ(f->unfocus, 1);
    f->controller->clear();
    f->state->focusChanged(false);
    EXPECT_EQ(f->controller->text(), "7");
}

TEST_F(PopupKeyboardFormFieldTest, KeysHeldWhenTheFieldIsLeftAreTypedAtOnce) {
    auto f = field("", "numeric");
    f->state->focusChanged(true);
    digit(*f, '8');
    f->state->focusChanged(false);
    EXPECT_EQ(f->controller->text(), "8");
}

TEST_F(PopupKeyboardFormFieldTest, OnScreenKeyboardFocusOpensTheDrawerWithTheTextSelectedAndTheRightCaption) {
    install(true);
    struct Case {
        QString action;
        QString caption;
    };
    for (const Case& c : {Case{"", "Done"}, Case{"search", "Search"}, Case{"next", "Next"}, Case{"done", "Done"}}) {
        auto f = field("Latte", "alphanumeric");
        f->state->setOptions(true, true, c.action);
        f->state->focusChanged(true);
        auto& service = *KeyboardEnvironment::instance().popupKeyboard();
        EXPECT_TRUE(service.panelShown());
        EXPECT_EQ(service.actionLabel(), c.caption);
        EXPECT_EQ(f->controller->selectionStart(), 0);
        EXPECT_EQ(f->controller->selectionEnd(), 5);
        EXPECT_TRUE(f->state->keyboardShowing());
        EXPECT_TRUE(bloc->state().isOpened());
        // A tap outside while the drawer shows keeps the focus.
        f->state->tappedOutside();
        EXPECT_EQ(f->unfocus, 0);
        EXPECT_EQ(f->tapOutside, 1);
        service.close();
        EXPECT_FALSE(f->state->keyboardShowing());
        EXPECT_EQ(f->unfocus, 1);
        EXPECT_EQ(f->tapOutside, 2);
    }
}

TEST_F(PopupKeyboardFormFieldTest, NextMovesOnWithoutTheDrawerClosingInBetween) {
    install(true);
    auto first = field("", "alphanumeric", "Name");
    auto second = field("", "alphanumeric", "Email");
    first->state->setOptions(true, true, "next");
    std::vector<bool> states;
    auto sub = bloc->listen([&](const KeyboardState& s) { states.push_back(s.isOpened()); });
    QObject::connect(first->state.get(), &PopupKeyboardFormFieldState::focusNextRequested, [&] {
        first->state->focusChanged(false);
        second->state->focusChanged(true);
    });
    first->state->focusChanged(true);
    first->controller->setText("Ann");
    KeyboardEnvironment::instance().popupKeyboard()->panelSubmit();
    EXPECT_EQ(first->submits, std::vector<QString>{"Ann"});
    EXPECT_EQ(first->focusNext, 1);
    EXPECT_EQ(states, (std::vector<bool>{true, true}));
    EXPECT_EQ(KeyboardEnvironment::instance().popupKeyboard()->owner(), second->state.get());
    EXPECT_EQ(first->tapOutside, 0);
}

TEST_F(PopupKeyboardFormFieldTest, ARemovedFieldClosesOnlyItsOwnDrawer) {
    install(true);
    auto first = field("", "alphanumeric");
    auto second = field("", "alphanumeric");
    auto& service = *KeyboardEnvironment::instance().popupKeyboard();
    first->state->focusChanged(true);
    second->state->focusChanged(true);
    first->state->dispose();
    EXPECT_TRUE(service.panelShown());
    second.reset();
    EXPECT_FALSE(service.panelShown());
    EXPECT_TRUE(bloc->state().isClosed());
}

TEST_F(PopupKeyboardFormFieldTest, TheDrawersChangesAreReportedAndAFailingCallbackIsOnlyLogged) {
    install(true);
    auto f = field("", "alphanumeric");
    f->state->setOnChanged([](const QString&) { throw std::runtime_error("listener failed"); });
    f->state->focusChanged(true);
    auto& service = *KeyboardEnvironment::instance().popupKeyboard();
    f->controller->setText("a");
    service.panelTextChanged("a");
    EXPECT_EQ(log->count("Ignoring error on disposed PopupKeyboardFormField controller: listener failed"), 1);
    f->state->setOnChanged(nullptr);
    service.panelTextChanged("a");
    EXPECT_EQ(f->changes, std::vector<QString>{"a"});
}

TEST_F(PopupKeyboardFormFieldTest, TheNumericPopoverClosesTheDrawerAndItsHidingTakesTheFocus) {
    install(true);
    auto text = field("", "alphanumeric");
    text->state->focusChanged(true);
    auto number = field("3", "numeric");
    text->state->focusChanged(false);
    number->state->focusChanged(true);
    // A number field opens no drawer; its popover does the keys.
    number->state->numericPopoverShown();
    EXPECT_FALSE(KeyboardEnvironment::instance().popupKeyboard()->panelShown());
    EXPECT_TRUE(number->state->keyboardShowing());
    number->state->numericInput();
    EXPECT_EQ(number->changes, std::vector<QString>{"3"});
    number->state->numericPopoverHidden();
    EXPECT_EQ(number->unfocus, 1);
    EXPECT_EQ(number->tapOutside, 1);
}

}  // namespace
}  // namespace brelo
