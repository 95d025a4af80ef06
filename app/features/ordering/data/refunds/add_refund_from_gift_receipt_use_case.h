#pragma once

// A return line for the item a gift receipt covers: one unit at the value the receipt says
// was paid, each add-on and fee that came with it one unit at its own price, and the return
// note naming the receipt. The back office books the return when the sale is paid.

#include "app/features/order_storage/domain/order_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
class PersistOrderTotalsUseCase;
class SaleGate;
class UpsertOrderUseCase;

struct GiftReceiptReturnRequest {
    bool acceptExpired = false;
    std::string currency;
    std::string orderId;
    std::string giftReceiptId;
    bool isFiscalReceiptEnabled = false;
    std::vector<order_storage::OrderableModel> sourceChildren;
    order_storage::OrderableModel sourceOrderable;
    std::int64_t unitValuePaid = 0;
    std::int64_t unitVatAmount = 0;
};

class AddRefundFromGiftReceiptUseCase {
public:
    struct Collaborators {
        std::shared_ptr<order_lines::OrderableRepository> lines;
        std::shared_ptr<PersistOrderTotalsUseCase> persistTotals;
        std::shared_ptr<UpsertOrderUseCase> upsertOrder;
        std::shared_ptr<const SaleGate> saleGate;
        std::shared_ptr<const HeldPermissionsState> permissions;
        std::shared_ptr<const Clock> clock;
    };
    explicit AddRefundFromGiftReceiptUseCase(Collaborators collaborators);
    virtual ~AddRefundFromGiftReceiptUseCase() = default;

    // The new return line's id, or none when the sale already returns that gift receipt.
    virtual QCoro::Task<std::optional<std::string>> call(GiftReceiptReturnRequest request, OrderWithDetails order);

    // The return line and its children as they are written.
    static std::vector<order_storage::OrderableModel> returnRows(const GiftReceiptReturnRequest& request,
                                                                 const std::string& returnLineId,
                                                                 const std::vector<std::string>& childIds,
                                                                 MarkedTime timestamp);

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
