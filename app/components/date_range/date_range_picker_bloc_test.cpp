#include "app/components/date_range/date_range_picker_bloc.h"

#include <QtCore/QLocale>

#include <ctime>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace brelo {
namespace {

QDateTime pickerMoment(int y, int m, int d, int h = 15, int min = 30) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
QDate pickerDay(int y, int m, int d) { return QDate(y, m, d); }

// Wednesday 12 March 2025, mid-afternoon.
const QDateTime kWednesday = pickerMoment(2025, 3, 12);

struct PickerCase {
    const char* name;
    QDateTime now;
    std::vector<DateRangePickerEvent> events;
    std::optional<DateRange> range;
    std::string label;
};
void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.name; }

class DateRangePickerRules : public ::testing::TestWithParam<PickerCase> {};

TEST_P(DateRangePickerRules, GiveTheRangeAndItsLabel) {
    const PickerCase& c = GetParam();
    auto bloc = std::make_shared<DateRangePickerBloc>(std::nullopt, c.now);
    for (const auto& e : c.events) bloc->add(e);
    const DateRangePickerModel& model = bloc->state().model;
    EXPECT_EQ(model.range, c.range);
    EXPECT_EQ(model.label(), c.label);
    EXPECT_EQ(model.result().has_value(), c.range.has_value());
}

using Cat = DateRangePickerCategorySelected;
using C = DateRangePickerCategory;

