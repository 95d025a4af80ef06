#include "app/services/periodic_job_scheduler.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "app/utils/spawn.h"

#include <QtCore/QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::FakeClock;

QDateTime at(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute, second), QTimeZone::utc());
}

QDateTime onDate(QDate date, int hour, int minute) {
    return QDateTime(date, QTime(hour, minute), QTimeZone::utc());
}

std::int64_t micros(const QDateTime& t) {
    return t.toMSecsSinceEpoch() * 1000;
}

void settle() {
    QCoreApplication::processEvents();
}

class RecordingJob : public CronJob {
public:
    RecordingJob(std::string id, const std::string& pattern, FakeClock& clock, std::chrono::seconds duration = 0s)
        : CronJob(id, "Job " + id, pattern, [this]() { return work(); }), _clock(clock), _duration(duration) {}

    QCoro::Task<void> work() {
        starts.push_back(_clock.nowUtc());
        if (_duration.count() > 0) co_await _clock.sleep(_duration);
        if (fail) throw std::runtime_error("printer offline");
    }

    std::vector<QDateTime> starts;
    bool fail = false;

private:
    FakeClock& _clock;
    std::chrono::seconds _duration;
};

class SkippableJob : public RecordingJob {
public:
    using RecordingJob::RecordingJob;
    std::optional<std::string> skipReason() const override {
        if (throws) throw std::runtime_error("configuration unreadable");
        return reason;
    }
    std::optional<std::string> reason;
    bool throws = false;
};

class SchedulerTest : public ::testing::Test {
protected:
    FakeClock clock{micros(at(4, 9, 30))};
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    PeriodicJobScheduler scheduler{log, clock};
};

TEST_F(SchedulerTest, TicksAtTheStartOfEveryMinute) {
    auto everyMinute = std::make_shared<RecordingJob>("every", "* * * * *", clock);
    auto daily = std::make_shared<RecordingJob>("daily", "10 4 * * *", clock);
    scheduler.start({everyMinute, daily});
    EXPECT_TRUE(log->contains("Scheduler: started with every, daily"));
    clock.advance(29s);
    settle();
    EXPECT_TRUE(everyMinute->starts.empty());
    clock.advance(1s);  // 04:10:00
    settle();
    clock.advance(3min);  // 04:11, 04:12, 04:13
    settle();
    EXPECT_EQ(everyMinute->starts, (std::vector<QDateTime>{at(4, 10), at(4, 11), at(4, 12), at(4, 13)}));
    EXPECT_EQ(daily->starts, (std::vector<QDateTime>{at(4, 10)}));
    clock.advance(24h);
    settle();
    EXPECT_EQ(daily->starts.size(), 2u);
    EXPECT_EQ(daily->starts.back(), at(4, 10).addDays(1));
}

TEST_F(SchedulerTest, ASlowJobNeverRunsTwiceAtOnceAndOneCatchUpPassFollowsIt) {
    auto slow = std::make_shared<RecordingJob>("slow", "10 4 * * *", clock, 185s);
    auto everyMinute = std::make_shared<RecordingJob>("every", "* * * * *", clock);
    auto at0411 = std::make_shared<RecordingJob>("only_0411", "11 4 * * *", clock);
    scheduler.start({slow, everyMinute, at0411});
    clock.advance(30s);  // 04:10:00: both start
    settle();
    clock.advance(90s);  // 04:11:30
    settle();
    auto statuses = scheduler.statusesAt(clock.nowLocal());
    EXPECT_TRUE(statuses[0].isRunning);
    EXPECT_EQ(statuses[0].lastRunAt, at(4, 10));
    clock.advance(95s);  // 04:13:05: the slow job ends
    settle();
    EXPECT_EQ(slow->starts, (std::vector<QDateTime>{at(4, 10)}));
    EXPECT_EQ(everyMinute->starts, (std::vector<QDateTime>{at(4, 10), at(4, 13, 5)}));
    EXPECT_TRUE(at0411->starts.empty());
    EXPECT_FALSE(scheduler.statusesAt(clock.nowLocal())[0].isRunning);
    clock.advance(55s);  // 04:14:00
    settle();
    EXPECT_EQ(everyMinute->starts.back(), at(4, 14));
}

