#include "app/database/daos/sync/utf16_cut.h"

#include <QtCore/QString>

namespace brelo::db {

std::string cutToUtf16Units(const std::string& text, std::size_t limit) {
    // No UTF-8 text of at most `limit` bytes holds more than `limit` code units.
    if (text.size() <= limit) return text;
    const QString wide = QString::fromStdString(text);
    if (static_cast<std::size_t>(wide.size()) <= limit) return text;
    auto length = static_cast<qsizetype>(limit);
    if (length > 0 && wide.at(length - 1).isHighSurrogate()) --length;
    return wide.left(length).toStdString();
}

}  // namespace brelo::db
