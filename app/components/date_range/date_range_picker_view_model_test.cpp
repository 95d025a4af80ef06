#include "app/components/date_range/date_range_picker_sheet.h"
#include "app/components/date_range/date_range_picker_view_model.h"
#include "app/components/date_range/range_calendar_grid.h"

#include "app/main.h"
#include "testing/await_task.h"
#include "testing/process_events_until.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo {
namespace {

const QDateTime kPickerNow(QDate(2025, 3, 12), QTime(9, 0));

// Answers the sheet by driving the holder as a user would, then closing with the model's
// result (apply), with nothing (dismiss), or failing.
class ScriptedPickerPresenter final : public DateRangePickerPresenter {
public:
    enum class Answer { apply, dismiss, fail };
    explicit ScriptedPickerPresenter(Answer answer) : _answer(answer) {}

    QCoro::Task<std::optional<DateRangeSelectionResult>> present(std::shared_ptr<DateRangePickerBloc> bloc) override {
        shown = bloc;
        EXPECT_FALSE(bloc->isClosed());
        bloc->add(DateRangePickerCategorySelected{DateRangePickerCategory::last});
        if (_answer == Answer::fail) throw std::runtime_error("the sheet could not be shown");
        if (_answer == Answer::dismiss) co_return std::nullopt;
        co_return bloc->state().model.result();
    }

    std::shared_ptr<DateRangePickerBloc> shown;

private:
    Answer _answer;
};

TEST(DateRangePickerSheetTest, ApplyAnswersTheSelectionAndClosesTheHolder) {
    ScriptedPickerPresenter presenter(ScriptedPickerPresenter::Answer::apply);
    const auto result = testing::awaitTask(DateRangePickerSheet::show(presenter, std::nullopt, kPickerNow));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->range, (DateRange{QDate(2025, 3, 5), QDate(2025, 3, 12)}));
    EXPECT_EQ(result->label, "Last 7 days");
    EXPECT_TRUE(presenter.shown->isClosed());
}

TEST(DateRangePickerSheetTest, DismissingAnswersNothingAndClosesTheHolder) {
    ScriptedPickerPresenter presenter(ScriptedPickerPresenter::Answer::dismiss);
    const auto result = testing::awaitTask(
        DateRangePickerSheet::show(presenter, DateRange{QDate(2025, 3, 1), QDate(2025, 3, 2)}, kPickerNow));
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(presenter.shown->isClosed());
}

TEST(DateRangePickerSheetTest, AFailureReachesTheCallerAfterTheHolderIsClosed) {
    ScriptedPickerPresenter presenter(ScriptedPickerPresenter::Answer::fail);
    EXPECT_THROW(testing::awaitTask(DateRangePickerSheet::show(presenter, std::nullopt, kPickerNow)), std::runtime_error);
    ASSERT_NE(presenter.shown, nullptr);
    EXPECT_TRUE(presenter.shown->isClosed());
}

TEST(DateRangePickerSheetTest, TheScreensPresenterFailsWithoutAWindow) {
    QuickDateRangePickerPresenter presenter(nullptr);
    EXPECT_THROW(testing::awaitTask(DateRangePickerSheet::show(presenter, std::nullopt, kPickerNow)), std::runtime_error);
}

// The screens' presenter: the picker's sheet over the opener's window, answered by its own
// buttons.
class QuickPickerPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setUpQmlEngine(&engine);
        window.resize(900, 700);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: 900; height: 700 }", QUrl());
        opener = qobject_cast<QQuickItem*>(component.create());
        ASSERT_NE(opener, nullptr) << component.errorString().toStdString();
        opener->setParentItem(window.contentItem());
    }
    void TearDown() override { delete opener; }

    // The sheet the presenter opened, once it is there.
    QObject* openSheet() {
        QObject* found = nullptr;
        testing::processEventsUntil([&] {
            for (QQuickItem* child : window.contentItem()->childItems()) {
                if (child->objectName() == QLatin1String("dateRangePickerSheet") && child->property("isOpen").toBool()) {
                    found = child;
                }
            }
            return found != nullptr;
        });
        return found;
    }

    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* opener = nullptr;
};

TEST_F(QuickPickerPresenterTest, DismissingTheSheetAnswersNothing) {
    QuickDateRangePickerPresenter presenter(opener);
    testing::TaskOutcome<std::optional<DateRangeSelectionResult>> outcome;
    auto running = testing::recordOutcome(DateRangePickerSheet::show(presenter, std::nullopt, kPickerNow), outcome);
    QObject* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "dismiss");
    ASSERT_TRUE(testing::processEventsUntil([&] { return outcome.done; }));
    ASSERT_FALSE(outcome.error);
    EXPECT_FALSE(outcome.value->has_value());
}

