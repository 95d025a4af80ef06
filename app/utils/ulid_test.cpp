#include "app/utils/ulid.h"

#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace brelo {
namespace {

using namespace std::chrono_literals;

const std::regex kUlidForm("^[0-9abcdefghjkmnpqrstvwxyz]{26}$");
const std::regex kUuidForm("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");

TEST(UlidTest, IsTwentySixLowerCaseCrockfordCharactersWithTheTimeFirst) {
    testing::FakeClock clock(1767225600000000LL);  // 2026-01-01T00:00:00Z
    UlidGenerator generator(&clock);
    const std::string id = generator.next();
    EXPECT_TRUE(std::regex_match(id, kUlidForm)) << id;
    EXPECT_EQ(id.substr(0, 10), "01kdvdna00");
    EXPECT_TRUE(isValidUlid(id));
    EXPECT_TRUE(std::regex_match(newUlid(), kUlidForm));
}

TEST(UlidTest, TenThousandIdsInOneMillisecondStrictlyIncrease) {
    testing::FakeClock clock;
    UlidGenerator generator(&clock);
    std::string previous = generator.next();
    for (int i = 0; i < 10000; ++i) {
        std::string id = generator.next();
        ASSERT_LT(previous, id) << "at " << i;
        ASSERT_EQ(previous.substr(0, 10), id.substr(0, 10));
        previous = std::move(id);
    }
}

TEST(UlidTest, StaysOrderedWhenTheClockStepsBack) {
    testing::FakeClock clock;
    UlidGenerator generator(&clock);
    const std::string before = generator.next();
    clock.setNow(clock.nowMicros() - 5'000'000);
    EXPECT_LT(before, generator.next());
    clock.setNow(clock.nowMicros() + 10'000'000);
    const std::string later = generator.next();
    EXPECT_LT(before, later);
    EXPECT_NE(before.substr(0, 10), later.substr(0, 10));
}

TEST(UlidTest, UuidFormHasTheSameSixteenBytes) {
    EXPECT_EQ(ulidToUuid("01arz3ndektsv4rrffq69g5fav"), "01563e3a-b5d3-d676-4c61-efb99302bd5b");
    EXPECT_EQ(ulidToUuid("01ARZ3NDEKTSV4RRFFQ69G5FAV"), "01563e3a-b5d3-d676-4c61-efb99302bd5b");
    EXPECT_EQ(ulidToUuid("00000000000000000000000000"), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(ulidToUuid("7zzzzzzzzzzzzzzzzzzzzzzzzz"), "ffffffff-ffff-ffff-ffff-ffffffffffff");
    EXPECT_TRUE(std::regex_match(ulidToUuid(newUlid()), kUuidForm));
}

TEST(UlidTest, MalformedTextsAreRefused) {
    for (const char* bad : {"", "01arz3ndektsv4rrffq69g5fa", "01arz3ndektsv4rrffq69g5favx",
                            "01arz3ndektsv4rrffq69g5fa!", "01arz3ndektsv4rrffq69g5fau",
                            "81arz3ndektsv4rrffq69g5fav"}) {
        EXPECT_FALSE(isValidUlid(bad)) << bad;
        EXPECT_THROW(ulidToUuid(bad), std::invalid_argument) << bad;
    }
}

TEST(UuidTest, VersionFourForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = newUuidV4();
        ASSERT_TRUE(std::regex_match(id, kUuidForm)) << id;
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace brelo