TEST_F(SchedulerTest, AJobStillRunningIsNotStartedAgainByAPass) {
    auto slow = std::make_shared<RecordingJob>("slow", "* * * * *", clock, 60s);
    scheduler.start({slow});
    spawn(scheduler.runDue(at(4, 9)));          // stays running on the fake clock
    awaitTask(scheduler.runDue(at(4, 9, 30)));  // finds it running and skips it
    EXPECT_EQ(slow->starts.size(), 1u);
    EXPECT_TRUE(scheduler.statusesAt(at(4, 9, 30))[0].isRunning);
    clock.advance(30s);  // the 04:10 tick finds it running too
    settle();
    EXPECT_EQ(slow->starts.size(), 1u);
    clock.advance(30s);  // 04:10:30: it ends
    settle();
    EXPECT_FALSE(scheduler.statusesAt(clock.nowLocal())[0].isRunning);
}

TEST_F(SchedulerTest, ASkipReasonIsLoggedOnceAndItsEndOnce) {
    auto job = std::make_shared<SkippableJob>("offline_block_check", "* * * * *", clock);
    job->reason = "Fiscal receipts are off";
    scheduler.start({job});
    for (int i = 0; i < 3; ++i) awaitTask(scheduler.runDue(at(4, 10 + i)));
    EXPECT_TRUE(job->starts.empty());
    EXPECT_EQ(log->count("Scheduler: \"offline_block_check\" skipped: Fiscal receipts are off"), 1);
    EXPECT_FALSE(scheduler.statusesAt(at(4, 12))[0].nextRunAt);
    job->reason.reset();
    for (int i = 0; i < 2; ++i) awaitTask(scheduler.runDue(at(4, 20 + i)));
    EXPECT_EQ(log->count("Scheduler: \"offline_block_check\" is active"), 1);
    EXPECT_EQ(job->starts.size(), 2u);
}

TEST_F(SchedulerTest, AJobActiveFromTheStartLogsNothingAndAFailingSkipReasonSkips) {
    auto active = std::make_shared<SkippableJob>("active", "* * * * *", clock);
    auto broken = std::make_shared<SkippableJob>("broken", "* * * * *", clock);
    broken->throws = true;
    scheduler.start({active, broken});
    awaitTask(scheduler.runDue(at(4, 10)));
    EXPECT_EQ(log->count("\"active\""), 0);
    EXPECT_EQ(log->count("Scheduler: \"broken\" could not decide to run"), 1);
    EXPECT_TRUE(broken->starts.empty());
    EXPECT_EQ(scheduler.statusesAt(at(4, 10))[1].skipReason, "Could not decide to run: configuration unreadable");
}

TEST_F(SchedulerTest, AFailedRunIsRecordedAndClearedByTheNextSuccess) {
    auto job = std::make_shared<RecordingJob>("fiscal_printer_check", "0 * * * *", clock);
    job->fail = true;
    scheduler.start({job});
    int changes = 0;
    scheduler.onChanged([&] { ++changes; });
    awaitTask(scheduler.runDue(at(13, 0, 12)));
    EXPECT_GT(changes, 0);
    auto status = scheduler.statusesAt(at(13, 0, 12))[0];
    EXPECT_EQ(status.lastError, "printer offline");
    EXPECT_EQ(status.lastRunAt, at(13, 0, 12));
    EXPECT_EQ(status.nextRunAt, at(14, 0));
    EXPECT_TRUE(log->contains("Scheduler: \"fiscal_printer_check\" failed"));
    job->fail = false;
    awaitTask(scheduler.runDue(at(14, 0)));
    EXPECT_FALSE(scheduler.statusesAt(at(14, 0))[0].lastError);
    awaitTask(scheduler.runDue(at(14, 1)));
    EXPECT_EQ(job->starts.size(), 2u);
}

TEST_F(SchedulerTest, DailyZReportDueInItsMinuteWithItsNextRun) {
    bool loaded = true;
    std::optional<QTime> time = QTime(4, 30);
    int queued = 0;
    auto job = std::make_shared<ScheduledZReadingJob>(ScheduledZReadingJob::Inputs{
        [&] { return loaded; }, [&] { return time; }, [&]() -> QCoro::Task<void> {
            ++queued;
            co_return;
        }});
    EXPECT_TRUE(job->isDueAt(at(4, 30)));
    EXPECT_TRUE(job->isDueAt(at(4, 30, 59)));
    EXPECT_FALSE(job->isDueAt(at(4, 31)));
    EXPECT_FALSE(job->isDueAt(at(4, 29, 59)));
    scheduler.start({job});
    EXPECT_EQ(scheduler.statusesAt(at(4, 29, 10))[0].nextRunAt, at(4, 30));
    EXPECT_EQ(scheduler.statusesAt(at(4, 30, 10))[0].nextRunAt, at(4, 30).addDays(1));
    awaitTask(scheduler.runDue(at(4, 30, 20)));
    EXPECT_EQ(queued, 1);
    time.reset();
    EXPECT_EQ(job->skipReason(), "No daily Z report scheduled");
    loaded = false;
    EXPECT_EQ(job->skipReason(), "Configuration not loaded");
}

