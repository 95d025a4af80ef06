#pragma once

// The till's corrected time. TimeService measures how far the machine clock is from a
// network time server (SNTP over UDP) and keeps the difference as an offset, persisted in
// the preferences, so that now() and utcNow() give true time without touching the
// machine's clock.

#include "app/utils/clock.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace brelo {

struct TimeServiceSettings {
    std::string server = "pool.ntp.org";
    quint16 port = 123;
    std::chrono::milliseconds timeout{5000};
};

// The exchange did not end within its time-out.
class NtpTimeoutError : public std::runtime_error {
public:
    NtpTimeoutError(const std::string& host, std::chrono::milliseconds timeout)
        : std::runtime_error("NTP request to " + host + " timed out"), _timeout(timeout) {}
    std::chrono::milliseconds timeout() const { return _timeout; }

private:
    std::chrono::milliseconds _timeout;
};

namespace ntp {

inline constexpr std::int64_t kSecondsFrom1900To1970 = 2208988800LL;
inline constexpr std::size_t kPacketSize = 48;

// The UTC instant, in milliseconds since 1970, of the 64-bit NTP timestamp at `position`.
// Seconds below the 1970 mark belong to the era that starts in 2036.
std::int64_t readTimestampMillis(const QByteArray& bytes, int position);
// Writes `micros` since 1970 as a 64-bit NTP timestamp at `position`.
void writeTimestamp(QByteArray& bytes, int position, std::int64_t micros);
// The 48-byte client request carrying `t1Micros` as its transmit timestamp.
QByteArray clientRequest(std::int64_t t1Micros);
// Whether `reply` answers `request`: long enough, server mode, synchronised, stratum 1..15,
// a transmit time, and the request's transmit timestamp as its originate timestamp.
bool acceptsReply(const QByteArray& request, const QByteArray& reply);
// trunc((ms(T2 − T1) + ms(T3 − T4)) / 2), each difference truncated to whole milliseconds.
std::int64_t offsetMillis(std::int64_t t1Micros, std::int64_t t2Millis, std::int64_t t3Millis, std::int64_t t4Micros);

// One SNTP exchange with `host`:`port`; the measured offset in milliseconds. Throws
// std::runtime_error (no address, nothing sent) or NtpTimeoutError.
QCoro::Task<std::int64_t> resolveOffset(std::string host, quint16 port, std::chrono::milliseconds timeout,
                                        const Clock& clock);

}  // namespace ntp

// What the time service hears of the application coming back to the foreground.
class AppResumeSource {
public:
    virtual ~AppResumeSource() = default;
    // Calls `onResumed` every time the application is resumed, for the life of the source.
    virtual void subscribeResumed(std::function<void()> onResumed) = 0;
};

class TimeService : public std::enable_shared_from_this<TimeService> {
public:
    static constexpr const char* kOffsetKey = "time_service_ntp_offset_ms";

    using OffsetResolver = std::function<QCoro::Task<std::int64_t>(std::string host, std::chrono::milliseconds timeout)>;

    // `resolver` defaults to the SNTP exchange against the settings' server and port.
    TimeService(std::shared_ptr<AppResumeSource> lifecycle, std::shared_ptr<LogSink> log,
                std::shared_ptr<KeyValueStore> preferences, Clock& clock, TimeServiceSettings settings = {},
                OffsetResolver resolver = {});

    // Restores the kept offset, starts a first measurement without waiting for it and
    // re-measures on every resume.
    QCoro::Task<void> init();
    // Measures and keeps a new offset; never throws (a failure keeps the old offset).
    QCoro::Task<void> syncNow();

    // The machine's local time and UTC time corrected by the offset.
    QDateTime now() const;
    QDateTime utcNow() const;
    std::chrono::microseconds offset() const { return _offset; }
    bool isSynced() const { return _isSynced; }

private:
    void persistOffset();
    void restorePersistedOffset();

    std::shared_ptr<AppResumeSource> _lifecycle;
    std::shared_ptr<LogSink> _log;
    std::shared_ptr<KeyValueStore> _preferences;
    Clock& _clock;
    TimeServiceSettings _settings;
    OffsetResolver _resolver;
    std::chrono::microseconds _offset{0};
    bool _isSynced = false;
};

}  // namespace brelo
