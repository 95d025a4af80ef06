#pragma once

// A tip on the sale: one tip line at the tip VAT rate, then the sale's totals.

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

class AddTipUseCase {
public:
    AddTipUseCase(std::shared_ptr<order_lines::OrderableRepository> lines, std::shared_ptr<UpsertOrderUseCase> upsertOrder, std::shared_ptr<VatCacheState> vats,
                  std::shared_ptr<PersistOrderTotalsUseCase> persistTotals,
                  std::shared_ptr<const DeviceRoleState> roleState);

    // Refuses an empty order id ("orderId cannot be empty") and a tip below 1 minor unit
    // ("tipAmount must be greater than 0") and a missing tip rate ("Vat not found") before
    // anything is written; then stores the order row when it is not stored yet and the tip
    // line in one job, and answers the sale as stored with its totals.
    QCoro::Task<OrderWithDetails> call(std::string orderId, OrderWithDetails order, std::int64_t tipAmount);

private:
    std::shared_ptr<order_lines::OrderableRepository> _lines;
    std::shared_ptr<UpsertOrderUseCase> _upsertOrder;
    std::shared_ptr<VatCacheState> _vats;
    std::shared_ptr<PersistOrderTotalsUseCase> _persistTotals;
    std::shared_ptr<const DeviceRoleState> _roleState;
};

}  // namespace brelo::ordering
