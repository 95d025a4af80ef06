#pragma once

// QR codes (ISO/IEC 18004) as a module matrix, and the item that draws one on white.

#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <vector>

namespace brelo::ui {

// The dark/light modules of a QR code, row by row; empty when the text cannot be encoded.
struct QrMatrix {
    int size = 0;
    std::vector<bool> modules;
    bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y * size + x)]; }
};

// Encodes `text` (UTF-8, the encoder's default error correction) into a matrix.
QrMatrix encodeQr(const QString& text);

class QrCodePreview : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString data READ data WRITE setData NOTIFY dataChanged)
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY dataChanged)
    // The square's side.
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit QrCodePreview(QQuickItem* parent = nullptr);
    QString data() const { return _data; }
    void setData(const QString& data);
    int moduleCount() const { return _matrix.size; }
    qreal size() const { return _size; }
    void setSize(qreal size);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void dataChanged();
    void sizeChanged();

private:
    QString _data;
    QrMatrix _matrix;
    qreal _size = 180;
};

}  // namespace brelo::ui
