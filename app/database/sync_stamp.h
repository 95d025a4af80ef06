#pragma once

#include <cstdint>

namespace brelo {
class Clock;
}

namespace brelo::db {

// The current UTC time cut to the whole second, in microseconds since the Unix epoch.
std::int64_t syncStampNow(const Clock& clock);

}  // namespace brelo::db
