#include "app/database/models/iso_time.h"

#include <fmt/format.h>

#include <ctime>
#include <stdexcept>

namespace brelo::db::models {

namespace {

constexpr std::int64_t microsPerSecond = 1'000'000;
constexpr std::int64_t microsPerDay = 86'400 * microsPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2 ? 1 : 0), m, d};
}

bool leapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}
    bool atEnd() const { return _pos >= _text.size(); }
    char peek() const { return atEnd() ? '\0' : _text[_pos]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++_pos;
        return true;
    }
    bool isDigit() const { return peek() >= '0' && peek() <= '9'; }
    // Exactly `count` digits.
    std::int64_t digits(std::size_t count) {
        std::int64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!isDigit()) fail();
            value = value * 10 + (_text[_pos++] - '0');
        }
        return value;
    }
    [[noreturn]] void fail() const {
        throw std::invalid_argument(fmt::format("Invalid date format {}", _text));
    }

private:
    std::string_view _text;
    std::size_t _pos = 0;
};

// The date and time of day of `micros` read as a UTC instant, without a zone suffix.
std::string isoWallClockText(std::int64_t micros) {
    const std::int64_t days = floorDiv(micros, microsPerDay);
    const std::int64_t inDay = micros - days * microsPerDay;
    const Civil date = civilFromDays(days);
    const std::int64_t seconds = inDay / microsPerSecond;
    const std::int64_t fraction = inDay % microsPerSecond;
    std::string out = date.year >= 0 && date.year <= 9999
                          ? fmt::format("{:04}-{:02}-{:02}", date.year, date.month, date.day)
                          : fmt::format("{:+07}-{:02}-{:02}", date.year, date.month, date.day);
    out += fmt::format("T{:02}:{:02}:{:02}.{:03}", seconds / 3600, (seconds / 60) % 60, seconds % 60, fraction / 1000);
    if (fraction % 1000 != 0) out += fmt::format("{:03}", fraction % 1000);
    return out;
}

// A parsed text: the wall clock read as UTC, less the offset when one was given.
struct IsoParsedText {
    std::int64_t micros;
    bool zoned;
};

IsoParsedText isoParseText(std::string_view text) {
    Reader r(text);
    const std::int64_t year = r.digits(4);
    if (!r.take('-')) r.fail();
    const auto month = static_cast<unsigned>(r.digits(2));
    if (!r.take('-')) r.fail();
    const auto day = static_cast<unsigned>(r.digits(2));
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) r.fail();
    std::int64_t hour = 0, minute = 0, second = 0, fraction = 0, offsetMinutes = 0;
    bool zoned = false;
    if (!r.atEnd()) {
        if (!r.take('T') && !r.take('t') && !r.take(' ')) r.fail();
        hour = r.digits(2);
        if (!r.take(':')) r.fail();
        minute = r.digits(2);
        if (r.take(':')) {
            second = r.digits(2);
            if (r.take('.') || r.take(',')) {
                if (!r.isDigit()) r.fail();
                std::int64_t scale = 100'000;
                while (r.isDigit()) {
                    const std::int64_t digit = r.digits(1);
                    if (scale > 0) fraction += digit * scale;
                    scale /= 10;
                }
            }
        }
        if (hour > 23 || minute > 59 || second > 59) r.fail();
        if (r.take('Z') || r.take('z')) {
            zoned = true;
        } else if (r.peek() == '+' || r.peek() == '-') {
            zoned = true;
            const int sign = r.take('-') ? -1 : (r.take('+'), 1);
            const std::int64_t offsetHours = r.digits(2);
            std::int64_t offsetMins = 0;
            if (r.take(':')) {
                offsetMins = r.digits(2);
            } else if (r.isDigit()) {
                offsetMins = r.digits(2);
            }
            if (offsetHours > 23 || offsetMins > 59) r.fail();
            offsetMinutes = sign * (offsetHours * 60 + offsetMins);
        }
    }
    if (!r.atEnd()) r.fail();
    const std::int64_t seconds =
        daysFromCivil(year, month, day) * 86'400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    return {seconds * microsPerSecond + fraction, zoned};
}

// The local zone's offset from UTC at the UTC instant `seconds`, in seconds.
std::int64_t isoLocalOffsetAt(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

// The UTC instant of a local wall clock given as seconds read as UTC (the first of two
// readings in the hour that repeats, the later hour for one that is skipped).
std::int64_t isoInstantOfLocalWallClock(std::int64_t wallSeconds) {
    std::int64_t guess = wallSeconds - isoLocalOffsetAt(wallSeconds);
    guess = wallSeconds - isoLocalOffsetAt(guess);
    return guess;
}

}  // namespace

std::string isoTextFromMicros(std::int64_t micros) { return isoWallClockText(micros) + 'Z'; }

std::int64_t microsFromIsoText(std::string_view text) { return isoParseText(text).micros; }

std::string isoTextFromMarked(const MarkedTime& time) {
    if (time.utc) return isoTextFromMicros(time.micros);
    const std::int64_t seconds = floorDiv(time.micros, microsPerSecond);
    return isoWallClockText(time.micros + isoLocalOffsetAt(seconds) * microsPerSecond);
}

MarkedTime markedTimeFromIsoText(std::string_view text) {
    const IsoParsedText parsed = isoParseText(text);
    if (parsed.zoned) return MarkedTime::utcAt(parsed.micros);
    const std::int64_t wallSeconds = floorDiv(parsed.micros, microsPerSecond);
    const std::int64_t fraction = parsed.micros - wallSeconds * microsPerSecond;
    return MarkedTime::localAt(isoInstantOfLocalWallClock(wallSeconds) * microsPerSecond + fraction);
}

nlohmann::ordered_json isoOrNull(const std::optional<std::int64_t>& micros) {
    if (!micros) return nullptr;
    return isoTextFromMicros(*micros);
}

}  // namespace brelo::db::models
