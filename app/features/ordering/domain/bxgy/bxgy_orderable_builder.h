#pragma once

// Builds the order lines a buy-X-get-Y offer writes: a buy row for qualifying units cut from a
// template line, an offer row for rewarded units of a source line; and the VAT inside an
// amount under a line's rate. Keeps no state; the VAT rates are passed in (a copy taken on the
// GUI thread for the job that writes the rows).

#include "app/features/order_storage/domain/order_models.h"
#include "app/kernel/vat_rate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace brelo::ordering {

using order_storage::OrderableModel;
class CalculateDiscountUseCase;
struct CalculateVatUseCase;

using BxgyVatRates = std::unordered_map<std::int64_t, VatModel>;

class BxgyOrderableBuilder {
public:
    BxgyOrderableBuilder(std::shared_ptr<const CalculateVatUseCase> vat,
                         std::shared_ptr<const CalculateDiscountUseCase> calculate);

    // A buy row of `quantity` units priced like `tmpl` (its line discount carried over; a
    // fixed amount, when given, replaces the template's), created at `createdAtMicros`.
    OrderableModel buildQualifying(std::int64_t createdAtMicros, std::int64_t nowMicros, std::int64_t discountId,
                                   std::optional<std::int64_t> fixedAmount, const std::string& orderId,
                                   std::int64_t quantity, const OrderableModel& tmpl, const BxgyVatRates& rates) const;
    // An offer row of `quantity` units of `source` carrying `totalDiscount` (held within 0 and
    // the row's undiscounted total).
    OrderableModel buildDiscounted(std::int64_t createdAtMicros, std::int64_t nowMicros, std::int64_t discountId,
                                   const std::string& orderId, std::int64_t quantity, const OrderableModel& source,
                                   std::int64_t totalDiscount, const BxgyVatRates& rates) const;
    // The VAT contained in `amount` under the rate `vatId` (0 without a known percentage rate).
    std::int64_t vatFor(std::int64_t amount, std::optional<std::int64_t> vatId, const BxgyVatRates& rates) const;

    // A new row id: a ULID in the hexadecimal form of a UUID.
    static std::string newRowId();
    // The line's list price: `unitPrice`, else `originalUnitPrice`, else 0.
    static std::int64_t listPriceOf(const OrderableModel& line);
    // The line's discounted unit price: `discountedUnitPrice`, else `unitPrice`, else 0.
    static std::int64_t discountedPriceOf(const OrderableModel& line);

private:
    std::shared_ptr<const CalculateVatUseCase> _vat;
    std::shared_ptr<const CalculateDiscountUseCase> _calculate;
};

}  // namespace brelo::ordering
