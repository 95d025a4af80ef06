#include "app/components/keyboard/popup_keyboard.h"

#include "brelo_ui/components/on_screen_keyboard_metrics.h"

namespace brelo {

QString popupKeyboardTypeText(PopupKeyboardType type) {
    return type == PopupKeyboardType::numeric ? QStringLiteral("PopupKeyboardType.numeric")
                                              : QStringLiteral("PopupKeyboardType.alphanumeric");
}

PopupKeyboard::PopupKeyboard(QObject* parent) : QObject(parent) {}

PopupKeyboard::~PopupKeyboard() = default;

void PopupKeyboard::setScreen(double width, double height, double bottomInset) {
    _screenWidth = width;
    _screenHeight = height;
    _bottomInset = bottomInset;
}

double PopupKeyboard::drawerHeight(PopupKeyboardType type) const {
    return type == PopupKeyboardType::numeric
               ? ui::OnScreenKeyboardMetrics::numericDrawerHeight(_screenWidth, _screenHeight, _bottomInset)
               : ui::OnScreenKeyboardMetrics::alphanumericDrawerHeight(_screenWidth, _screenHeight, _bottomInset);
}

QString PopupKeyboard::panelType() const {
    if (!_panel) return {};
    return _panel->type == PopupKeyboardType::numeric ? QStringLiteral("numeric") : QStringLiteral("alphanumeric");
}

void PopupKeyboard::open(PopupKeyboardRequest request) {
    if (request.type == PopupKeyboardType::numeric) {
        openNumericKeyboardPopup(std::move(request));
    } else {
        openAlphaNumericKeyboardPopup(std::move(request));
    }
}

void PopupKeyboard::openNumericKeyboardPopup(PopupKeyboardRequest request) {
    // The numeric drawer has no Return caption and no submit action of its own.
    request.type = PopupKeyboardType::numeric;
    request.actionLabel.reset();
    request.onSubmit = nullptr;
    openAlphaNumericKeyboardPopup(std::move(request));
}

void PopupKeyboard::openAlphaNumericKeyboardPopup(PopupKeyboardRequest request) {
    // The drawer shown goes; the state holder is not told, so it stays open.
    removePanel();
    _owner = request.owner;
    const PopupKeyboardType type = request.type;
    // The new drawer follows the state holder: when it turns from open to closed, the
    // opener's close callback runs.
    if (_rootBloc) {
        auto wasOpen = std::make_shared<bool>(_rootBloc->state().isOpened());
        std::function<void()> onClose = request.onClose;
        _panelListener = _rootBloc->listen([wasOpen, onClose](const KeyboardState& state) {
            const bool closedNow = *wasOpen && state.isClosed();
            *wasOpen = state.isOpened();
            if (closedNow && onClose) onClose();
        });
    }
    _panel = std::move(request);
    ++_serial;
    Q_EMIT panelChanged();
    if (_rootBloc) {
        _toldBloc = _rootBloc;
        _toldBloc->add(KeyboardOpened{drawerHeight(type)});
    }
}

void PopupKeyboard::removePanel() {
    _panelListener.reset();
    if (!_panel) return;
    _panel.reset();
    Q_EMIT panelChanged();
}

void PopupKeyboard::close() {
    // The closing drawer still follows the state holder until the closed state has gone out,
    // so its opener hears of the closing once.
    KeyboardBloc::Subscription closingListener = std::move(_panelListener);
    const bool hadPanel = _panel.has_value();
    _panel.reset();
    if (hadPanel) Q_EMIT panelChanged();
    std::shared_ptr<KeyboardBloc> told = std::move(_toldBloc);
    _toldBloc.reset();
    _owner = nullptr;
    if (told && !told->isClosed()) told->add(KeyboardClosed{});
}

void PopupKeyboard::closeIfOwnedBy(const void* owner) {
    if (owner != nullptr && owner == _owner) close();
}

void PopupKeyboard::panelTextChanged(const QString& text) {
    if (!_panel || !_panel->onChange) return;
    auto onChange = _panel->onChange;
    onChange(text);
}

void PopupKeyboard::panelSubmit() {
    if (!_panel) return;
    if (_panel->onSubmit) {
        auto onSubmit = _panel->onSubmit;
        onSubmit();
    } else {
        close();
    }
}

}  // namespace brelo