INSTANTIATE_TEST_SUITE_P(
    OnWednesday12March2025, DateRangePickerRules,
    ::testing::Values(
        PickerCase{"NoRange", kWednesday, {}, std::nullopt, ""},
        PickerCase{"Today", kWednesday, {Cat{C::today}}, DateRange{pickerDay(2025, 3, 12), pickerDay(2025, 3, 12)}, "Today"},
        PickerCase{"Yesterday", kWednesday, {Cat{C::yesterday}}, DateRange{pickerDay(2025, 3, 11), pickerDay(2025, 3, 11)}, "Yesterday"},
        PickerCase{"LastDefault", kWednesday, {Cat{C::last}}, DateRange{pickerDay(2025, 3, 5), pickerDay(2025, 3, 12)}, "Last 7 days"},
        PickerCase{"LastWithoutToday", kWednesday, {Cat{C::last}, DateRangePickerIncludeTodayToggled{false}},
                   DateRange{pickerDay(2025, 3, 5), pickerDay(2025, 3, 11)}, "Last 7 days"},
        PickerCase{"OneWeek", kWednesday,
                   {Cat{C::last}, DateRangePickerLastUnitChanged{LastUnit::weeks}, DateRangePickerLastCountChanged{1}},
                   DateRange{pickerDay(2025, 3, 5), pickerDay(2025, 3, 12)}, "Last 1 week"},
        PickerCase{"CountZeroIsOne", kWednesday, {Cat{C::last}, DateRangePickerLastCountChanged{0}},
                   DateRange{pickerDay(2025, 3, 11), pickerDay(2025, 3, 12)}, "Last 1 day"},
        PickerCase{"NegativeCountIsOne", kWednesday, {Cat{C::last}, DateRangePickerLastCountChanged{-4}},
                   DateRange{pickerDay(2025, 3, 11), pickerDay(2025, 3, 12)}, "Last 1 day"},
        PickerCase{"TwoQuarters", kWednesday,
                   {Cat{C::last}, DateRangePickerLastUnitChanged{LastUnit::quarters}, DateRangePickerLastCountChanged{2}},
                   DateRange{pickerDay(2024, 9, 12), pickerDay(2025, 3, 12)}, "Last 2 quarters"},
        PickerCase{"ThreeMonthsFrom31May", pickerMoment(2025, 5, 31),
                   {Cat{C::last}, DateRangePickerLastUnitChanged{LastUnit::months}, DateRangePickerLastCountChanged{3}},
                   DateRange{pickerDay(2025, 3, 3), pickerDay(2025, 5, 31)}, "Last 3 months"},
        PickerCase{"ThreeMonthsFrom31MayInALeapYear", pickerMoment(2024, 5, 31),
                   {Cat{C::last}, DateRangePickerLastUnitChanged{LastUnit::months}, DateRangePickerLastCountChanged{3}},
                   DateRange{pickerDay(2024, 3, 2), pickerDay(2024, 5, 31)}, "Last 3 months"},
        PickerCase{"OneYearFrom29February", pickerMoment(2024, 2, 29),
                   {Cat{C::last}, DateRangePickerLastUnitChanged{LastUnit::years}, DateRangePickerLastCountChanged{1}},
                   DateRange{pickerDay(2023, 3, 1), pickerDay(2024, 2, 29)}, "Last 1 year"},
        PickerCase{"MonthsAcrossTheYear", pickerMoment(2025, 1, 15),
                   {Cat{C::last}, DateRangePickerLastUnitChanged{LastUnit::months}, DateRangePickerLastCountChanged{14}},
                   DateRange{pickerDay(2023, 11, 15), pickerDay(2025, 1, 15)}, "Last 14 months"},
        PickerCase{"WeekToDate", kWednesday, {DateRangePickerPeriodToDateSelected{PeriodToDateOption::week}},
                   DateRange{pickerDay(2025, 3, 10), pickerDay(2025, 3, 12)}, "Week to date"},
        PickerCase{"WeekToDateOnAMonday", pickerMoment(2025, 3, 10), {DateRangePickerPeriodToDateSelected{PeriodToDateOption::week}},
                   DateRange{pickerDay(2025, 3, 10), pickerDay(2025, 3, 10)}, "Week to date"},
        PickerCase{"WeekToDateOnASunday", pickerMoment(2025, 3, 16), {DateRangePickerPeriodToDateSelected{PeriodToDateOption::week}},
                   DateRange{pickerDay(2025, 3, 10), pickerDay(2025, 3, 16)}, "Week to date"},
        PickerCase{"MonthToDate", kWednesday, {DateRangePickerPeriodToDateSelected{PeriodToDateOption::month}},
                   DateRange{pickerDay(2025, 3, 1), pickerDay(2025, 3, 12)}, "Month to date"},
        PickerCase{"QuarterToDate", kWednesday, {DateRangePickerPeriodToDateSelected{PeriodToDateOption::quarter}},
                   DateRange{pickerDay(2025, 1, 1), pickerDay(2025, 3, 12)}, "Quarter to date"},
        PickerCase{"YearToDateOnNewYear", pickerMoment(2025, 1, 1, 0, 5), {DateRangePickerPeriodToDateSelected{PeriodToDateOption::year}},
                   DateRange{pickerDay(2025, 1, 1), pickerDay(2025, 1, 1)}, "Year to date"},
        PickerCase{"QuarterFour2024", kWednesday, {DateRangePickerQuarterSelected{QuarterPeriod{2024, 4}}},
                   DateRange{pickerDay(2024, 10, 1), pickerDay(2024, 12, 31)}, "Q4 2024"},
        PickerCase{"TwoTapsBackwards", kWednesday,
                   {DateRangePickerDaySelected{pickerDay(2025, 2, 20)}, DateRangePickerDaySelected{pickerDay(2025, 2, 3)}},
                   DateRange{pickerDay(2025, 2, 3), pickerDay(2025, 2, 20)}, "3 Feb \u2013 20 Feb 2025"},
        PickerCase{"AThirdTapStartsAnew", kWednesday,
                   {DateRangePickerDaySelected{pickerDay(2025, 2, 20)}, DateRangePickerDaySelected{pickerDay(2025, 2, 3)},
                    DateRangePickerDaySelected{pickerDay(2025, 3, 5)}},
                   DateRange{pickerDay(2025, 3, 5), pickerDay(2025, 3, 5)}, "5 Mar 2025"},
        PickerCase{"ATapAfterAPresetIsCustom", kWednesday,
                   {DateRangePickerPeriodToDateSelected{PeriodToDateOption::month}, DateRangePickerDaySelected{pickerDay(2025, 3, 4)}},
                   DateRange{pickerDay(2025, 3, 4), pickerDay(2025, 3, 4)}, "4 Mar 2025"},
        PickerCase{"ATapAfterAPresetStartsARange", kWednesday,
                   {Cat{C::today}, DateRangePickerDaySelected{pickerDay(2025, 3, 4)}, DateRangePickerDaySelected{pickerDay(2025, 3, 9)}},
                   DateRange{pickerDay(2025, 3, 4), pickerDay(2025, 3, 9)}, "4 Mar \u2013 9 Mar 2025"},
        PickerCase{"CustomRangeKeepsThePresetsRange", kWednesday,
                   {DateRangePickerPeriodToDateSelected{PeriodToDateOption::month}, Cat{C::periodToDate}, Cat{C::customRange}},
                   DateRange{pickerDay(2025, 3, 1), pickerDay(2025, 3, 12)}, "1 Mar \u2013 12 Mar 2025"},
        PickerCase{"PeriodToDateAloneKeepsTheLabel", kWednesday, {Cat{C::today}, Cat{C::periodToDate}},
                   DateRange{pickerDay(2025, 3, 12), pickerDay(2025, 3, 12)}, "Today"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateRangePickerModelTest, OpensOnTheMonthOfNowOrOfTheRangesEndInCustomRange) {
    const DateRangePickerModel empty = DateRangePickerModel::initial(std::nullopt, kWednesday);
    EXPECT_EQ(empty.category, DateRangePickerCategory::customRange);
    EXPECT_EQ(empty.displayedMonth, pickerDay(2025, 3, 1));
    EXPECT_FALSE(empty.canGoNext());
    EXPECT_EQ(empty.firstDate(), pickerDay(2020, 1, 1));
    EXPECT_EQ(empty.lastDate(), pickerDay(2025, 3, 12));

    const DateRangePickerModel given =
        DateRangePickerModel::initial(DateRange{pickerDay(2024, 12, 15), pickerDay(2025, 1, 10)}, kWednesday);
    EXPECT_EQ(given.displayedMonth, pickerDay(2025, 1, 1));
    EXPECT_TRUE(given.canGoNext());
    EXPECT_EQ(given.label(), "15 Dec 2024 \u2013 10 Jan 2025");
    EXPECT_EQ(given.calendarMonths(true), (std::vector<QDate>{pickerDay(2024, 12, 1), pickerDay(2025, 1, 1)}));
    EXPECT_EQ(given.calendarMonths(false), (std::vector<QDate>{pickerDay(2025, 1, 1)}));
}

TEST(DateRangePickerBlocTest, StepsBackFreelyAndForwardOnlyUpToTheCurrentMonth) {
    auto bloc = std::make_shared<DateRangePickerBloc>(std::nullopt, kWednesday);
    int emitted = 0;
    auto subscription = bloc->listen([&](const DateRangePickerState&) { ++emitted; });
    bloc->add(DateRangePickerMonthStepped{1});
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(bloc->state().model.displayedMonth, pickerDay(2025, 3, 1));
    bloc->add(DateRangePickerMonthStepped{-1});
    EXPECT_EQ(bloc->state().model.displayedMonth, pickerDay(2025, 2, 1));
    bloc->add(DateRangePickerMonthStepped{1});
    EXPECT_EQ(bloc->state().model.displayedMonth, pickerDay(2025, 3, 1));
    for (int i = 0; i < 70; ++i) bloc->add(DateRangePickerMonthStepped{-1});
    EXPECT_EQ(bloc->state().model.displayedMonth, pickerDay(2019, 5, 1));  // no lower limit
}

TEST(DateRangePickerBlocTest, APresetShowsTheMonthOfItsEndAndARangeTapKeepsTheMonth) {
    auto bloc = std::make_shared<DateRangePickerBloc>(std::nullopt, kWednesday);
    bloc->add(DateRangePickerQuarterSelected{QuarterPeriod{2024, 3}});
    EXPECT_EQ(bloc->state().model.displayedMonth, pickerDay(2024, 9, 1));
    EXPECT_TRUE(bloc->state().model.selectingStart);
    bloc->add(DateRangePickerDaySelected{pickerDay(2024, 8, 2)});
    EXPECT_EQ(bloc->state().model.displayedMonth, pickerDay(2024, 9, 1));
    EXPECT_FALSE(bloc->state().model.selectingStart);
    EXPECT_EQ(bloc->state().model.category, DateRangePickerCategory::customRange);
    EXPECT_FALSE(bloc->state().model.presetLabel.has_value());
}

TEST(DateRangePickerBlocTest, TheLastPresetKeepsItsCountUnitAndSwitchAcrossCategories) {
    auto bloc = std::make_shared<DateRangePickerBloc>(std::nullopt, kWednesday);
    bloc->add(DateRangePickerLastCountChanged{14});
    bloc->add(DateRangePickerIncludeTodayToggled{false});
    bloc->add(Cat{C::today});
    bloc->add(Cat{C::last});
    EXPECT_EQ(bloc->state().model.range, (DateRange{pickerDay(2025, 2, 26), pickerDay(2025, 3, 11)}));
    EXPECT_EQ(bloc->state().model.label(), "Last 14 days");
}

TEST(DateRangePickerBlocTest, ClosedHolderTakesNoEvents) {
    auto bloc = std::make_shared<DateRangePickerBloc>(std::nullopt, kWednesday);
    bloc->close();
    EXPECT_THROW(bloc->add(Cat{C::today}), BlocClosedError);
}

// Days are calendar days: on the day after the clocks went back, "yesterday" is the day
// before, not 23:00 two days back (midnight minus 24 hours).
TEST(DateRangePickerBlocTest, DaysAreCalendarDaysAcrossAClockChange) {
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Europe/Malta");
    tzset();
    const QDateTime afterChange(pickerDay(2025, 10, 27), QTime(0, 30));
    auto bloc = std::make_shared<DateRangePickerBloc>(std::nullopt, afterChange);
    bloc->add(Cat{C::yesterday});
    EXPECT_EQ(bloc->state().model.range, (DateRange{pickerDay(2025, 10, 26), pickerDay(2025, 10, 26)}));
    bloc->add(Cat{C::last});
    bloc->add(DateRangePickerLastCountChanged{2});
    bloc->add(DateRangePickerIncludeTodayToggled{false});
    EXPECT_EQ(bloc->state().model.range, (DateRange{pickerDay(2025, 10, 25), pickerDay(2025, 10, 26)}));
    if (previous.isNull()) qunsetenv("TZ");
    else qputenv("TZ", previous);
    tzset();
}

TEST(QuarterPeriodTest, RecentCompletedAreTheFourBeforeNowsQuarter) {
    const auto march = QuarterPeriod::recentCompleted(kWednesday);
    EXPECT_EQ(march, (std::vector<QuarterPeriod>{{2024, 4}, {2024, 3}, {2024, 2}, {2024, 1}}));
    const auto may = QuarterPeriod::recentCompleted(pickerMoment(2025, 5, 2));
    EXPECT_EQ(may, (std::vector<QuarterPeriod>{{2025, 1}, {2024, 4}, {2024, 3}, {2024, 2}}));
    EXPECT_EQ((QuarterPeriod{2024, 1}.range()), (DateRange{pickerDay(2024, 1, 1), pickerDay(2024, 3, 31)}));
    EXPECT_EQ((QuarterPeriod{2024, 2}.range()), (DateRange{pickerDay(2024, 4, 1), pickerDay(2024, 6, 30)}));
    EXPECT_EQ(QuarterPeriod::of(pickerDay(2025, 9, 30)), (QuarterPeriod{2025, 3}));
    EXPECT_EQ(QuarterPeriod::of(pickerDay(2025, 10, 1)), (QuarterPeriod{2025, 4}));
}

struct DateLabelCase {
    DateRange range;
    std::string label;
};

TEST(DateRangeLabelTest, NamesDaysMonthsAndYearsInEnglish) {
    const std::vector<DateLabelCase> cases{
        {{pickerDay(2025, 3, 5), pickerDay(2025, 3, 5)}, "5 Mar 2025"},
        {{pickerDay(2025, 3, 3), pickerDay(2025, 3, 9)}, "3 Mar \u2013 9 Mar 2025"},
        {{pickerDay(2025, 1, 1), pickerDay(2025, 3, 31)}, "1 Jan \u2013 31 Mar 2025"},
        {{pickerDay(2024, 12, 15), pickerDay(2025, 1, 10)}, "15 Dec 2024 \u2013 10 Jan 2025"},
        {{pickerDay(2025, 5, 31), pickerDay(2025, 6, 1)}, "31 May \u2013 1 Jun 2025"},
    };
    QLocale::setDefault(QLocale(QLocale::German));
    for (const auto& c : cases) EXPECT_EQ(DateRangeLabel::format(c.range), c.label);
    QLocale::setDefault(QLocale::c());
}

TEST(CalendarUtilsTest, MonthGridsStartOnSundayAndHaveSixWeeks) {
    // June 2025 starts on a Sunday, March 2025 on a Saturday.
    const auto june = CalendarUtils::monthCells(pickerDay(2025, 6, 17));
    ASSERT_TRUE(june[0].has_value());
    EXPECT_EQ(*june[0], pickerDay(2025, 6, 1));
    EXPECT_EQ(*june[29], pickerDay(2025, 6, 30));
    EXPECT_FALSE(june[30].has_value());

    const auto march = CalendarUtils::monthCells(pickerDay(2025, 3, 1));
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(march[static_cast<std::size_t>(i)].has_value()) << i;
    EXPECT_EQ(*march[6], pickerDay(2025, 3, 1));
    EXPECT_EQ(*march[36], pickerDay(2025, 3, 31));  // the sixth week is needed
    EXPECT_FALSE(march[37].has_value());

    EXPECT_EQ(CalendarUtils::daysInMonth(2024, 2), 29);
    EXPECT_EQ(CalendarUtils::daysInMonth(2025, 2), 28);
    EXPECT_EQ(CalendarUtils::addMonths(pickerDay(2025, 1, 31), -2), pickerDay(2024, 11, 1));
    EXPECT_EQ(CalendarUtils::addMonths(pickerDay(2025, 12, 31), 1), pickerDay(2026, 1, 1));
    EXPECT_EQ(CalendarUtils::monthTitle(pickerDay(2025, 3, 9)), "March 2025");
}

TEST(RangeCalendarRulesTest, MarksTheEndsTheBandTodayAndTheDaysOutOfReach) {
    const std::optional<DateRange> range = DateRange{pickerDay(2025, 3, 3), pickerDay(2025, 3, 9)};
    const QDate first = pickerDay(2020, 1, 1), last = pickerDay(2025, 3, 12);
    auto s = [&](QDate d) { return RangeCalendarRules::dayState(d, range, first, last, last); };
    EXPECT_TRUE(s(pickerDay(2025, 3, 3)).isStart);
    EXPECT_FALSE(s(pickerDay(2025, 3, 3)).isEnd);
    EXPECT_TRUE(s(pickerDay(2025, 3, 9)).isEnd);
    EXPECT_TRUE(s(pickerDay(2025, 3, 6)).inRange);
    EXPECT_FALSE(s(pickerDay(2025, 3, 10)).inRange);
    EXPECT_TRUE(s(pickerDay(2025, 3, 12)).isToday);
    EXPECT_FALSE(s(pickerDay(2025, 3, 12)).isDisabled);
    EXPECT_TRUE(s(pickerDay(2025, 3, 13)).isDisabled);
    EXPECT_TRUE(s(pickerDay(2019, 12, 31)).isDisabled);
    EXPECT_FALSE(s(pickerDay(2020, 1, 1)).isDisabled);
}

}  // namespace
}  // namespace brelo
