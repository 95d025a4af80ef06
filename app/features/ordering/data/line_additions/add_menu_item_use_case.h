#pragma once

// A menu item chosen on the register becomes stored lines: the item's line (or more of the last
// identical line), one line per chosen add-on, one per kitchen message and one per catalogue fee
// of the item. Then the line's own discount is kept as a manual application, the automatic
// discounts are cleared for the caller to work out again and the sale's totals are stored.

#include "app/database/converters.h"
#include "app/features/device_storage/domain/production_message_model.h"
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
class LogSink;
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
class PersistOrderTotalsUseCase;
class PriceChoiceConfirmer;
class SaleGate;
class UpsertOrderUseCase;
struct CalculateVatUseCase;

struct AddMenuItemRequest {
    std::string orderId;
    OrderWithDetails orderWithDetails;
    std::int64_t menuItemId = 0;
    // As entered, scaled by the entry's quantity divisor.
    std::int64_t quantity = 0;
    // The line as entered, priced under its discount.
    CalculatedDiscountEntity calculated;
    // The miscellaneous price when one was typed, else the entered unit price.
    std::optional<std::int64_t> unitPrice;
    std::int64_t originalUnitPrice = 0;
    std::optional<std::vector<std::string>> addons;
    std::optional<std::map<std::string, std::int64_t>> addonQuantities;
    std::optional<std::vector<db::DefaultAddonSnapshot>> defaultAddons;
    std::optional<std::vector<db::models::ProductionMessageModel>> productionMessages;
    std::optional<std::string> note;
    // The sale's selected course, for new lines.
    std::int64_t course = 1;
    std::optional<PriceChoice> priceChoice;
    bool hasOrderableUnitPriceEditPermission = false;
    bool hasOrderableApplyPriceListPermission = false;
    std::int64_t locationId = 0;
    std::optional<std::string> replacingOrderableId;
    std::optional<DiscountAttribution> attribution;
};

struct AddMenuItemResult {
    std::optional<std::int64_t> course;
    OrderWithDetails order;
};

class AddMenuItemUseCase {
public:
    static constexpr const char* kFailureLog = "Failed to add menu item";

    struct Collaborators {
        std::shared_ptr<order_lines::OrderableRepository> lines;
        std::shared_ptr<VatCacheState> vats;
        std::shared_ptr<ClearDiscountsForOrderUseCase> clearDiscounts;
        std::shared_ptr<const CalculateDiscountUseCase> calculateDiscount;
        std::shared_ptr<ManualLineDiscountSyncer> manualDiscounts;
        std::shared_ptr<const CalculateVatUseCase> calculateVat;
        std::shared_ptr<PersistOrderTotalsUseCase> persistTotals;
        std::shared_ptr<UpsertOrderUseCase> upsertOrder;
        std::shared_ptr<const DeviceRoleState> roleState;
        std::shared_ptr<const SaleGate> saleGate;
        std::shared_ptr<PriceChoiceConfirmer> priceChoices;
        std::shared_ptr<const OrderLineQuantityCap> quantityCap;
        std::shared_ptr<LogSink> log;
    };

    explicit AddMenuItemUseCase(Collaborators collaborators);

    // One database job: reads the sale as stored and what the addition needs of the catalogue,
    // plans the lines (or the merge into the last line) over that sale, writes them and stores
    // the sale's totals. The request's sale is the sale as the caller holds it: its header opens
    // the order row when none is stored yet, and its customer picks the prices a price chip is
    // checked against.
    QCoro::Task<AddMenuItemResult> call(AddMenuItemRequest request);

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
