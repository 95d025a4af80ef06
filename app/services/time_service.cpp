#include "app/services/time_service.h"

#include "app/utils/spawn.h"

#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QUdpSocket>

#include <qcoro/qcorosignal.h>

#include <fmt/format.h>

#include <coroutine>

namespace brelo {

namespace ntp {

namespace {

std::uint32_t readU32(const QByteArray& bytes, int position) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + position;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

void writeU32(QByteArray& bytes, int position, std::uint32_t value) {
    bytes[position] = char((value >> 24) & 0xff);
    bytes[position + 1] = char((value >> 16) & 0xff);
    bytes[position + 2] = char((value >> 8) & 0xff);
    bytes[position + 3] = char(value & 0xff);
}

std::int64_t truncatedMillis(std::int64_t micros) {
    return micros / 1000;  // C++ division truncates toward zero
}

// Resumes the awaiting coroutine with the answer of a host-name lookup.
class LookupAwaiter {
public:
    explicit LookupAwaiter(QString host) : _host(std::move(host)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        _context = std::make_unique<QObject>();
        QHostInfo::lookupHost(_host, _context.get(), [this, handle](const QHostInfo& info) {
            _info = info;
            handle.resume();
        });
    }
    QHostInfo await_resume() { return _info; }

private:
    QString _host;
    QHostInfo _info;
    std::unique_ptr<QObject> _context;
};

LookupAwaiter lookup(QString host) {
    return LookupAwaiter(std::move(host));
}

}  // namespace

std::int64_t readTimestampMillis(const QByteArray& bytes, int position) {
    std::int64_t seconds = readU32(bytes, position);
    const std::uint64_t fraction = readU32(bytes, position + 4);
    if (seconds < kSecondsFrom1900To1970) seconds += 4294967296LL;
    const auto fractionMillis = static_cast<std::int64_t>((fraction * 1000) >> 32);
    return (seconds - kSecondsFrom1900To1970) * 1000 + fractionMillis;
}

void writeTimestamp(QByteArray& bytes, int position, std::int64_t micros) {
    std::int64_t seconds = micros / 1000000;
    std::int64_t rest = micros % 1000000;
    if (rest < 0) {
        rest += 1000000;
        --seconds;
    }
    const auto ntpSeconds = static_cast<std::uint32_t>((seconds + kSecondsFrom1900To1970) & 0xffffffffLL);
    const auto fraction = static_cast<std::uint32_t>((static_cast<std::uint64_t>(rest) << 32) / 1000000);
    writeU32(bytes, position, ntpSeconds);
    writeU32(bytes, position + 4, fraction);
}

QByteArray clientRequest(std::int64_t t1Micros) {
    QByteArray request(int(kPacketSize), '\0');
    request[0] = char(0x1B);
    writeTimestamp(request, 40, t1Micros);
    return request;
}

bool acceptsReply(const QByteArray& request, const QByteArray& reply) {
    if (reply.size() < int(kPacketSize)) return false;
    const auto first = static_cast<unsigned char>(reply[0]);
    const int leap = first >> 6;
    const int mode = first & 0x07;
    const int stratum = static_cast<unsigned char>(reply[1]);
    if (mode != 4 || leap == 3 || stratum < 1 || stratum > 15) return false;
    if (readU32(reply, 40) == 0 && readU32(reply, 44) == 0) return false;
    return reply.mid(24, 8) == request.mid(40, 8);
}

std::int64_t offsetMillis(std::int64_t t1Micros, std::int64_t t2Millis, std::int64_t t3Millis, std::int64_t t4Micros) {
    // Each difference is taken in whole milliseconds of the two instants, truncated.
    const std::int64_t first = truncatedMillis(t2Millis * 1000 - t1Micros);
    const std::int64_t second = truncatedMillis(t3Millis * 1000 - t4Micros);
    return (first + second) / 2;
}

QCoro::Task<std::int64_t> resolveOffset(std::string host, quint16 port, std::chrono::milliseconds timeout,
                                        const Clock& clock) {
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(host))) {
        const QHostInfo info = co_await lookup(QString::fromStdString(host));
        const auto addresses = info.addresses();
        if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
            throw std::runtime_error("NTP server " + host + " did not resolve");
        }
        address = addresses.first();
        for (const auto& candidate : addresses) {
            if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
                address = candidate;
                break;
            }
        }
    }

    QUdpSocket socket;
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    if (!socket.bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0,
                     QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        throw std::runtime_error("Failed to bind the NTP socket: " + socket.errorString().toStdString());
    }
    const std::int64_t t1 = clock.nowMicros();
    const QByteArray request = clientRequest(t1);
    if (socket.writeDatagram(request, address, port) <= 0) {
        socket.close();
        throw std::runtime_error("Failed to send NTP packet");
    }

    QDeadlineTimer deadline(timeout);
    for (;;) {
        while (socket.hasPendingDatagrams()) {
            const QByteArray reply = socket.receiveDatagram().data();
            if (!acceptsReply(request, reply)) continue;
            const std::int64_t t4 = clock.nowMicros();
            const std::int64_t offset =
                offsetMillis(t1, readTimestampMillis(reply, 32), readTimestampMillis(reply, 40), t4);
            socket.close();
            co_return offset;
        }
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        if (deadline.hasExpired() || remaining.count() <= 0) break;
        const auto ready = co_await qCoro(&socket, &QUdpSocket::readyRead, remaining);
        if (!ready.has_value() && !socket.hasPendingDatagrams()) break;
    }
    socket.close();
    throw NtpTimeoutError(host, timeout);
}

}  // namespace ntp

