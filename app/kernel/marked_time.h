#pragma once

#include <cstdint>

namespace brelo {

// An instant with microsecond resolution that remembers whether it was given as a UTC time or
// as a local time. The mark takes part in equality: the same instant marked UTC and marked
// local are two different values, and the local one is written without the "Z" of UTC.
// Stored rows hold plain UTC microseconds; times read from them are marked UTC.
struct MarkedTime {
    std::int64_t micros = 0;  // since the Unix epoch, of the UTC instant
    bool utc = true;

    static constexpr MarkedTime utcAt(std::int64_t micros) { return {micros, true}; }
    static constexpr MarkedTime localAt(std::int64_t micros) { return {micros, false}; }

    constexpr MarkedTime toUtc() const { return {micros, true}; }
    constexpr MarkedTime toLocal() const { return {micros, false}; }

    constexpr bool operator==(const MarkedTime&) const = default;
};

}  // namespace brelo
