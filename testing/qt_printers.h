#pragma once

// Readable GoogleTest output for Qt values; every test binary includes this.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}
