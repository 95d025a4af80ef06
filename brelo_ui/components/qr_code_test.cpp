#include "brelo_ui/components/qr_code.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

namespace brelo::ui {
namespace {

// Draws the matrix with a quiet zone and reads it back with an independent decoder.
std::string decode(const QrMatrix& m) {
    const int scale = 4, quiet = 4;
    const int side = (m.size + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < m.size; ++y) {
        for (int x = 0; x < m.size; ++x) {
            if (!m.dark(x, y)) continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar* line = image.scanLine((y + quiet) * scale + dy);
                for (int dx = 0; dx < scale; ++dx) line[(x + quiet) * scale + dx] = 0;
            }
        }
    }
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(image.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? result.text().empty() ? std::string() : QString::fromStdWString(result.text()).toStdString()
                            : std::string("<unreadable>");
}

TEST(QrCode, EncodesTextThatADecoderReadsBack) {
    for (const char* text : {"https://example.invalid/receipt/01J9Z8", "Ä café № 42", "0"}) {
        const QrMatrix m = encodeQr(QString::fromUtf8(text));
        ASSERT_GT(m.size, 0) << text;
        EXPECT_EQ(decode(m), text);
    }
}

TEST(QrCode, EmptyTextGivesNoMatrix) {
    EXPECT_EQ(encodeQr(QString()).size, 0);
}

}  // namespace
}  // namespace brelo::ui
