#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace brelo {

class Clock;

// Makes ULIDs: 26 lower-case Crockford base-32 characters, 48 bits of milliseconds since the
// Unix epoch followed by 80 random bits. Ids are monotonic: within one millisecond (or when
// the clock steps back) the random part is incremented, so ids always sort in creation
// order. Thread-safe.
class UlidGenerator {
public:
    // Uses the system clock when `clock` is null.
    explicit UlidGenerator(const Clock* clock = nullptr) : _clock(clock) {}

    std::string next();

private:
    const Clock* _clock;
    std::mutex _mutex;
    std::uint64_t _lastMillis = 0;
    std::array<std::uint8_t, 10> _random{};
    bool _started = false;
};

// A new id from the process-wide generator on the system clock.
std::string newUlid();

// True for 26 characters of the Crockford alphabet (either case) whose value fits 128 bits.
bool isValidUlid(std::string_view text);

// The 36-character lower-case UUID text of a ULID's 16 bytes (8-4-4-4-12).
// Throws std::invalid_argument for a text that is not a ULID.
std::string ulidToUuid(std::string_view ulid);

// A random (version 4) UUID in its 36-character lower-case text form.
std::string newUuidV4();

}  // namespace brelo
