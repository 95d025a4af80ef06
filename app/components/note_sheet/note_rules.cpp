#include "app/components/note_sheet/note_rules.h"

#include <QtCore/QRegularExpression>

namespace brelo {

std::optional<QString> EmailValidator::validate(const QString& text, bool required) {
    const QString value = text.trimmed();
    if (value.isEmpty()) {
        if (required) return QStringLiteral("Email address is required");
        return std::nullopt;
    }
    static const QRegularExpression address(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]{2,}$)"));
    if (!address.match(value).hasMatch()) return QStringLiteral("Please enter a valid email address");
    return std::nullopt;
}

}  // namespace brelo
