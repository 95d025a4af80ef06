#pragma once

// Order numbers: each till draws them from its own order series in `sequences` /
// `sequence_counters` (token "pos.order.order_number.<device id>").

#include "app/database/database.h"
#include "app/database/generated/tables_fiscal.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace brelo::ordering {

// A series without rows may not be created before the numbering tables have been downloaded
// from the back office: numbers of the till's own would clash with those still to come.
class SequenceNotDownloadedException : public std::runtime_error {
public:
    static constexpr const char* kTitle = "Sync Not Finished";
    static constexpr const char* kMessage =
        "This till is still downloading its numbering from Brelo. Wait for sync to finish, then try again.";

    explicit SequenceNotDownloadedException(std::string token);

    const std::string& token() const { return _token; }
    // "SequenceNotDownloadedException: sequence tables not fully downloaded (token: <token>)".
    std::string toString() const;
    const char* title() const { return kTitle; }
    const char* message() const { return kMessage; }

private:
    std::string _token;
};

// One number drawn: the value and the series row as read before the counter moved.
struct SequenceDraw {
    std::int64_t nextValue = 0;
    db::Sequence sequence;
};

class SequencesDaoContract {
public:
    virtual ~SequencesDaoContract() = default;
    // Raises the order series of the device by one, creating the series (prefix "<device>-")
    // and its counter when missing. Synchronous form: runs in the caller's transaction.
    // Throws SequenceNotDownloadedException when a row is missing and the numbering tables
    // are not fully downloaded.
    virtual SequenceDraw incrementForOrder(db::Executor& executor, std::int64_t posDeviceId) const = 0;
    // The same in a transaction of its own.
    virtual QCoro::Task<SequenceDraw> incrementForOrder(std::int64_t posDeviceId) const = 0;
};

class OrderNumberService {
public:
    explicit OrderNumberService(std::shared_ptr<const SequencesDaoContract> sequences);

    // The next order number of the device: the series' prefix, the value padded with zeros to
    // its minimum length, its suffix. The synchronous form joins the caller's transaction.
    std::string generateOrderNumber(db::Executor& executor, std::int64_t posDeviceId) const;
    QCoro::Task<std::string> generateOrderNumber(std::int64_t posDeviceId) const;

    // The number text of a drawn value.
    static std::string format(const SequenceDraw& draw);

private:
    std::shared_ptr<const SequencesDaoContract> _sequences;
};

}  // namespace brelo::ordering
