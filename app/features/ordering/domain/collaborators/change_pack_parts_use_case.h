#pragma once

// Rewrites the parts of a pack line: the pack's own line and the part lines under it, in one
// transaction. The packs subsystem supplies the real change; until then the till registers
// `PackPartsChangeNotBuilt`, which refuses every change, so the sale's state holder still has
// a handler for it and shows its failure state.

#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/ordering/domain/discount/discount_entities.h"
#include "app/features/ordering/domain/models/order_party_models.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering {

struct ChangePackPartsRequest {
    std::vector<CheckoutFieldDto> checkoutFields;
    std::optional<db::CurrencyEnum> currency;
    catalogue::PricingCustomer customer;
    CalculatedDiscountEntity details;
    bool discountEdited = false;
    bool hasOrderableUnitPriceEditPermission = false;
    std::int64_t locationId = 0;
    std::optional<std::string> note;
    std::string orderId;
    std::string packLineId;
    std::set<std::string> productionMessageIds;
    std::map<std::int64_t, std::int64_t> targets;  // part variant id → quantity per pack
};

// The order after the change and the pack line's id (which may differ from the one asked).
struct ChangedPackParts {
    OrderWithDetails order;
    std::string packLineId;
};

class ChangePackPartsUseCase {
public:
    virtual ~ChangePackPartsUseCase() = default;
    virtual QCoro::Task<ChangedPackParts> call(ChangePackPartsRequest request) = 0;
};

class PackPartsChangeNotBuilt final : public ChangePackPartsUseCase {
public:
    static constexpr const char* kNotAvailable = "Changing the parts of a pack is not available on this till yet.";
    QCoro::Task<ChangedPackParts> call(ChangePackPartsRequest) override { throw std::runtime_error(kNotAvailable); }
};

}  // namespace brelo::ordering
