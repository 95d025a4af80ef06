#include "app/services/periodic_job_scheduler.h"

#include "app/services/time_service.h"
#include "app/utils/spawn.h"

#include <fmt/format.h>

#include <stdexcept>

namespace brelo {

namespace {

constexpr std::int64_t kMinuteMicros = 60LL * 1000 * 1000;

QDateTime truncatedToMinute(const QDateTime& t) {
    QDateTime truncated = t;
    truncated.setTime(QTime(t.time().hour(), t.time().minute()));
    return truncated;
}

QCoro::Task<void> awaitAll(std::vector<QCoro::Task<void>> tasks) {
    for (auto& task : tasks) co_await std::move(task);
}

}  // namespace

PeriodicJobScheduler::PeriodicJobScheduler(std::shared_ptr<LogSink> log, Clock& clock)
    : _log(log ? std::move(log) : std::make_shared<NullLogSink>()), _clock(clock) {}

PeriodicJobScheduler::~PeriodicJobScheduler() {
    *_alive = false;
}

void PeriodicJobScheduler::start(std::vector<std::shared_ptr<ScheduledJob>> jobs) {
    if (_started) return;
    _started = true;
    _jobs = std::move(jobs);
    std::string ids;
    for (const auto& job : _jobs) ids += (ids.empty() ? "" : ", ") + job->id();
    _log->info("Scheduler: started with " + ids);
    armTick();
}

void PeriodicJobScheduler::armTick() {
    // The start of the next whole minute of the machine clock.
    const std::int64_t now = _clock.nowMicros();
    const std::int64_t next = (now / kMinuteMicros + 1) * kMinuteMicros;
    const auto delay = std::chrono::milliseconds((next - now + 999) / 1000);
    _timer = _clock.startSingleShot(delay, [this] { onTick(); });
}

void PeriodicJobScheduler::onTick() {
    const std::int64_t minute = _clock.nowMicros() / kMinuteMicros;
    if (minute != _lastTickMinute) {
        _lastTickMinute = minute;
        if (_passRunning) {
            _passWanted = true;
        } else {
            spawn(pass(_clock.nowLocal()), "scheduler pass");
        }
    }
    armTick();
}

QCoro::Task<void> PeriodicJobScheduler::pass(QDateTime localTime) {
    std::weak_ptr<bool> alive = _alive;
    _passRunning = true;
    for (;;) {
        _passWanted = false;
        try {
            co_await runDue(localTime);
        } catch (...) {
            if (alive.expired()) co_return;
            _log->error("Scheduler: the pass failed", std::current_exception());
        }
        if (alive.expired()) co_return;
        if (!_passWanted) break;
        // Ticks came while this pass ran: one catch-up pass, with the time of this moment.
        localTime = _clock.nowLocal();
    }
    _passRunning = false;
}

QCoro::Task<void> PeriodicJobScheduler::runDue(QDateTime localTime) {
    std::vector<QCoro::Task<void>> started;
    try {
        for (const auto& job : _jobs) {
            if (_running.count(job->id())) continue;
            if (isSkipped(*job)) continue;
            if (job->isDueAt(localTime)) started.push_back(runJob(job, localTime));
        }
    } catch (...) {
        // The jobs already started keep running; the pass ends with the error.
        spawn(awaitAll(std::move(started)), "scheduled jobs");
        notify();
        throw;
    }
    notify();
    for (auto& task : started) co_await std::move(task);
}

QCoro::Task<void> PeriodicJobScheduler::runJob(std::shared_ptr<ScheduledJob> job, QDateTime localTime) {
    std::weak_ptr<bool> alive = _alive;
    const std::string id = job->id();
    _running.insert(id);
    _lastRunAt[id] = localTime;
    notify();
    std::optional<std::string> error;
    try {
        co_await job->run();
    } catch (...) {
        error = describeError(std::current_exception());
        if (!alive.expired()) _log->error(fmt::format("Scheduler: \"{}\" failed", id), std::current_exception());
    }
    if (alive.expired()) co_return;
    if (error) {
        _lastError[id] = *error;
    } else {
        _lastError.erase(id);
    }
    _running.erase(id);
    notify();
}

bool PeriodicJobScheduler::isSkipped(const ScheduledJob& job) {
    const std::string id = job.id();
    std::optional<std::string> reason;
    try {
        reason = job.skipReason();
    } catch (...) {
        _log->error(fmt::format("Scheduler: \"{}\" could not decide to run", id), std::current_exception());
        return true;
    }
    auto [it, inserted] = _lastSkipReason.try_emplace(id, std::nullopt);
    if (it->second != reason) {
        it->second = reason;
        _log->info(reason ? fmt::format("Scheduler: \"{}\" skipped: {}", id, *reason)
                          : fmt::format("Scheduler: \"{}\" is active", id));
    }
    (void)inserted;
    return reason.has_value();
}

std::vector<ScheduledJobStatus> PeriodicJobScheduler::statusesAt(const QDateTime& localTime) const {
    std::vector<ScheduledJobStatus> statuses;
    for (const auto& job : _jobs) {
        ScheduledJobStatus status;
        status.id = job->id();
        status.description = job->description();
        try {
            status.skipReason = job->skipReason();
        } catch (...) {
            status.skipReason = "Could not decide to run: " + describeError(std::current_exception());
        }
        status.isRunning = _running.count(status.id) > 0;
        if (auto it = _lastRunAt.find(status.id); it != _lastRunAt.end()) status.lastRunAt = it->second;
        if (auto it = _lastError.find(status.id); it != _lastError.end()) status.lastError = it->second;
        if (!status.skipReason) status.nextRunAt = nextRunAfter(*job, localTime);
        statuses.push_back(std::move(status));
    }
    return statuses;
}

std::optional<QDateTime> PeriodicJobScheduler::nextRunAfter(const ScheduledJob& job, const QDateTime& localTime) const {
    const QDateTime start = truncatedToMinute(localTime);
    for (int i = 1; i <= 1440; ++i) {
        const QDateTime candidate = start.addSecs(60LL * i);
        try {
            if (job.isDueAt(candidate)) return candidate;
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int PeriodicJobScheduler::onChanged(std::function<void()> listener) {
    const int id = ++_nextListener;
    _listeners.emplace(id, std::move(listener));
    return id;
}

void PeriodicJobScheduler::removeListener(int id) {
    _listeners.erase(id);
}

void PeriodicJobScheduler::notify() {
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) listener();
}

CronJob::CronJob(std::string id, std::string description, const std::string& pattern,
                 std::function<QCoro::Task<void>()> work, std::function<std::optional<std::string>()> skip)
    : _id(std::move(id)), _description(std::move(description)), _pattern(pattern), _work(std::move(work)), _skip(std::move(skip)) {}

DailyCleanupJob::DailyCleanupJob(std::string id, std::string description, Clock& clock,
                                 std::function<QCoro::Task<void>()> work)
    : _id(std::move(id)), _description(std::move(description)), _clock(clock), _work(std::move(work)) {}

bool DailyCleanupJob::isDueAt(const QDateTime& localTime) const {
    if (!_lastStartMicros) return true;
    return localTime.toMSecsSinceEpoch() * 1000 - *_lastStartMicros >= 86400LL * 1000 * 1000;
}

QCoro::Task<void> DailyCleanupJob::run() {
    _lastStartMicros = _clock.nowMicros();
    co_await _work();
}

std::optional<std::string> ScheduledZReadingJob::skipReason() const {
    if (!_inputs.configurationLoaded || !_inputs.configurationLoaded()) return std::string("Configuration not loaded");
    if (!_inputs.dailyTime || !_inputs.dailyTime()) return std::string("No daily Z report scheduled");
    return std::nullopt;
}

bool ScheduledZReadingJob::isDueAt(const QDateTime& localTime) const {
    const std::optional<QTime> time = _inputs.dailyTime ? _inputs.dailyTime() : std::nullopt;
    if (!time) return false;
    QDateTime slot = localTime;
    slot.setTime(QTime(time->hour(), time->minute()));
    if (localTime < slot) slot = slot.addSecs(-86400);
    return slot.secsTo(localTime) < 60 && slot.msecsTo(localTime) >= 0;
}

NtpClockSyncJob::NtpClockSyncJob(std::shared_ptr<TimeService> timeService)
    : CronJob("ntp_clock_sync", "Correct the till clock against NTP", "30 * * * *",
              [timeService]() { return timeService->syncNow(); }) {}

const std::vector<std::string>& AppSchedule::jobIds() {
    static const std::vector<std::string> ids = {
        "scheduled_z_reading", "fiscal_printer_check",     "ishida_plu_file",
        "ntp_clock_sync",      "offline_block_check",      "queue_jobs_cleanup",
        "snapshot_cleanup",    "database_optimize",        "loyalty_conversion_retry",
        "bxgy_offer_links_cleanup", "order_discount_removals_cleanup", "invoice_email_retry",
        "refused_draft_delete_restore",
    };
    return ids;
}

void AppSchedule::setJob(std::shared_ptr<ScheduledJob> job) {
    const std::string id = job->id();
    const auto& ids = jobIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        throw std::invalid_argument("\"" + id + "\" is not one of the scheduled jobs");
    }
    _jobs[id] = std::move(job);
}

std::vector<std::shared_ptr<ScheduledJob>> AppSchedule::jobs() const {
    std::vector<std::shared_ptr<ScheduledJob>> list;
    for (const auto& id : jobIds()) {
        if (auto it = _jobs.find(id); it != _jobs.end()) list.push_back(it->second);
    }
    return list;
}

}  // namespace brelo
