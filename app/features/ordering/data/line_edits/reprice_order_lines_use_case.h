#pragma once

// Moves the lines of an open sale that still carry their automatic price to the price the
// sale's customer gets now, previews that move, and puts it back. The lines are written in one
// transaction of the line store of the till's role; a line changed since it was read is
// skipped.

#include "app/features/ordering/domain/line_edits/reprice_result.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class VatCacheState;
}

namespace brelo::ordering {

class CalculateDiscountUseCase;
class ClearDiscountsForOrderUseCase;
class DynamicOrderableDataProvider;
class LinePriceWriter;
class ManualLineDiscountSyncer;
class OrderRepository;
class PaymentRepository;
class PriceOptionsRepository;
struct OrderWithDetails;

class RepriceOrderLinesUseCase {
public:
    struct Collaborators {
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<PriceOptionsRepository> options;
        std::shared_ptr<PaymentRepository> payments;
        std::shared_ptr<const CalculateDiscountUseCase> calculate;
        std::shared_ptr<ManualLineDiscountSyncer> manualDiscounts;
        std::shared_ptr<ClearDiscountsForOrderUseCase> clearDiscounts;
        std::shared_ptr<const VatCacheState> vats;
        std::shared_ptr<const LinePriceWriter> priceWriter;
    };
    explicit RepriceOrderLinesUseCase(Collaborators collaborators);

    // Without a customer the sale's own (its user and company) is priced. With `totals` the
    // order's totals are stored in the transaction that writes the lines, when a line was
    // written (a refusal of the totals then leaves every line as it was).
    QCoro::Task<RepriceResult> call(std::optional<catalogue::PricingCustomer> customer, std::int64_t locationId,
                                    std::string orderId, std::optional<OrderTotalsStore> totals = std::nullopt);
    QCoro::Task<RepriceResult> preview(catalogue::PricingCustomer customer, std::int64_t locationId,
                                       std::string orderId);
    // The number of lines put back.
    QCoro::Task<std::int64_t> undo(std::int64_t locationId, RepriceResult result);

    struct Planned;

private:
    QCoro::Task<bool> takesPrices(const OrderWithDetails& order);
    QCoro::Task<std::vector<Planned>> plan(const OrderWithDetails& order, const catalogue::PricingCustomer& customer,
                                           std::int64_t locationId);
    // Writes the planned lines still as planned, and with `totals` the order's totals when a
    // line was written; answers the indexes written.
    QCoro::Task<std::vector<std::size_t>> write(const std::string& orderId, std::vector<Planned> planned, bool undoing,
                                                std::optional<OrderTotalsStore> totals);

    Collaborators _c;
};

}  // namespace brelo::ordering
