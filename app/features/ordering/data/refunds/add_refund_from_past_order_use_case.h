#pragma once

// Refund lines for chosen units of a past order's lines, written into the current sale. The
// refundable quantities are read again inside the write's transaction, so units refunded in
// between (from another screen or another till) refuse the refund instead of refunding twice.

#include "app/features/ordering/domain/refunds/past_order_refund.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
struct OrderWithDetails;
class HeldPermissionsState;
class LoadRefundablePastOrderLinesUseCase;
class PersistOrderTotalsUseCase;
class SaleGate;
class UpsertOrderUseCase;

class AddRefundFromPastOrderUseCase {
public:
    struct Collaborators {
        std::shared_ptr<LoadRefundablePastOrderLinesUseCase> load;
        std::shared_ptr<order_lines::OrderableRepository> lines;
        std::shared_ptr<PersistOrderTotalsUseCase> persistTotals;
        std::shared_ptr<UpsertOrderUseCase> upsertOrder;
        std::shared_ptr<const SaleGate> saleGate;
        std::shared_ptr<const HeldPermissionsState> permissions;
        std::shared_ptr<const Clock> clock;
    };
    explicit AddRefundFromPastOrderUseCase(Collaborators collaborators);
    virtual ~AddRefundFromPastOrderUseCase() = default;

    // `quantities`: source line id to units, in the order chosen. Answers the refund lines
    // written; every refusal comes before anything is written or rolls the write back.
    virtual QCoro::Task<std::vector<OrderableModel>> call(std::string orderId, bool isFiscalReceiptEnabled,
                                                          OrderWithDetails order,
                                                          std::map<std::string, std::int64_t> quantities,
                                                          std::string sourceOrderId);

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
