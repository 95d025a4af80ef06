#include "app/components/keyboard/on_screen_keyboard.h"

#include "app/utils/clock.h"

#include <algorithm>
#include <array>

namespace brelo {

namespace {

using OskKeyAction = OnScreenKeyboardKeyAction;

constexpr std::array<std::pair<OskKeyAction, const char*>, 9> kOskActionNames{{
    {OskKeyAction::Backspace, "Backspace"},
    {OskKeyAction::WordBackspace, "WordBackspace"},
    {OskKeyAction::Return, "Return"},
    {OskKeyAction::Shift, "Shift"},
    {OskKeyAction::Space, "Space"},
    {OskKeyAction::SwitchLayer, "SwitchLayer"},
    {OskKeyAction::Dismiss, "Dismiss"},
    {OskKeyAction::Blank, "Blank"},
    {OskKeyAction::Spacer, "Spacer"},
}};

OnScreenKeyboardRow oskTextRow(std::initializer_list<const char*> texts) {
    OnScreenKeyboardRow row;
    for (const char* t : texts) row.push_back(OnScreenKeyboardKey::textKey(QString::fromUtf8(t)));
    return row;
}

OnScreenKeyboardKey oskAct(OskKeyAction action) { return OnScreenKeyboardKey::actionKey(action); }

const OnScreenKeyboardLayout& oskSymbolRows() {
    static const OnScreenKeyboardLayout rows = [] {
        OnScreenKeyboardLayout r;
        OnScreenKeyboardRow first = oskTextRow({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"});
        first.push_back(oskAct(OskKeyAction::Backspace));
        r.push_back(first);
        r.push_back(oskTextRow({"@", "#", "€", "$", "%", "&", "*", "(", ")", "/"}));
        r.push_back(oskTextRow({"!", "?", ":", ";", "\"", "'", "+", "-", "=", "_"}));
        OnScreenKeyboardRow last{oskAct(OskKeyAction::Spacer)};
        for (const auto& k : oskTextRow({"~", "^", "|", "\\", "[", "]", "{", "}"})) last.push_back(k);
        last.push_back(oskAct(OskKeyAction::Spacer));
        r.push_back(last);
        return r;
    }();
    return rows;
}

const OnScreenKeyboardLayout& oskNumericRows() {
    static const OnScreenKeyboardLayout rows = [] {
        OnScreenKeyboardLayout r;
        OnScreenKeyboardRow one = oskTextRow({"1", "2", "3"});
        one.push_back(oskAct(OskKeyAction::Backspace));
        r.push_back(one);
        r.push_back(oskTextRow({"4", "5", "6", "-"}));
        r.push_back(oskTextRow({"7", "8", "9", "+"}));
        OnScreenKeyboardRow four = oskTextRow({"0", "00", "."});
        four.push_back(oskAct(OskKeyAction::Dismiss));
        r.push_back(four);
        return r;
    }();
    return rows;
}

OnScreenKeyboardRow oskBottomRow(bool hasDismiss) {
    return {oskAct(hasDismiss ? OskKeyAction::Dismiss : OskKeyAction::Blank),
           oskAct(OskKeyAction::SwitchLayer),
            OnScreenKeyboardKey::make(OnScreenKeyboardKeyType::String, QStringLiteral(","), QStringLiteral(",")),
           oskAct(OskKeyAction::Space),
            OnScreenKeyboardKey::make(OnScreenKeyboardKeyType::String, QStringLiteral("."), QStringLiteral(".")),
           oskAct(OskKeyAction::Return)};
}

}  // namespace

QString actionName(OnScreenKeyboardKeyAction action) {
    for (const auto& [a, name] : kOskActionNames) {
        if (a == action) return QString::fromLatin1(name);
    }
    return {};
}

std::optional<OnScreenKeyboardKeyAction> actionFromName(const QString& name) {
    for (const auto& [a, n] : kOskActionNames) {
        if (name == QLatin1String(n)) return a;
    }
    return std::nullopt;
}

OnScreenKeyboardKey OnScreenKeyboardKey::make(OnScreenKeyboardKeyType keyType, std::optional<QString> text,
                                              std::optional<QString> capsText,
                                              std::optional<OnScreenKeyboardKeyAction> action) {
    OnScreenKeyboardKey key;
    key.keyType = keyType;
    key.action = action;
    if (action) {
        const QString fallback = *action == OskKeyAction::Space    ? QStringLiteral(" ")
                                 : *action == OskKeyAction::Return ? QStringLiteral("\n")
                                                             : QString();
        if (!text) text = fallback;
        if (!capsText) capsText = fallback;
    }
    key.text = std::move(text);
    key.capsText = std::move(capsText);
    return key;
}

OnScreenKeyboardKey OnScreenKeyboardKey::textKey(const QString& text) {
    return make(OnScreenKeyboardKeyType::String, text, text.toUpper());
}

OnScreenKeyboardKey OnScreenKeyboardKey::actionKey(OnScreenKeyboardKeyAction action) {
    return make(OnScreenKeyboardKeyType::Action, std::nullopt, std::nullopt, action);
}

QVariantMap OnScreenKeyboardKey::toVariant() const {
    QVariantMap map;
    map.insert(QStringLiteral("text"), text ? QVariant(*text) : QVariant());
    map.insert(QStringLiteral("capsText"), capsText ? QVariant(*capsText) : QVariant());
    map.insert(QStringLiteral("keyType"), keyType == OnScreenKeyboardKeyType::Action ? QStringLiteral("Action")
                                                                                      : QStringLiteral("String"));
    map.insert(QStringLiteral("action"), action ? QVariant(actionName(*action)) : QVariant());
    return map;
}

OnScreenKeyboardKey OnScreenKeyboardKey::fromVariant(const QVariantMap& map) {
    OnScreenKeyboardKey key;
    const QVariant text = map.value(QStringLiteral("text"));
    const QVariant caps = map.value(QStringLiteral("capsText"));
    if (text.isValid() && !text.isNull()) key.text = text.toString();
    if (caps.isValid() && !caps.isNull()) key.capsText = caps.toString();
    key.keyType = map.value(QStringLiteral("keyType")).toString() == QLatin1String("Action")
                      ? OnScreenKeyboardKeyType::Action
                      : OnScreenKeyboardKeyType::String;
    const QVariant action = map.value(QStringLiteral("action"));
    if (action.isValid() && !action.isNull()) key.action = actionFromName(action.toString());
    return key;
}

const OnScreenKeyboardLayout& OnScreenKeyboardDefaultLayouts::English() {
    static const OnScreenKeyboardLayout rows = [] {
        OnScreenKeyboardLayout r;
        OnScreenKeyboardRow first = oskTextRow({"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"});
        first.push_back(oskAct(OskKeyAction::Backspace));
        r.push_back(first);
        OnScreenKeyboardRow second{oskAct(OskKeyAction::Spacer)};
        for (const auto& k : oskTextRow({"a", "s", "d", "f", "g", "h", "j", "k", "l"})) second.push_back(k);
        second.push_back(oskAct(OskKeyAction::Spacer));
        r.push_back(second);
        OnScreenKeyboardRow third{oskAct(OskKeyAction::Shift)};
        for (const auto& k : oskTextRow({"z", "x", "c", "v", "b", "n", "m"})) third.push_back(k);
        third.push_back(oskAct(OskKeyAction::Shift));
        r.push_back(third);
        return r;
    }();
    return rows;
}

OnScreenKeyboardController::OnScreenKeyboardController(QObject* parent)
    : OnScreenKeyboardController(OnScreenKeyboardType::Alphanumeric, systemClock(), parent) {}

OnScreenKeyboardController::OnScreenKeyboardController(OnScreenKeyboardType type, Clock& clock, QObject* parent)
    : QObject(parent),
      _type(type),
      _clock(&clock),
      _customLayoutKeys{{OnScreenKeyboardDefaultLayouts::English()}, 0},
      _wordBackspaceKey(OnScreenKeyboardKey::actionKey(OskKeyAction::WordBackspace)) {}

OnScreenKeyboardController::~OnScreenKeyboardController() = default;

void OnScreenKeyboardController::setKeyboardType(OnScreenKeyboardType type) {
    if (type == _type) return;
    _type = type;
    Q_EMIT layoutChanged();
}

QString OnScreenKeyboardController::typeName() const {
    return _type == OnScreenKeyboardType::Numeric ? QStringLiteral("numeric") : QStringLiteral("alphanumeric");
}

void OnScreenKeyboardController::setTypeName(const QString& name) {
    setKeyboardType(name == QLatin1String("numeric") ? OnScreenKeyboardType::Numeric : OnScreenKeyboardType::Alphanumeric);
}

void OnScreenKeyboardController::setHasSubmit(bool on) {
    if (on == _hasSubmit) return;
    _hasSubmit = on;
    Q_EMIT layoutChanged();
}

void OnScreenKeyboardController::setHasDismiss(bool on) {
    if (on == _hasDismiss) return;
    _hasDismiss = on;
    Q_EMIT layoutChanged();
}

void OnScreenKeyboardController::setShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    if (!shown) stopBackspaceRepeat();
    Q_EMIT shownChanged();
}

QString OnScreenKeyboardController::shiftStateName() const {
    switch (_shift) {
    case Shift::off: return QStringLiteral("off");
    case Shift::oneShot: return QStringLiteral("oneShot");
    case Shift::locked: return QStringLiteral("locked");
    }
    return {};
}

OnScreenKeyboardLayout OnScreenKeyboardController::currentRows() const {
    if (_type == OnScreenKeyboardType::Numeric) return oskNumericRows();
    OnScreenKeyboardLayout rows = _layer == Layer::symbols ? oskSymbolRows() : _customLayoutKeys.current();
    rows.push_back(oskBottomRow(_hasDismiss));
    return rows;
}

int OnScreenKeyboardController::flexFor(const OnScreenKeyboardKey& key) const {
    if (_type == OnScreenKeyboardType::Numeric) return 2;
    if (!key.action) return 2;
    switch (*key.action) {
    case OskKeyAction::Spacer: return 1;
    case OskKeyAction::Space: return 8;
    case OskKeyAction::Shift:
    case OskKeyAction::Backspace:
    case OskKeyAction::SwitchLayer:
    case OskKeyAction::Return: return 3;
    default: return 2;
    }
}

bool OnScreenKeyboardController::isInert(const OnScreenKeyboardKey& key) const {
    return key.isAction(OskKeyAction::Blank) || key.isAction(OskKeyAction::Spacer) || (key.isAction(OskKeyAction::Dismiss) && !_hasDismiss);
}

QVariantList OnScreenKeyboardController::rowsVariant() const {
    QVariantList rows;
    for (const auto& row : currentRows()) {
        QVariantList keys;
        for (const auto& key : row) {
            QVariantMap map = key.toVariant();
            map.insert(QStringLiteral("flex"), flexFor(key));
            map.insert(QStringLiteral("inert"), isInert(key));
            keys.push_back(map);
        }
        rows.push_back(keys);
    }
    return rows;
}

void OnScreenKeyboardController::pressAt(int row, int column) {
    const OnScreenKeyboardLayout rows = currentRows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    const auto& keys = rows[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(keys.size())) return;
    const OnScreenKeyboardKey& key = keys[static_cast<std::size_t>(column)];
    if (isInert(key)) return;
    press(key);
}

void OnScreenKeyboardController::press(const OnScreenKeyboardKey& key) {
    std::optional<QString> typed;
    const Shift before = _shift;
    const Layer layerBefore = _layer;
    if (key.keyType == OnScreenKeyboardKeyType::String) {
        typed = _shift != Shift::off ? key.capsText.value_or(QString()) : key.text.value_or(QString());
        if (_shift == Shift::oneShot) _shift = Shift::off;
    } else if (key.action) {
        switch (*key.action) {
        case OskKeyAction::Return:
            if (_hasSubmit) Q_EMIT submitRequested();
            break;
        case OskKeyAction::Dismiss:
            if (_hasDismiss) Q_EMIT dismissRequested();
            break;
        case OskKeyAction::SwitchLayer:
            _layer = _layer == Layer::characters ? Layer::symbols : Layer::characters;
            _shift = Shift::off;
            break;
        case OskKeyAction::Shift: onShiftTap(); break;
        default: break;
        }
    }
    if (_shift != before || _layer != layerBefore) Q_EMIT stateChanged();
    if (_layer != layerBefore) Q_EMIT layoutChanged();
    const bool shiftOn = _shift != Shift::off;
    Q_EMIT keyPressedNative(key, typed, shiftOn);
    Q_EMIT keyPressed(key.toVariant(), typed ? QVariant(*typed) : QVariant(), shiftOn);
}

void OnScreenKeyboardController::onShiftTap() {
    const std::int64_t now = _clock->nowMicros();
    const bool doubleTap = _lastShiftTapMicros &&
                           now - *_lastShiftTapMicros < std::chrono::microseconds(kDoubleTapWindow).count();
    switch (_shift) {
    case Shift::off: _shift = Shift::oneShot; break;
    case Shift::oneShot: _shift = doubleTap ? Shift::locked : Shift::off; break;
    case Shift::locked: _shift = Shift::off; break;
    }
    _lastShiftTapMicros = now;
}

void OnScreenKeyboardController::startBackspaceRepeat() {
    stopBackspaceRepeat();
    _repeatCount = 0;
    scheduleRepeat(kRepeatDelay);
}

void OnScreenKeyboardController::stopBackspaceRepeat() {
    _repeatTimer.reset();
}

void OnScreenKeyboardController::scheduleRepeat(std::chrono::milliseconds delay) {
    _repeatTimer = _clock->startSingleShot(delay, [this] { repeatBackspace(); });
}

void OnScreenKeyboardController::repeatBackspace() {
    if (!_shown) {
        stopBackspaceRepeat();
        return;
    }
    ++_repeatCount;
    if (_type == OnScreenKeyboardType::Alphanumeric && _repeatCount > kCharacterRepeats) {
        press(_wordBackspaceKey);
        scheduleRepeat(kWordRepeatInterval);
        return;
    }
    press(OnScreenKeyboardKey::actionKey(OskKeyAction::Backspace));
    const auto next = std::chrono::milliseconds(160 - 12 * _repeatCount);
    scheduleRepeat(std::max(next, kFastestRepeat));
}

}  // namespace brelo
