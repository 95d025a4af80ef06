#pragma once

// Puts a cashier's discount on one line of the sale: refuses a discount on a line whose price
// list takes none (PriceListTakesNoDiscountException), otherwise writes the edit as an explicit
// manual discount and answers the order as stored afterwards.

#include "app/features/ordering/domain/line_additions/price_choice.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::catalogue {
struct PricingCustomer;
}

namespace brelo::ordering {

struct CalculatedDiscountEntity;
struct CheckoutFieldDto;
struct DiscountAttribution;
struct OrderWithDetails;

class ApplyOrderableDiscountUseCase {
public:
    virtual ~ApplyOrderableDiscountUseCase() = default;

    virtual QCoro::Task<OrderWithDetails> call(std::optional<DiscountAttribution> attribution,
                                               std::optional<std::vector<CheckoutFieldDto>> checkoutFields,
                                               catalogue::PricingCustomer customer,
                                               CalculatedDiscountEntity details,
                                               bool hasOrderableApplyPriceListPermission,
                                               bool hasOrderableUnitPriceEditPermission,
                                               std::int64_t locationId,
                                               std::optional<std::string> note,
                                               std::string orderableId,
                                               std::optional<PriceChoice> priceChoice) = 0;
};

}  // namespace brelo::ordering
