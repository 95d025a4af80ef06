#pragma once

// The application's own keyboards: the letter keyboard with its symbols layer and the 4 x 4
// number pad. The controller holds a keyboard's layout, shift state, layer and Backspace
// repeat, and reports every key press; it never edits text itself (the popup windows do).

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace brelo {

class Clock;
class TimerHandle;

enum class OnScreenKeyboardType { Alphanumeric, Numeric };
enum class OnScreenKeyboardKeyType { String, Action };
enum class OnScreenKeyboardKeyAction { Backspace, WordBackspace, Return, Shift, Space, SwitchLayer, Dismiss, Blank, Spacer };

QString actionName(OnScreenKeyboardKeyAction action);
std::optional<OnScreenKeyboardKeyAction> actionFromName(const QString& name);

struct OnScreenKeyboardKey {
    std::optional<QString> text;
    std::optional<QString> capsText;
    OnScreenKeyboardKeyType keyType = OnScreenKeyboardKeyType::String;
    std::optional<OnScreenKeyboardKeyAction> action;

    // An action key without its own texts types " " (Space), "\n" (Return) or nothing.
    static OnScreenKeyboardKey make(OnScreenKeyboardKeyType keyType, std::optional<QString> text = std::nullopt,
                                    std::optional<QString> capsText = std::nullopt,
                                    std::optional<OnScreenKeyboardKeyAction> action = std::nullopt);
    // A key of a layout table: the text and its upper-case form.
    static OnScreenKeyboardKey textKey(const QString& text);
    static OnScreenKeyboardKey actionKey(OnScreenKeyboardKeyAction action);

    bool isAction(OnScreenKeyboardKeyAction a) const { return action && *action == a; }
    bool operator==(const OnScreenKeyboardKey&) const = default;

    QVariantMap toVariant() const;
    static OnScreenKeyboardKey fromVariant(const QVariantMap& map);
};

using OnScreenKeyboardRow = std::vector<OnScreenKeyboardKey>;
using OnScreenKeyboardLayout = std::vector<OnScreenKeyboardRow>;

namespace OnScreenKeyboardDefaultLayouts {
const OnScreenKeyboardLayout& English();
}

// The letter layouts a keyboard can show and the one in use.
struct OnScreenKeyboardLayoutKeys {
    std::vector<OnScreenKeyboardLayout> layouts;
    int index = 0;
    const OnScreenKeyboardLayout& current() const { return layouts.at(static_cast<std::size_t>(index)); }
};

class OnScreenKeyboardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "alphanumeric" or "numeric".
    Q_PROPERTY(QString type READ typeName WRITE setTypeName NOTIFY layoutChanged)
    Q_PROPERTY(bool hasSubmit READ hasSubmit WRITE setHasSubmit NOTIFY layoutChanged)
    Q_PROPERTY(bool hasDismiss READ hasDismiss WRITE setHasDismiss NOTIFY layoutChanged)
    // Whether the keyboard is on screen; a Backspace repeat stops when it is not.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    // "off", "oneShot" or "locked".
    Q_PROPERTY(QString shiftState READ shiftStateName NOTIFY stateChanged)
    Q_PROPERTY(bool symbols READ symbols NOTIFY stateChanged)
    // Rows of keys: {text, capsText, keyType, action, flex, inert, label}.
    Q_PROPERTY(QVariantList rows READ rowsVariant NOTIFY layoutChanged)

public:
    enum class Shift { off, oneShot, locked };
    enum class Layer { characters, symbols };

    static constexpr std::chrono::milliseconds kDoubleTapWindow{350};
    static constexpr std::chrono::milliseconds kRepeatDelay{280};
    static constexpr std::chrono::milliseconds kWordRepeatInterval{180};
    static constexpr std::chrono::milliseconds kFastestRepeat{55};
    static constexpr int kCharacterRepeats = 10;

    explicit OnScreenKeyboardController(QObject* parent = nullptr);
    OnScreenKeyboardController(OnScreenKeyboardType type, Clock& clock, QObject* parent = nullptr);
    ~OnScreenKeyboardController() override;

    OnScreenKeyboardType keyboardType() const { return _type; }
    void setKeyboardType(OnScreenKeyboardType type);
    QString typeName() const;
    void setTypeName(const QString& name);
    bool hasSubmit() const { return _hasSubmit; }
    void setHasSubmit(bool on);
    bool hasDismiss() const { return _hasDismiss; }
    void setHasDismiss(bool on);
    bool shown() const { return _shown; }
    void setShown(bool shown);
    Shift shift() const { return _shift; }
    QString shiftStateName() const;
    Layer layer() const { return _layer; }
    bool symbols() const { return _layer == Layer::symbols; }

    // The rows shown now: the numeric pad, or the letter (or symbols) rows and the bottom row.
    OnScreenKeyboardLayout currentRows() const;
    QVariantList rowsVariant() const;
    // The key's width weight in its row.
    int flexFor(const OnScreenKeyboardKey& key) const;
    // Gaps that draw nothing and take no taps.
    bool isInert(const OnScreenKeyboardKey& key) const;

    // A tap on a key (ignored for gaps).
    void press(const OnScreenKeyboardKey& key);
    Q_INVOKABLE void pressAt(int row, int column);
    // The long press on Backspace was recognised / ended.
    Q_INVOKABLE void startBackspaceRepeat();
    Q_INVOKABLE void stopBackspaceRepeat();

    // Where the shift-tap times and the repeat timers come from (the system clock by default).
    void setClock(Clock& clock) { _clock = &clock; }

Q_SIGNALS:
    // After every key press: the key, the typed text (for a text key) and whether shift is
    // still on.
    void keyPressed(const QVariantMap& key, const QVariant& typed, bool shiftOn);
    // In C++, with the key as it is.
    void keyPressedNative(const brelo::OnScreenKeyboardKey& key, const std::optional<QString>& typed, bool shiftOn);
    void submitRequested();
    void dismissRequested();
    void layoutChanged();
    void stateChanged();
    void shownChanged();

private:
    void onShiftTap();
    void repeatBackspace();
    void scheduleRepeat(std::chrono::milliseconds delay);

    OnScreenKeyboardType _type = OnScreenKeyboardType::Alphanumeric;
    Clock* _clock;
    bool _hasSubmit = false;
    bool _hasDismiss = false;
    bool _shown = true;
    Shift _shift = Shift::off;
    Layer _layer = Layer::characters;
    OnScreenKeyboardLayoutKeys _customLayoutKeys;
    std::optional<std::int64_t> _lastShiftTapMicros;
    std::unique_ptr<TimerHandle> _repeatTimer;
    int _repeatCount = 0;
    OnScreenKeyboardKey _wordBackspaceKey;
};

}  // namespace brelo

Q_DECLARE_METATYPE(brelo::OnScreenKeyboardKey)