TEST_F(QuickPickerPresenterTest, ApplyAnswersTheSelectionShownInTheSheet) {
    QuickDateRangePickerPresenter presenter(opener);
    testing::TaskOutcome<std::optional<DateRangeSelectionResult>> outcome;
    auto running = testing::recordOutcome(DateRangePickerSheet::show(presenter, std::nullopt, kPickerNow), outcome);
    QObject* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    auto* vm = qobject_cast<DateRangePickerViewModel*>(sheet->property("viewModel").value<QObject*>());
    ASSERT_NE(vm, nullptr);
    vm->selectPeriodToDate(0);
    QMetaObject::invokeMethod(sheet, "finish", Q_ARG(QVariant, QVariant(vm->result())));
    ASSERT_TRUE(testing::processEventsUntil([&] { return outcome.done; }));
    ASSERT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.value->has_value());
    EXPECT_EQ((*outcome.value)->range, (DateRange{QDate(2025, 3, 10), QDate(2025, 3, 12)}));
    EXPECT_EQ((*outcome.value)->label, "Week to date");
}

TEST(DateRangePickerViewModelTest, ShowsTheModelAndSendsOneEventPerControl) {
    auto bloc = std::make_shared<DateRangePickerBloc>(std::nullopt, kPickerNow);
    DateRangePickerViewModel vm(bloc);
    int changes = 0;
    QObject::connect(&vm, &DateRangePickerViewModel::modelChanged, [&] { ++changes; });
    EXPECT_EQ(vm.label(), "");
    EXPECT_FALSE(vm.canApply());
    EXPECT_TRUE(vm.result().isEmpty());
    EXPECT_EQ(vm.displayedMonth(), "2025-03-01");
    EXPECT_EQ(vm.calendarMonths(true), (QStringList{"2025-02-01", "2025-03-01"}));
    EXPECT_EQ(vm.quarterLabels(), (QStringList{"Q4 2024", "Q3 2024", "Q2 2024", "Q1 2024"}));
    EXPECT_EQ(vm.firstDate(), "2020-01-01");

    vm.selectQuarter(0);
    EXPECT_EQ(vm.label(), "Q4 2024");
    EXPECT_EQ(vm.rangeStart(), "2024-10-01");
    EXPECT_EQ(vm.rangeEnd(), "2024-12-31");
    EXPECT_TRUE(vm.canApply());
    EXPECT_EQ(vm.result().value("label").toString(), "Q4 2024");
    EXPECT_EQ(changes, 1);

    // The same quarter again changes nothing and notifies nothing.
    vm.selectQuarter(0);
    EXPECT_EQ(changes, 1);

    vm.selectCategory(2);
    vm.setLastCount(14);
    EXPECT_EQ(vm.label(), "Last 14 days");
    vm.setLastUnit(1);
    EXPECT_EQ(vm.label(), "Last 14 weeks");
}

TEST(DateRangePickerViewModelTest, IgnoresOutOfRangeChoicesAndUnreadableDays) {
    auto bloc = std::make_shared<DateRangePickerBloc>(std::nullopt, kPickerNow);
    DateRangePickerViewModel vm(bloc);
    const DateRangePickerModel before = bloc->state().model;
    vm.selectCategory(6);
    vm.selectCategory(-1);
    vm.setLastUnit(5);
    vm.selectPeriodToDate(4);
    vm.selectQuarter(4);
    vm.selectDay("2025-02-30");
    vm.selectDay("next tuesday");
    EXPECT_EQ(bloc->state().model, before);
}

TEST(DateRangePickerViewModelTest, OneMadeByQmlOwnsAndClosesItsHolder) {
    std::shared_ptr<DateRangePickerBloc> bloc;
    {
        DateRangePickerViewModel vm;
        vm.setProperty("initialStart", "2025-01-10");
        vm.setProperty("initialEnd", "2024-12-15");
        vm.setProperty("now", "2025-03-12T09:00:00");
        vm.componentComplete();
        bloc = vm.bloc();
        ASSERT_NE(bloc, nullptr);
        EXPECT_EQ(vm.label(), QString::fromUtf8("15 Dec 2024 \u2013 10 Jan 2025"));
        EXPECT_EQ(vm.displayedMonth(), "2025-01-01");
        EXPECT_EQ(vm.today(), "2025-03-12");
    }
    EXPECT_TRUE(bloc->isClosed());
}

TEST(RangeCalendarGridTest, GivesFortyTwoCellsWithTheDaysStates) {
    const QVariantList cells =
        RangeCalendarGrid::cells("2025-03-01", "2025-03-03", "2025-03-09", "2020-01-01", "2025-03-12", "2025-03-12");
    ASSERT_EQ(cells.size(), 42);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(cells[i].toMap().value("empty").toBool()) << i;
    const QVariantMap third = cells[6 + 2].toMap();
    EXPECT_EQ(third.value("date").toString(), "2025-03-03");
    EXPECT_TRUE(third.value("isStart").toBool());
    EXPECT_TRUE(cells[6 + 5].toMap().value("inRange").toBool());
    EXPECT_TRUE(cells[6 + 12].toMap().value("isDisabled").toBool());  // 13 March, after today
    EXPECT_TRUE(RangeCalendarGrid::cells("March", "", "", "", "", "").isEmpty());
    EXPECT_EQ(RangeCalendarGrid::monthTitle("2025-03-01"), "March 2025");
}

}  // namespace
}  // namespace brelo
