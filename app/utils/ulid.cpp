#include "app/utils/ulid.h"

#include "app/utils/clock.h"

#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

namespace brelo {

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr char kAlphabet[] = "0123456789abcdefghjkmnpqrstvwxyz";

void secureRandom(std::uint8_t* out, int length) {
    if (RAND_bytes(out, length) != 1) throw std::runtime_error("The secure random source failed");
}

int decodeChar(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    switch (c) {
    case 'o': return 0;
    case 'i':
    case 'l': return 1;
    default: break;
    }
    for (int i = 0; i < 32; ++i) {
        if (kAlphabet[i] == c) return i;
    }
    return -1;
}

bool decode(std::string_view text, Uint128& value) {
    if (text.size() != 26) return false;
    const int first = decodeChar(text[0]);
    if (first < 0 || first > 7) return false;  // 26 * 5 = 130 bits: the top two must be zero
    value = 0;
    for (char c : text) {
        const int digit = decodeChar(c);
        if (digit < 0) return false;
        value = (value << 5) | static_cast<Uint128>(digit);
    }
    return true;
}

std::string encode(Uint128 value) {
    std::string out(26, '0');
    for (int i = 25; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kAlphabet[static_cast<unsigned>(value & 31U)];
        value >>= 5;
    }
    return out;
}

std::string uuidText(const std::array<std::uint8_t, 16>& bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0x0f]);
    }
    return out;
}

}  // namespace

std::string UlidGenerator::next() {
    std::uint64_t millis;
    if (_clock) {
        millis = static_cast<std::uint64_t>(_clock->nowMillis());
    } else {
        using namespace std::chrono;
        millis = static_cast<std::uint64_t>(
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    }

    std::lock_guard lock(_mutex);
    if (!_started || millis > _lastMillis) {
        secureRandom(_random.data(), static_cast<int>(_random.size()));
        _lastMillis = millis;
        _started = true;
    } else {
        // Same millisecond, or the clock stepped back: count up from the previous id.
        int i = static_cast<int>(_random.size()) - 1;
        while (i >= 0 && ++_random[static_cast<std::size_t>(i)] == 0) --i;
        if (i < 0) {
            // All 80 bits overflowed: move on to the next millisecond rather than repeat.
            ++_lastMillis;
            secureRandom(_random.data(), static_cast<int>(_random.size()));
        }
    }

    Uint128 value = static_cast<Uint128>(_lastMillis & 0xFFFFFFFFFFFFULL);
    for (std::uint8_t byte : _random) value = (value << 8) | byte;
    return encode(value);
}

std::string newUlid() {
    static UlidGenerator generator;
    return generator.next();
}

bool isValidUlid(std::string_view text) {
    Uint128 value;
    return decode(text, value);
}

std::string ulidToUuid(std::string_view ulid) {
    Uint128 value;
    if (!decode(ulid, value)) {
        throw std::invalid_argument("Not a ULID: \"" + std::string(ulid) + "\"");
    }
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 15; i >= 0; --i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value & 0xff);
        value >>= 8;
    }
    return uuidText(bytes);
}

std::string newUuidV4() {
    std::array<std::uint8_t, 16> bytes{};
    secureRandom(bytes.data(), static_cast<int>(bytes.size()));
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    return uuidText(bytes);
}

}  // namespace brelo
