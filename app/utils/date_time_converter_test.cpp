#include "app/utils/date_time_converter.h"

#include <gtest/gtest.h>

#include <ctime>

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

// The local zone of these cases is Malta's (+01:00 in winter, +02:00 from the last Sunday of
// March, when 02:00 jumps to 03:00), so summer time and zone changes show in the results.
class AddMonthsNoOverflowTest : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = qgetenv("TZ");
        qputenv("TZ", "Europe/Malta");
        tzset();
    }
    void TearDown() override {
        if (_saved.isNull()) qunsetenv("TZ");
        else qputenv("TZ", _saved);
        tzset();
    }
    QByteArray _saved;
};

TEST_F(AddMonthsNoOverflowTest, DayIsClampedToTheTargetMonth) {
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
        {{2025, 10, 31}, -8, {2025, 2, 28}},  {{2025, 1, 31}, 11, {2025, 12, 31}},
    };
    for (const Case& c : cases) {
        const QDateTime from(c.from, QTime(13, 45, 7, 250), QTimeZone(3600));
        const QDateTime to = addMonthsNoOverflow(from, c.months);
        EXPECT_EQ(to.date(), c.to) << c.from.toString(Qt::ISODate).toStdString() << " + " << c.months;
        EXPECT_EQ(to.time(), QTime(13, 45, 7, 250));
        EXPECT_EQ(to.timeSpec(), Qt::LocalTime);
    }
}

TEST_F(AddMonthsNoOverflowTest, TheResultIsLocalWithTheFieldsTheInputShows) {
    struct Case {
        const char* name;
        QDateTime from;
        int months;
        QString to;  // the local result with its offset
    };
    const Case cases[] = {
        // A UTC input's fields are kept, not its moment: 23:30 UTC stays 23:30, now local.
        {"utc", QDateTime(QDate(2025, 1, 31), QTime(23, 30), QTimeZone::utc()), 1, "2025-02-28T23:30:00.000+01:00"},
        {"fixed offset", QDateTime(QDate(2025, 7, 10), QTime(8, 0, 0, 5), QTimeZone(-5 * 3600)), 1,
         "2025-08-10T08:00:00.005+02:00"},
        // Across the start and the end of summer time the hour stays and the offset follows.
        {"into summer", QDateTime(QDate(2025, 1, 15), QTime(10, 0), Qt::LocalTime), 6, "2025-07-15T10:00:00.000+02:00"},
        {"out of summer", QDateTime(QDate(2025, 7, 31), QTime(10, 0), Qt::LocalTime), -5,
         "2025-02-28T10:00:00.000+01:00"},
        {"day of the change", QDateTime(QDate(2025, 2, 28), QTime(1, 59, 59), Qt::LocalTime), 1,
         "2025-03-28T01:59:59.000+01:00"},
        // 02:30 does not exist on 30 March 2025: the result is the moment an hour later.
        {"skipped hour", QDateTime(QDate(2025, 1, 30), QTime(2, 30), QTimeZone::utc()), 2,
         "2025-03-30T03:30:00.000+02:00"},
        {"after the skipped hour", QDateTime(QDate(2025, 1, 30), QTime(3, 0), Qt::LocalTime), 2,
         "2025-03-30T03:00:00.000+02:00"},
    };
    for (const Case& c : cases) {
        const QDateTime to = addMonthsNoOverflow(c.from, c.months);
        EXPECT_TRUE(to.isValid()) << c.name;
        EXPECT_EQ(to.timeSpec(), Qt::LocalTime) << c.name;
        EXPECT_EQ(to.toOffsetFromUtc(to.offsetFromUtc()).toString(Qt::ISODateWithMs), c.to) << c.name;
    }
}

}  // namespace
}  // namespace brelo
