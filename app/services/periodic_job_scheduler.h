#pragma once

// Runs the till's background jobs from one tick at the start of every minute. Each job says
// itself whether it is due at a minute and whether it may run at all; the scheduler keeps
// per job whether it runs, when it last started, its last error and its skip reason, never
// runs a job twice at once and never overlaps two passes.

#include "app/services/cron_pattern.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <QtCore/QDateTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {

class ScheduledJob {
public:
    virtual ~ScheduledJob() = default;
    virtual std::string id() const = 0;
    virtual std::string description() const = 0;
    // nullopt: the job may run. May throw when it cannot decide.
    virtual std::optional<std::string> skipReason() const { return std::nullopt; }
    // Whether the job is due at the minute of `localTime`. Must be quick and free of side effects.
    virtual bool isDueAt(const QDateTime& localTime) const = 0;
    virtual QCoro::Task<void> run() = 0;
};

struct ScheduledJobStatus {
    std::string id;
    std::string description;
    std::optional<std::string> skipReason;
    bool isRunning = false;
    std::optional<QDateTime> lastRunAt;
    std::optional<std::string> lastError;
    std::optional<QDateTime> nextRunAt;

    bool operator==(const ScheduledJobStatus&) const = default;
};

class PeriodicJobScheduler {
public:
    PeriodicJobScheduler(std::shared_ptr<LogSink> log, Clock& clock);
    ~PeriodicJobScheduler();
    PeriodicJobScheduler(const PeriodicJobScheduler&) = delete;
    PeriodicJobScheduler& operator=(const PeriodicJobScheduler&) = delete;

    // Starts the minute tick over `jobs`; does nothing when already started.
    void start(std::vector<std::shared_ptr<ScheduledJob>> jobs);
    bool isStarted() const { return _started; }

    // One pass over the jobs for the minute of `localTime`; ends when every job it started has.
    QCoro::Task<void> runDue(QDateTime localTime);
    std::vector<ScheduledJobStatus> statusesAt(const QDateTime& localTime) const;

    // Called on every change of a status (a pass, a job's start or end).
    int onChanged(std::function<void()> listener);
    void removeListener(int id);

private:
    struct Tick;
    void armTick();
    void onTick();
    QCoro::Task<void> pass(QDateTime localTime);
    QCoro::Task<void> runJob(std::shared_ptr<ScheduledJob> job, QDateTime localTime);
    bool isSkipped(const ScheduledJob& job);
    std::optional<QDateTime> nextRunAfter(const ScheduledJob& job, const QDateTime& localTime) const;
    void notify();

    std::shared_ptr<LogSink> _log;
    Clock& _clock;
    bool _started = false;
    std::vector<std::shared_ptr<ScheduledJob>> _jobs;
    std::set<std::string> _running;
    std::map<std::string, std::optional<std::string>> _lastSkipReason;
    std::map<std::string, QDateTime> _lastRunAt;
    std::map<std::string, std::string> _lastError;
    std::map<int, std::function<void()>> _listeners;
    int _nextListener = 0;
    std::unique_ptr<TimerHandle> _timer;
    bool _passRunning = false;
    bool _passWanted = false;
    std::int64_t _lastTickMinute = -1;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// A job due at the minutes of a cron pattern, running a function.
class CronJob : public ScheduledJob {
public:
    CronJob(std::string id, std::string description, const std::string& pattern, std::function<QCoro::Task<void>()> work,
            std::function<std::optional<std::string>()> skip = {});
    std::string id() const override { return _id; }
    std::string description() const override { return _description; }
    std::optional<std::string> skipReason() const override { return _skip ? _skip() : std::nullopt; }
    bool isDueAt(const QDateTime& localTime) const override { return _pattern.matches(localTime); }
    QCoro::Task<void> run() override { return _work(); }

private:
    std::string _id;
    std::string _description;
    CronPattern _pattern;
    std::function<QCoro::Task<void>()> _work;
    std::function<std::optional<std::string>()> _skip;
};

// A clean-up due at the first tick of every start and then once 24 hours have passed since
// its last run started (kept in memory only).
class DailyCleanupJob : public ScheduledJob {
public:
    DailyCleanupJob(std::string id, std::string description, Clock& clock, std::function<QCoro::Task<void>()> work);
    std::string id() const override { return _id; }
    std::string description() const override { return _description; }
    bool isDueAt(const QDateTime& localTime) const override;
    QCoro::Task<void> run() override;

private:
    std::string _id;
    std::string _description;
    Clock& _clock;
    std::function<QCoro::Task<void>()> _work;
    std::optional<std::int64_t> _lastStartMicros;
};

// The daily Z report: due in the first minute after the configured time of day.
class ScheduledZReadingJob : public ScheduledJob {
public:
    struct Inputs {
        std::function<bool()> configurationLoaded;
        // The configured daily time, nullopt when disabled, missing or not a time of day.
        std::function<std::optional<QTime>()> dailyTime;
        // Puts a fiscal-printer status check on the local job queue.
        std::function<QCoro::Task<void>()> queueStatusCheck;
    };
    explicit ScheduledZReadingJob(Inputs inputs) : _inputs(std::move(inputs)) {}
    std::string id() const override { return "scheduled_z_reading"; }
    std::string description() const override { return "Print the daily scheduled Z report"; }
    std::optional<std::string> skipReason() const override;
    bool isDueAt(const QDateTime& localTime) const override;
    QCoro::Task<void> run() override { return _inputs.queueStatusCheck(); }

private:
    Inputs _inputs;
};

class TimeService;

// Corrects the till clock against network time at minute 30 of every hour.
class NtpClockSyncJob final : public CronJob {
public:
    explicit NtpClockSyncJob(std::shared_ptr<TimeService> timeService);
};

// The fixed list of the till's thirteen background jobs, in their order. The jobs of each
// subsystem are put in their slot by that subsystem; jobs() lists those present.
class AppSchedule {
public:
    static const std::vector<std::string>& jobIds();

    // Takes a job into its slot (by id); throws std::invalid_argument for an unknown id.
    void setJob(std::shared_ptr<ScheduledJob> job);
    std::vector<std::shared_ptr<ScheduledJob>> jobs() const;

private:
    std::map<std::string, std::shared_ptr<ScheduledJob>> _jobs;
};

}  // namespace brelo
