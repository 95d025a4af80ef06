#pragma once

// A product variant tapped, typed or scanned (a plain code, a weighed-scale label or a total
// label) becomes a stored line with its kitchen messages, fee lines and checkout-field values,
// or more of the last identical line. A negative quantity makes a refund line.

#include "app/features/device_storage/domain/production_message_model.h"
#include "app/features/ordering/domain/models/order_party_models.h"
#include "app/features/ordering/domain/discount/discount_entities.h"
#include "app/features/ordering/domain/line_additions/price_choice.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class DeviceRoleState;
class VatCacheState;
}  // namespace brelo

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
class CalculateDiscountUseCase;
class ClearDiscountsForOrderUseCase;
class ManualLineDiscountSyncer;
class OrderLineQuantityCap;
class OrderableCheckoutFieldsDataProvider;
class PersistOrderTotalsUseCase;
class PriceChoiceConfirmer;
class SaleGate;
class TotalLabelFlags;
class UpsertOrderUseCase;
struct CalculateVatUseCase;

struct AddProductVariantOptions {
    std::optional<std::string> barcode;
    std::optional<WeighedLine> weighed;
    std::optional<PriceChoice> priceChoice;
    bool hasOrderableUnitPriceEditPermission = true;
    bool hasOrderableApplyPriceListPermission = false;
    std::optional<std::string> notes;
    std::optional<std::string> productNameOverride;
    std::optional<std::vector<CheckoutFieldDto>> checkoutFields;
    std::optional<std::vector<db::models::ProductionMessageModel>> productionMessages;
    std::optional<std::map<std::int64_t, std::int64_t>> packPartTargets;
    std::optional<std::string> packCompositionId;
    std::optional<std::string> replacingOrderableId;
    std::optional<DiscountAttribution> attribution;
};

class AddProductVariantUseCase {
public:
    static constexpr const char* kPrintedPerPiece =
        "This label was printed when the item sold per piece. Print a new label at the scale.";
    static constexpr const char* kLabelMismatch =
        "This label does not match the item's price. The scale may hold an old price.";

    struct Collaborators {
        std::shared_ptr<order_lines::OrderableRepository> lines;
        std::shared_ptr<OrderableCheckoutFieldsDataProvider> checkoutFields;
        std::shared_ptr<VatCacheState> vats;
        std::shared_ptr<const DeviceRoleState> roleState;
        std::shared_ptr<const CalculateVatUseCase> calculateVat;
        std::shared_ptr<PersistOrderTotalsUseCase> persistTotals;
        std::shared_ptr<const CalculateDiscountUseCase> calculateDiscount;
        std::shared_ptr<ClearDiscountsForOrderUseCase> clearDiscounts;
        std::shared_ptr<ManualLineDiscountSyncer> manualDiscounts;
        std::shared_ptr<UpsertOrderUseCase> upsertOrder;
        std::shared_ptr<const SaleGate> saleGate;
        std::shared_ptr<PriceChoiceConfirmer> priceChoices;
        std::shared_ptr<const OrderLineQuantityCap> quantityCap;
        // Read on the database thread: an implementation holds its configuration fixed.
        std::shared_ptr<const TotalLabelFlags> totalLabels;
    };

    explicit AddProductVariantUseCase(Collaborators collaborators);

    // One database job: reads the sale as stored and what the addition needs of the catalogue,
    // plans the line (or the merge into the last one) over that sale, writes it and stores the
    // sale's totals; answers the stored sale. `sale` is the sale as the caller holds it: its
    // header opens the order row when none is stored yet, and its customer picks the prices a
    // price chip is checked against.
    QCoro::Task<OrderWithDetails> call(CalculatedDiscountEntity calculated, std::string orderId, OrderWithDetails sale,
                                       std::int64_t productVariantId, AddProductVariantOptions options = {});

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
