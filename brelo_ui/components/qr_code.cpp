#include "brelo_ui/components/qr_code.h"

#include <QtGui/QPainter>

#include <qrencode.h>

#include <memory>

namespace brelo::ui {

QrMatrix encodeQr(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0,
                          QR_ECLEVEL_L),
        &QRcode_free);
    QrMatrix m;
    if (!code) return m;
    m.size = code->width;
    m.modules.resize(static_cast<std::size_t>(m.size * m.size));
    for (std::size_t i = 0; i < m.modules.size(); ++i) m.modules[i] = (code->data[i] & 1) != 0;
    return m;
}

QrCodePreview::QrCodePreview(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    setSize(_size);
    setImplicitSize(_size, _size);
}

void QrCodePreview::setSize(qreal size) {
    if (size == _size && width() == size && height() == size) return;
    _size = size;
    setImplicitSize(size, size);
    setWidth(size);
    setHeight(size);
    Q_EMIT sizeChanged();
}

void QrCodePreview::setData(const QString& data) {
    if (data == _data) return;
    _data = data;
    _matrix = encodeQr(data);
    Q_EMIT dataChanged();
    update();
}

void QrCodePreview::paint(QPainter* painter) {
    const QRectF area(0, 0, width(), height());
    painter->fillRect(area, Qt::white);
    if (_matrix.size == 0) return;
    const double cell = std::min(width(), height()) / _matrix.size;
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (int y = 0; y < _matrix.size; ++y) {
        for (int x = 0; x < _matrix.size; ++x) {
            // Cells overlap by a hair so no seams show between neighbours.
            if (_matrix.dark(x, y)) painter->drawRect(QRectF(x * cell, y * cell, cell + 0.01, cell + 0.01));
        }
    }
}

}  // namespace brelo::ui
