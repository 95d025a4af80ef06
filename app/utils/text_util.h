#pragma once

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QFont>

namespace brelo {

struct TextUtil {
    // The width and height of the text laid out on one line in the font.
    static QSizeF textSize(const QString& text, const QFont& style);
};

}  // namespace brelo
