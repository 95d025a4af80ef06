#include "app/utils/date_time_converter.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

TEST(DateTimeConverterTest, UtcTextHasMillisecondsAndZ) {
    EXPECT_EQ(DateTimeConverter::toIsoUtcString(utc(2025, 3, 7, 8, 5, 3, 120)), "2025-03-07T08:05:03.120Z");
    const QDateTime athens(QDate(2025, 7, 1), QTime(10, 30), QTimeZone(3 * 3600));
    EXPECT_EQ(DateTimeConverter::toIsoUtcString(athens), "2025-07-01T07:30:00.000Z");
    // Microseconds below the millisecond are dropped, not rounded.
    EXPECT_EQ(DateTimeConverter::toIsoUtcString(std::int64_t{1741334703123456}), "2025-03-07T08:05:03.123Z");
    EXPECT_EQ(DateTimeConverter::toIsoUtcString(std::int64_t{-1}), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(DateTimeConverter::toIsoUtcString(utc(987, 1, 2)), "0987-01-02T00:00:00.000Z");
}

TEST(DateTimeConverterTest, LocalTextEndsInTheOffset) {
    const QDateTime moment = utc(2025, 7, 1, 8, 30, 0, 999);
    EXPECT_EQ(DateTimeConverter::toIsoWithOffset(moment, QTimeZone(2 * 3600)), "2025-07-01T10:30:00+02:00");
    EXPECT_EQ(DateTimeConverter::toIsoWithOffset(moment, QTimeZone::utc()), "2025-07-01T08:30:00+00:00");
    EXPECT_EQ(DateTimeConverter::toIsoWithOffset(moment, QTimeZone(-(3 * 3600 + 30 * 60))), "2025-07-01T05:00:00-03:30");
    EXPECT_EQ(DateTimeConverter::toIsoWithOffset(moment, QTimeZone(5 * 3600 + 45 * 60)), "2025-07-01T14:15:00+05:45");
    // A zone with summer time gives the offset of that moment.
    const QTimeZone malta("Europe/Malta");
    ASSERT_TRUE(malta.isValid());
    EXPECT_EQ(DateTimeConverter::toIsoWithOffset(utc(2025, 1, 15, 12), malta), "2025-01-15T13:00:00+01:00");
    EXPECT_EQ(DateTimeConverter::toIsoWithOffset(utc(2025, 7, 15, 12), malta), "2025-07-15T14:00:00+02:00");
}

TEST(AddMonthsNoOverflowTest, DayIsClampedToTheTargetMonth) {
    struct Case {
        QDate from;
        int months;
        QDate to;
    };
    const Case cases[] = {
        {{2025, 1, 31}, 1, {2025, 2, 28}},  {{2024, 1, 31}, 1, {2024, 2, 29}}, {{2024, 1, 30}, 1, {2024, 2, 29}},
        {{2025, 3, 31}, -1, {2025, 2, 28}}, {{2024, 3, 31}, -1, {2024, 2, 29}}, {{2025, 5, 15}, 12, {2026, 5, 15}},
        {{2024, 2, 29}, 12, {2025, 2, 28}}, {{2025, 12, 31}, 2, {2026, 2, 28}}, {{2025, 1, 10}, -1, {2024, 12, 10}},
        {{2025, 11, 30}, 13, {2026, 12, 30}}, {{2025, 1, 31}, -25, {2022, 12, 31}}, {{2025, 8, 31}, 0, {2025, 8, 31}},
    };
    for (const Case& c : cases) {
        const QDateTime from(c.from, QTime(13, 45, 7, 250), QTimeZone(3600));
        const QDateTime to = addMonthsNoOverflow(from, c.months);
        EXPECT_EQ(to.date(), c.to) << c.from.toString(Qt::ISODate).toStdString() << " + " << c.months;
        EXPECT_EQ(to.time(), QTime(13, 45, 7, 250));
        EXPECT_EQ(to.offsetFromUtc(), 3600);
    }
}

}  // namespace
}  // namespace brelo
