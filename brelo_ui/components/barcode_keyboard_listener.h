#pragma once

// Watches every key typed in the application's windows while it exists and hands each code
// a barcode scanner typed (characters closed by Enter) to `barcodeScanned`. It never takes a
// key from anyone: focused fields and other handlers see every key as usual.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <cstdint>
#include <deque>
#include <optional>

class QKeyEvent;

namespace brelo::ui {

class BarcodeKeyboardListener : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Characters older than this (before the next one) are forgotten.
    Q_PROPERTY(int staleAfter READ staleAfter WRITE setStaleAfter NOTIFY staleAfterChanged)

public:
    explicit BarcodeKeyboardListener(QQuickItem* parent = nullptr);
    ~BarcodeKeyboardListener() override;

    int staleAfter() const { return _staleAfterMs; }
    void setStaleAfter(int ms);

    // Queues what the key adds to a code; always false (the key is not consumed). The
    // collector runs once the current event has been dispatched.
    bool handleKeyEvent(const QKeyEvent& event);

Q_SIGNALS:
    // A complete code, without the Enter.
    void barcodeScanned(const QString& code);
    void staleAfterChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct QueuedKey {
        QString text;  // "\n" ends a code
        std::int64_t atMs;
    };
    void collectQueued();

    int _staleAfterMs = 200;
    QStringList _chars;
    std::optional<std::int64_t> _lastCharAtMs;
    std::deque<QueuedKey> _queue;
    bool _collectPosted = false;
};

}  // namespace brelo::ui
