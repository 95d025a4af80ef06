#include "brelo_ui/components/pin_keypad_keys.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickWindow>

namespace brelo::ui {

namespace {

bool pinIsModalPage(const QQuickItem* item) {
    return item->property("isPagedSheet").toBool() || item->property("isModalPage").toBool();
}

bool pinIsAncestorOf(const QQuickItem* ancestor, const QQuickItem* item) {
    for (const QQuickItem* p = item; p; p = p->parentItem()) {
        if (p == ancestor) return true;
    }
    return false;
}

// True when `over` is painted above `under` (neither contains the other): at their lowest
// common ancestor, the higher z wins, then the later child.
bool pinPaintedAbove(const QQuickItem* over, const QQuickItem* under) {
    for (const QQuickItem* a = over; a && a->parentItem(); a = a->parentItem()) {
        const QQuickItem* parent = a->parentItem();
        const QQuickItem* b = under;
        while (b && b->parentItem() != parent) b = b->parentItem();
        if (!b) continue;
        if (a->z() != b->z()) return a->z() > b->z();
        const QList<QQuickItem*> children = parent->childItems();
        return children.indexOf(const_cast<QQuickItem*>(a)) > children.indexOf(const_cast<QQuickItem*>(b));
    }
    return false;
}

bool pinModalPageAbove(const QQuickItem* root, const QQuickItem* pad) {
    for (const QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (pinIsModalPage(child) && !pinIsAncestorOf(child, pad) && pinPaintedAbove(child, pad)) return true;
        if (pinModalPageAbove(child, pad)) return true;
    }
    return false;
}

bool pinIsEditableTextField(const QQuickItem* item) {
    for (const QQuickItem* p = item; p; p = p->parentItem()) {
        if ((p->inherits("QQuickTextInput") || p->inherits("QQuickTextEdit")) && !p->property("readOnly").toBool()) {
            return true;
        }
    }
    return false;
}

}  // namespace

PinKeypadKeys::PinKeypadKeys(QObject* parent) : QObject(parent) {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

PinKeypadKeys::~PinKeypadKeys() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void PinKeypadKeys::setPad(QQuickItem* pad) {
    if (pad == _pad) return;
    _pad = pad;
    Q_EMIT optionsChanged();
}

void PinKeypadKeys::pressDigit(const QString& d) {
    if (_enteredLength >= _pinLength) return;
    // The options are the caller's count before this digit.
    const bool completes = _autoSubmit && _enteredLength + 1 >= _pinLength && !_isLoading;
    Q_EMIT digit(d);
    if (completes) Q_EMIT submit();
}

QString PinKeypadKeys::digitFor(const QKeyEvent& event) {
    const QString text = event.text();
    if (!text.isEmpty()) {
        return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' ? text : QString();
    }
    if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9) return QString(QChar(u'0' + (event.key() - Qt::Key_0)));
    return {};
}

bool PinKeypadKeys::isActive() const {
    if (!_pad || !_pad->window() || !_pad->isVisible()) return false;
    const QQuickWindow* window = _pad->window();
    if (pinIsEditableTextField(window->activeFocusItem())) return false;
    return !pinModalPageAbove(window->contentItem(), _pad);
}

bool PinKeypadKeys::eventFilter(QObject* watched, QEvent* event) {
    // Each key reaches its window before the focused item: answering there keeps it from
    // becoming text input anywhere.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() && watched == (_pad ? _pad->window() : nullptr)) {
        return handleKeyEvent(*static_cast<QKeyEvent*>(event));
    }
    return false;
}

bool PinKeypadKeys::handleKeyEvent(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
    if (!_hardwareKeyboardEnabled || !isActive()) return false;
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) return false;

    const QString d = digitFor(event);
    const bool erase = event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete;
    const bool submitKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const bool padKey = !d.isEmpty() || erase || submitKey;
    if (!padKey && event.text().isEmpty()) return false;

    // Every key from here on counts for the interval, the pad's or not, so a scanner's burst
    // yields at most its first key.
    const auto at = static_cast<std::int64_t>(event.timestamp());
    const std::optional<std::int64_t> previous = std::exchange(_lastKeyAtMs, at);
    if (!padKey) return false;
    if (previous && at - *previous < _keyIntervalMs) return false;

    if (!d.isEmpty()) {
        pressDigit(d);
    } else if (erase) {
        Q_EMIT backspace();
    } else if (!_isLoading) {
        Q_EMIT submit();
    }
    return true;
}

}  // namespace brelo::ui