TimeService::TimeService(std::shared_ptr<AppResumeSource> lifecycle, std::shared_ptr<LogSink> log,
                         std::shared_ptr<KeyValueStore> preferences, Clock& clock, TimeServiceSettings settings,
                         OffsetResolver resolver)
    : _lifecycle(std::move(lifecycle)),
      _log(log ? std::move(log) : std::make_shared<NullLogSink>()),
      _preferences(std::move(preferences)),
      _clock(clock),
      _settings(std::move(settings)),
      _resolver(std::move(resolver)) {
    if (!_resolver) {
        _resolver = [this](std::string host, std::chrono::milliseconds timeout) {
            return ntp::resolveOffset(std::move(host), _settings.port, timeout, _clock);
        };
    }
}

QCoro::Task<void> TimeService::init() {
    restorePersistedOffset();
    spawn(syncNow(), "TimeService sync");
    if (_lifecycle) {
        std::weak_ptr<TimeService> weak = weak_from_this();
        _lifecycle->subscribeResumed([weak] {
            if (auto self = weak.lock()) spawn([self]() { return self->syncNow(); }, "TimeService sync");
        });
    }
    co_return;
}

QCoro::Task<void> TimeService::syncNow() {
    // Keeps this service alive for the exchange when it is shared.
    auto self = weak_from_this().lock();
    try {
        const std::int64_t measured = co_await _resolver(_settings.server, _settings.timeout);
        _offset = std::chrono::milliseconds(measured);
        _isSynced = true;
        persistOffset();
        _log->info(fmt::format("TimeService synced: offset={}ms (now={})", measured,
                               now().toString(Qt::ISODateWithMs).toStdString()));
    } catch (...) {
        _log->error("TimeService NTP sync failed", std::current_exception());
    }
}

QDateTime TimeService::now() const {
    return QDateTime::fromMSecsSinceEpoch((_clock.nowMicros() + _offset.count()) / 1000, _clock.localZone());
}

QDateTime TimeService::utcNow() const {
    return QDateTime::fromMSecsSinceEpoch((_clock.nowMicros() + _offset.count()) / 1000, Qt::UTC);
}

void TimeService::persistOffset() {
    try {
        if (_preferences) {
            _preferences->setInt(kOffsetKey, std::chrono::duration_cast<std::chrono::milliseconds>(_offset).count());
        }
    } catch (...) {
        _log->error("TimeService failed to persist offset", std::current_exception());
    }
}

void TimeService::restorePersistedOffset() {
    try {
        if (!_preferences) return;
        if (const auto stored = _preferences->getInt(kOffsetKey)) {
            _offset = std::chrono::milliseconds(*stored);
            _isSynced = true;
        }
    } catch (...) {
        _log->error("TimeService failed to restore offset", std::current_exception());
    }
}

}  // namespace brelo
