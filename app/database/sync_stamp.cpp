#include "app/database/sync_stamp.h"

#include "app/utils/clock.h"

namespace brelo::db {

std::int64_t syncStampNow(const Clock& clock) {
    const std::int64_t now = clock.nowMicros();
    std::int64_t seconds = now / 1000000;
    if (now % 1000000 < 0) --seconds;  // towards the earlier second before 1970
    return seconds * 1000000;
}

}  // namespace brelo::db
