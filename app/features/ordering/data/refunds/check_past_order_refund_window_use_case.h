#pragma once

// Whether this till may refund a past order now, from the order's payments, their fiscal
// receipts and the till's open Z report. Never fails for the device or the Z number (both
// give `unknown`); a failure reading payments or Z windows reaches the caller.

#include "app/features/ordering/domain/order_exceptions.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace brelo {
class AppDatabase;
class DeviceRoleState;
}  // namespace brelo
namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class RefundWindowSources;

class CheckPastOrderRefundWindowUseCase {
public:
    CheckPastOrderRefundWindowUseCase(std::shared_ptr<AppDatabase> database,
                                      std::shared_ptr<const RefundWindowSources> sources,
                                      std::shared_ptr<const DeviceRoleState> device);

    QCoro::Task<PastOrderRefundWindow> call(std::string orderId);

    // This till's device id, none while its record is not loaded.
    std::optional<std::int64_t> deviceId() const;

    // The check inside a job; `posDeviceId` none gives `unknown`.
    static PastOrderRefundWindow check(db::Executor& executor, const RefundWindowSources& sources,
                                       std::optional<std::int64_t> posDeviceId, const std::string& orderId);

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<const RefundWindowSources> _sources;
    std::shared_ptr<const DeviceRoleState> _device;
};

}  // namespace brelo::ordering
