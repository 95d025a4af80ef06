#pragma once

// The date-time form of the tender JSON ("created_at", "updated_at"): the moment in the till's
// local zone to the second with that zone's offset ("2024-05-01T14:30:45+02:00").

#include <QtCore/QTimeZone>

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::ordering {

class DateTimeTypeConverter {
public:
    explicit DateTimeTypeConverter(QTimeZone localZone);

    // Absent stays absent; fractions of a second are dropped.
    std::optional<std::string> toJson(const std::optional<std::int64_t>& micros) const;
    // An ISO-8601 date-time (with "Z" or an offset; without one, in the local zone), as
    // microseconds since the epoch. Absent, or text that does not parse, gives absent.
    std::optional<std::int64_t> fromJson(const std::optional<std::string>& text) const;

private:
    QTimeZone _localZone;
};

}  // namespace brelo::ordering
