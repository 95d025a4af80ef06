#include "app/features/ordering/data/repositories/sequences_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/table.h"
#include "app/utils/clock.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/ulid.h"

#include <fmt/format.h>

#include <utility>

namespace brelo::ordering {

namespace {

constexpr const char* kOrderSeriesOrder = "\"created_at\" IS NULL, \"created_at\" ASC, \"id\" ASC LIMIT 1";

std::optional<db::Sequence> orderSeriesByToken(db::Executor& executor, const std::string& token) {
    return db::daos::singleOrNone(db::select<db::SequencesTable>(executor, "\"token\" = ?1", {token}, kOrderSeriesOrder));
}

std::optional<db::SequenceCounter> orderSeriesCounter(db::Executor& executor, const std::string& sequenceId) {
    return db::daos::singleOrNone(
        db::select<db::SequenceCountersTable>(executor, "\"sequence_id\" = ?1", {sequenceId}, kOrderSeriesOrder));
}

void requireNumberingDownloaded(db::Executor& executor, ErrorReportSink& reports, const std::string& token) {
    if (!db::SyncMetaDao::isFullyDownloaded(executor, reports)) throw SequenceNotDownloadedException(token);
}

}  // namespace

std::string SequencesDao::orderToken(std::int64_t posDeviceId) {
    return fmt::format("pos.order.order_number.{}", posDeviceId);
}

SequenceDraw SequencesDao::incrementForOrder(db::Executor& executor, const Clock& clock, ErrorReportSink& reports,
                                             std::int64_t posDeviceId) {
    const std::string token = orderToken(posDeviceId);
    return db::transaction(executor, [&](db::Executor& tx) {
        const std::int64_t now = clock.nowMicros();
        auto series = orderSeriesByToken(tx, token);
        if (!series) {
            requireNumberingDownloaded(tx, reports, token);
            db::SequencesCompanion created;
            created.id = std::optional<std::string>(newUlid());
            created.token = std::optional<std::string>(token);
            created.prefix = std::optional<std::string>(fmt::format("{}-", posDeviceId));
            created.numberMinLength = std::optional<std::int64_t>(3);
            created.yearFormat = std::optional<std::string>("none");
            created.useCheckDigit = std::optional<std::int64_t>(0);
            created.checkDigitPosition = std::optional<std::string>("prefix");
            created.resetYearly = std::optional<std::int64_t>(0);
            created.startValue = std::optional<std::int64_t>(0);
            created.createdAt = std::optional<std::int64_t>(now);
            created.updatedAt = std::optional<std::int64_t>(now);
            db::insert(tx, created);
            series = orderSeriesByToken(tx, token);
        }
        const std::string sequenceId = series->id.value_or("");
        const auto counter = orderSeriesCounter(tx, sequenceId);
        const std::int64_t next = (counter ? counter->currentValue.value_or(0) : 0) + 1;
        if (!counter) {
            requireNumberingDownloaded(tx, reports, token);
            db::SequenceCountersCompanion created;
            created.id = std::optional<std::string>(newUlid());
            created.sequenceId = std::optional<std::string>(sequenceId);
            created.currentValue = std::optional<std::int64_t>(next);
            created.createdAt = std::optional<std::int64_t>(now);
            created.updatedAt = std::optional<std::int64_t>(now);
            db::insert(tx, created);
        } else {
            db::SequenceCountersCompanion raised;
            raised.currentValue = std::optional<std::int64_t>(next);
            raised.updatedAt = std::optional<std::int64_t>(now);
            db::update(tx, raised, "\"id\" = ?", {counter->id.value_or("")});
        }
        return SequenceDraw{next, *series};
    });
}

DatabaseSequencesDao::DatabaseSequencesDao(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock,
                                           std::shared_ptr<ErrorReportSink> reports)
    : _database(std::move(database)), _clock(std::move(clock)), _reports(std::move(reports)) {}

SequenceDraw DatabaseSequencesDao::incrementForOrder(db::Executor& executor, std::int64_t posDeviceId) const {
    return SequencesDao::incrementForOrder(executor, *_clock, *_reports, posDeviceId);
}

QCoro::Task<SequenceDraw> DatabaseSequencesDao::incrementForOrder(std::int64_t posDeviceId) const {
    co_return co_await _database->write(&SequencesDao::incrementForOrder, std::cref(*_clock), std::ref(*_reports),
                                        posDeviceId);
}

// ---- order numbers ------------------------------------------------------------------------

SequenceNotDownloadedException::SequenceNotDownloadedException(std::string token)
    : std::runtime_error(kMessage), _token(std::move(token)) {}

std::string SequenceNotDownloadedException::toString() const {
    return "SequenceNotDownloadedException: sequence tables not fully downloaded (token: " + _token + ")";
}

OrderNumberService::OrderNumberService(std::shared_ptr<const SequencesDaoContract> sequences)
    : _sequences(std::move(sequences)) {}

std::string OrderNumberService::format(const SequenceDraw& draw) {
    std::string digits = std::to_string(draw.nextValue);
    const std::int64_t minLength = draw.sequence.numberMinLength.value_or(0);
    if (static_cast<std::int64_t>(digits.size()) < minLength) {
        digits.insert(0, static_cast<std::size_t>(minLength) - digits.size(), '0');
    }
    return draw.sequence.prefix.value_or("") + digits + draw.sequence.suffix.value_or("");
}

std::string OrderNumberService::generateOrderNumber(db::Executor& executor, std::int64_t posDeviceId) const {
    return format(_sequences->incrementForOrder(executor, posDeviceId));
}

QCoro::Task<std::string> OrderNumberService::generateOrderNumber(std::int64_t posDeviceId) const {
    co_return format(co_await _sequences->incrementForOrder(posDeviceId));
}

}  // namespace brelo::ordering
