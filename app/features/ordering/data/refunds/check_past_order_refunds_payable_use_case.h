#pragma once

// The last check before a sale holding refunds of past-order lines is paid: each refunded
// line must still be stored, and each past order still inside its refund window.

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace brelo {
class AppDatabase;
}

namespace brelo::ordering {

struct OrderWithDetails;
class CheckPastOrderRefundWindowUseCase;

class CheckPastOrderRefundsPayableUseCase {
public:
    CheckPastOrderRefundsPayableUseCase(std::shared_ptr<AppDatabase> database,
                                        std::shared_ptr<CheckPastOrderRefundWindowUseCase> window);

    // Why the sale's past-order refunds cannot be paid now, or none when they can.
    QCoro::Task<std::optional<std::string>> call(OrderWithDetails order);

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<CheckPastOrderRefundWindowUseCase> _window;
};

}  // namespace brelo::ordering
