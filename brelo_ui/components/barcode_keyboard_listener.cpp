#include "brelo_ui/components/barcode_keyboard_listener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtGui/QKeyEvent>

namespace brelo::ui {

namespace {
const QString kBarcodeEndOfCode = QStringLiteral("\n");
}

BarcodeKeyboardListener::BarcodeKeyboardListener(QQuickItem* parent) : QQuickItem(parent) {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

BarcodeKeyboardListener::~BarcodeKeyboardListener() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void BarcodeKeyboardListener::setStaleAfter(int ms) {
    if (ms == _staleAfterMs) return;
    _staleAfterMs = ms;
    Q_EMIT staleAfterChanged();
}

bool BarcodeKeyboardListener::eventFilter(QObject* watched, QEvent* event) {
    // A key reaches its window first and then the items of the focus chain: the window's
    // copy is each key seen once.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        handleKeyEvent(*static_cast<QKeyEvent*>(event));
    }
    return false;
}

bool BarcodeKeyboardListener::handleKeyEvent(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
    const auto at = static_cast<std::int64_t>(event.timestamp());
    // The main Enter ends a code; the keypad's Enter is an ordinary key.
    const bool mainEnter = event.key() == Qt::Key_Return ||
                           (event.key() == Qt::Key_Enter && !(event.modifiers() & Qt::KeypadModifier));
    if (mainEnter) {
        _queue.push_back({kBarcodeEndOfCode, at});
    } else if (!event.text().isEmpty()) {
        _queue.push_back({event.text(), at});
    } else {
        return false;
    }
    if (!_collectPosted) {
        _collectPosted = true;
        QMetaObject::invokeMethod(this, &BarcodeKeyboardListener::collectQueued, Qt::QueuedConnection);
    }
    return false;
}

void BarcodeKeyboardListener::collectQueued() {
    _collectPosted = false;
    while (!_queue.empty()) {
        const QueuedKey key = _queue.front();
        _queue.pop_front();
        if (_lastCharAtMs && key.atMs - *_lastCharAtMs > _staleAfterMs) {
            _chars.clear();
            _lastCharAtMs.reset();
        }
        _lastCharAtMs = key.atMs;
        if (key.text == kBarcodeEndOfCode) {
            const QString code = _chars.join(QString());
            _chars.clear();
            _lastCharAtMs.reset();
            if (!code.isEmpty()) Q_EMIT barcodeScanned(code);
        } else {
            _chars.append(key.text);
        }
    }
}

}  // namespace brelo::ui
