#include "app/utils/text_util.h"

#include <QtGui/QFontMetricsF>

namespace brelo {

QSizeF TextUtil::textSize(const QString& text, const QFont& style) {
    return QFontMetricsF(style).size(Qt::TextSingleLine, text);
}

}  // namespace brelo
