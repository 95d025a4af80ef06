#include "app/features/ordering/data/repositories/date_time_type_converter.h"

#include "app/utils/date_time_converter.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace brelo::ordering {

DateTimeTypeConverter::DateTimeTypeConverter(QTimeZone localZone) : _localZone(std::move(localZone)) {}

std::optional<std::string> DateTimeTypeConverter::toJson(const std::optional<std::int64_t>& micros) const {
    if (!micros) return std::nullopt;
    // Whole milliseconds towards the past, so a moment before 1970 keeps its second.
    const std::int64_t millis = *micros >= 0 ? *micros / 1000 : -((-*micros + 999) / 1000);
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc());
    return DateTimeConverter::toIsoWithOffset(moment, _localZone);
}

std::optional<std::int64_t> DateTimeTypeConverter::fromJson(const std::optional<std::string>& text) const {
    if (!text) return std::nullopt;
    QDateTime parsed = QDateTime::fromString(QString::fromStdString(*text), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    if (parsed.timeSpec() == Qt::LocalTime) parsed = QDateTime(parsed.date(), parsed.time(), _localZone);
    if (!parsed.isValid()) return std::nullopt;
    return parsed.toMSecsSinceEpoch() * 1000;
}

}  // namespace brelo::ordering
