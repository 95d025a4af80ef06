#pragma once

// A catalogue fee paid back on its own: each press adds one unit of the fee to the sale as a
// refund line, raising the sale's latest refund-fee line when it is the same fee of this till.

#include "app/features/ordering/domain/models/order_with_details.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <string>

namespace brelo {
class DeviceRoleState;
class VatCacheState;
}  // namespace brelo

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
class PersistOrderTotalsUseCase;
class UpsertOrderUseCase;
struct CalculateVatUseCase;

class AddRefundFeeUseCase {
public:
    AddRefundFeeUseCase(std::shared_ptr<order_lines::OrderableRepository> lines,
                        std::shared_ptr<const CalculateVatUseCase> vat, std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                        std::shared_ptr<VatCacheState> vats,
                        std::shared_ptr<PersistOrderTotalsUseCase> persistTotals,
                        std::shared_ptr<const DeviceRoleState> roleState);

    // "orderId cannot be empty" for an empty id; a fee that cannot be found fails with nothing
    // written. One job: the sale's latest refund line, the fee and the write are read and made
    // together, so two presses at once add two units. Answers the sale as stored with its totals.
    QCoro::Task<OrderWithDetails> call(std::int64_t refundFeeId, std::string orderId, OrderWithDetails order);

    static constexpr const char* kFeeNotFound = "Refund fee not found: ";

private:
    std::shared_ptr<order_lines::OrderableRepository> _lines;
    std::shared_ptr<const CalculateVatUseCase> _vat;
    std::shared_ptr<UpsertOrderUseCase> _upsertOrder;
    std::shared_ptr<VatCacheState> _vats;
    std::shared_ptr<PersistOrderTotalsUseCase> _persistTotals;
    std::shared_ptr<const DeviceRoleState> _roleState;
};

}  // namespace brelo::ordering