TEST_F(SchedulerTest, DailyCleanUpsRunAtTheFirstTickThenEvery24Hours) {
    int runs = 0;
    auto job = std::make_shared<DailyCleanupJob>("snapshot_cleanup", "Delete leftover database snapshots", clock,
                                                 [&]() -> QCoro::Task<void> {
                                                     ++runs;
                                                     co_return;
                                                 });
    scheduler.start({job});
    clock.advance(30s);
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scheduler.statusesAt(clock.nowLocal())[0].nextRunAt, at(4, 10).addDays(1));
    clock.advance(23h + 59min);
    settle();
    EXPECT_EQ(runs, 1);
    clock.advance(1min);
    settle();
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, AJobDueAtNoMinuteWithinADayHasNoNextRun) {
    auto yearly = std::make_shared<RecordingJob>("yearly", "0 0 1 1 *", clock);
    scheduler.start({yearly});
    EXPECT_FALSE(scheduler.statusesAt(at(4, 10))[0].nextRunAt);
}

struct CronCase {
    const char* pattern;
    QDateTime time;
    bool matches;
};

void PrintTo(const CronCase& c, std::ostream* out) {
    *out << c.pattern << " @ " << c.time.toString(Qt::ISODate).toStdString();
}

class CronPatternTest : public ::testing::TestWithParam<CronCase> {};

TEST_P(CronPatternTest, Matches) {
    EXPECT_EQ(CronPattern(GetParam().pattern).matches(GetParam().time), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Patterns, CronPatternTest,
                         ::testing::Values(CronCase{"* * * * *", at(13, 37), true}, CronCase{"0 * * * *", at(13, 0, 59), true},
                                           CronCase{"0 * * * *", at(13, 1), false}, CronCase{"30 * * * *", at(7, 30), true},
                                           CronCase{"0 4 * * *", at(4, 0), true}, CronCase{"0 4 * * *", at(16, 0), false},
                                           CronCase{"10 4 * * *", at(4, 10), true}, CronCase{"*/15 * * * *", at(9, 45), true},
                                           CronCase{"*/15 * * * *", at(9, 46), false}, CronCase{"0 9 * * 1-5", at(9, 0), true},
                                           CronCase{"0 9 * * 0,6", at(9, 0), false},
                                           // Day of month and day of week both restricted: either one matching is enough.
                                           CronCase{"0 9 1 * 2", at(9, 0), true},  // Tuesday the 10th
                                           CronCase{"0 9 1 * 2", onDate(QDate(2026, 4, 1), 9, 0), true},  // Wednesday the 1st
                                           CronCase{"0 9 1 * 2", onDate(QDate(2026, 3, 11), 9, 0), false},  // Wednesday the 11th
                                           CronCase{"0 9 1 * *", at(9, 0), false}));

TEST(CronPatternErrors, MalformedPatternsAreRefused) {
    for (const char* text : {"", "* * * *", "60 * * * *", "a * * * *", "5-1 * * * *", "*/0 * * * *"}) {
        EXPECT_THROW(CronPattern{text}, std::invalid_argument) << text;
    }
}

TEST(AppScheduleTest, ListsTheJobsPresentInTheFixedOrder) {
    AppSchedule schedule;
    FakeClock clock;
    schedule.setJob(std::make_shared<DailyCleanupJob>("snapshot_cleanup", "x", clock, [] { return QCoro::Task<void>(); }));
    schedule.setJob(std::make_shared<CronJob>("fiscal_printer_check", "x", "0 * * * *", [] { return QCoro::Task<void>(); }));
    const auto jobs = schedule.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0]->id(), "fiscal_printer_check");
    EXPECT_EQ(jobs[1]->id(), "snapshot_cleanup");
    EXPECT_EQ(AppSchedule::jobIds().size(), 13u);
    EXPECT_THROW(schedule.setJob(std::make_shared<CronJob>("unknown", "x", "* * * * *", [] { return QCoro::Task<void>(); })),
                 std::invalid_argument);
}

}  // namespace
}  // namespace brelo
