#pragma once

// The order series of the numbering tables (`sequences`, `sequence_counters`): the draw of
// the next order number of a till. Both tables are synchronised, so every row written here is
// captured into the outbox with the write.

#include "app/features/ordering/domain/repositories/order_numbering.h"

#include <cstdint>
#include <memory>
#include <string>

namespace brelo {
class Clock;
class ErrorReportSink;
}  // namespace brelo

namespace brelo::ordering {

class SequencesDao {
public:
    SequencesDao() = delete;

    // "pos.order.order_number.<device id>".
    static std::string orderToken(std::int64_t posDeviceId);

    // In one transaction (a savepoint inside the caller's): the first series of the order
    // token (earliest `created_at`, undated last, then `id`), created with prefix
    // "<device id>-" when missing; its first counter raised by one (created at 1 when
    // missing). Creating either row needs the numbering tables downloaded, else
    // SequenceNotDownloadedException with the token and nothing written. `reports` receives a
    // damaged sync bookkeeping value.
    static SequenceDraw incrementForOrder(db::Executor& executor, const Clock& clock, ErrorReportSink& reports,
                                          std::int64_t posDeviceId);
};

// The contract over the till's one database.
class DatabaseSequencesDao final : public SequencesDaoContract {
public:
    DatabaseSequencesDao(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock,
                         std::shared_ptr<ErrorReportSink> reports);

    SequenceDraw incrementForOrder(db::Executor& executor, std::int64_t posDeviceId) const override;
    QCoro::Task<SequenceDraw> incrementForOrder(std::int64_t posDeviceId) const override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<ErrorReportSink> _reports;
};

}  // namespace brelo::ordering
