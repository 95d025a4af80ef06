#pragma once

// The lines of a past order of this till that can be refunded into the current sale, and how
// many units of each: what was refunded already (here or on a satellite till) and what gift
// receipts cover is taken. The order must be stored here, not invoiced, fully paid without
// loyalty or on-account money, without a whole-order discount, and inside its refund window.

#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/refunds/past_order_refund.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
class DeviceRoleState;
class MeasurementUnitCacheState;
class VatCacheState;
}  // namespace brelo
namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

struct OrderWithDetails;
class OrderDetailsMapper;
class OrderTotalsCalculator;
class RefundWindowSources;

// What one database job reads of a past order; the refusals are judged from it.
struct PastOrderRefundReading {
    std::shared_ptr<const OrderWithDetails> order;  // none: not stored on this till
    bool hasWholeOrderDiscount = false;
    PastOrderRefundWindow window = PastOrderRefundWindow::unknown;
    std::vector<RefundablePastOrderLine> lines;
};

class LoadRefundablePastOrderLinesUseCase {
public:
    struct Collaborators {
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<OrderDetailsMapper> mapper;
        std::shared_ptr<const RefundWindowSources> windowSources;
        std::shared_ptr<const DeviceRoleState> device;
        std::shared_ptr<const OrderTotalsCalculator> totals;
        std::shared_ptr<const VatCacheState> vats;
        std::shared_ptr<const MeasurementUnitCacheState> units;
    };
    explicit LoadRefundablePastOrderLinesUseCase(Collaborators collaborators);

    // One line per candidate, in line order, those with nothing left included; refuses with
    // PastOrderRefundException or PastOrderRefundWindowException.
    QCoro::Task<std::vector<RefundablePastOrderLine>> call(std::string orderId);

    // What a job needs to read a past order; taken on the caller's thread.
    struct ReadInputs {
        std::shared_ptr<OrderDetailsMapper> mapper;
        std::shared_ptr<const RefundWindowSources> windowSources;
        std::optional<std::int64_t> posDeviceId;
        std::int64_t locationId = 0;
        std::shared_ptr<const MeasurementUnitCacheState> units;
    };
    ReadInputs readInputs() const;

    // The reading inside a job: the order, its window and its candidate lines with their taken
    // and held units.
    static PastOrderRefundReading read(db::Executor& executor, const ReadInputs& inputs, const std::string& orderId);
    // The refusals of a reading in their order, the money ones (unpaid amount, loyalty or on
    // account) only when `checkMoney` is given.
    static void refuseUnlessRefundable(const PastOrderRefundReading& reading,
                                       const std::function<void(const OrderWithDetails&)>& checkMoney);
    // Refuses an order with money still to pay or paid with loyalty or on account.
    void refuseUnlessFullyPaid(const OrderWithDetails& order) const;

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
