#pragma once

// Editing a line already in the sale: its quantity, unit price and line discount (one
// operation, UpdateOrderableUseCase, with the unit-price gate in front of it), its note and its
// course. The line's own rows are written in one transaction of the line store of the till's
// role; the discount bookkeeping and the order totals follow it.

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/domain/discount/discount_entities.h"
#include "app/features/ordering/domain/line_additions/price_choice.h"
#include "app/features/ordering/domain/line_edits/apply_orderable_discount_use_case.h"
#include "app/kernel/vat_rate.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
class Clock;
class VatCacheState;
}  // namespace brelo

namespace brelo::catalogue {
struct PricingCustomer;
}

namespace brelo::db {
class Executor;
}

namespace brelo::pricing_storage {
class PriceListSwitchesCache;
}

namespace brelo::ordering {

class OrderLineQuantityCap;

class CalculateDiscountUseCase;
class ClearDiscountsForOrderUseCase;
class DeleteOrderableUseCase;
class DynamicOrderableDataProvider;
class OrderableDataProvider;
class PersistOrderTotalsUseCase;
class PriceOptionsRepository;
class ProductRepository;
class UpdateChildOrderablesUseCase;
struct CalculateVatUseCase;
struct CheckoutFieldDto;
struct OrderWithDetails;

using order_storage::OrderableModel;

// The one writer of a line's price, totals, VAT and discount columns from a priced line. Runs
// inside the caller's job; the row is written as not a refund.
class LinePriceWriter {
public:
    explicit LinePriceWriter(std::shared_ptr<const CalculateVatUseCase> vat);

    void call(db::Executor& executor, const OrderableDataProvider& lines, const CalculatedDiscountEntity& line,
              const std::optional<std::string>& note, const std::string& orderableId,
              std::int64_t originalUnitPrice, const std::optional<VatModel>& vat) const;

private:
    std::shared_ptr<const CalculateVatUseCase> _vat;
};

// Whether a changed unit price may be stored, and which price chip it confirms.
class CheckEditedUnitPriceUseCase {
public:
    static constexpr const char* kDenied = "You don't have permission to change this item's price.";

    CheckEditedUnitPriceUseCase(std::shared_ptr<PriceOptionsRepository> options,
                                std::shared_ptr<ProductRepository> products, std::shared_ptr<AppDatabase> database);

    // The confirmed choice or none; UnitPriceChangeDeniedException for a change not allowed.
    QCoro::Task<std::optional<PriceChoice>> call(catalogue::PricingCustomer customer, bool mayApplyPriceList,
                                                 bool mayEditUnitPrice, std::int64_t locationId,
                                                 std::int64_t newUnitPrice, OrderableModel line,
                                                 std::optional<PriceChoice> priceChoice);

private:
    QCoro::Task<std::optional<PriceChoice>> confirmChip(const catalogue::PricingCustomer& customer,
                                                        bool mayApplyPriceList, std::int64_t locationId,
                                                        std::int64_t newUnitPrice, const OrderableModel& line,
                                                        const std::optional<PriceChoice>& priceChoice);
    QCoro::Task<bool> isMiscCharge(std::int64_t locationId, const OrderableModel& line);

    std::shared_ptr<PriceOptionsRepository> _options;
    std::shared_ptr<ProductRepository> _products;
    std::shared_ptr<AppDatabase> _database;
};

class UpdateOrderableUseCase {
public:
    static constexpr const char* kZeroQuantity = "Quantity cannot be zero";
    static constexpr const char* kNotFound = "Orderable not found";
    static constexpr const char* kMenuItemRefund = "Refund conversion is not supported for menu items";

    struct Collaborators {
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<CheckEditedUnitPriceUseCase> checkPrice;
        std::shared_ptr<DeleteOrderableUseCase> deleteLine;
        std::shared_ptr<pricing_storage::PriceListSwitchesCache> switches;
        std::shared_ptr<const VatCacheState> vats;
        std::shared_ptr<const CalculateDiscountUseCase> calculate;
        std::shared_ptr<const CalculateVatUseCase> vat;
        std::shared_ptr<const LinePriceWriter> priceWriter;
        std::shared_ptr<const UpdateChildOrderablesUseCase> children;
        std::shared_ptr<ManualLineDiscountSyncer> manualDiscounts;
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<ClearDiscountsForOrderUseCase> clearDiscounts;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
        std::shared_ptr<const OrderLineQuantityCap> quantityCap;
    };
    explicit UpdateOrderableUseCase(Collaborators collaborators);

    QCoro::Task<OrderWithDetails> call(std::optional<std::vector<CheckoutFieldDto>> checkoutFields,
                                       catalogue::PricingCustomer customer, CalculatedDiscountEntity details,
                                       bool mayApplyPriceList, bool mayEditUnitPrice, std::int64_t locationId,
                                       std::optional<std::string> note, std::string orderableId,
                                       std::optional<DiscountAttribution> attribution = std::nullopt,
                                       ManualLineDiscountSync manualSync = ManualLineDiscountSync::recalc,
                                       std::optional<PriceChoice> priceChoice = std::nullopt);

private:
    Collaborators _c;
};

class ApplyOrderableDiscountUseCaseImp final : public ApplyOrderableDiscountUseCase {
public:
    ApplyOrderableDiscountUseCaseImp(std::shared_ptr<pricing_storage::PriceListSwitchesCache> switches,
                                     std::shared_ptr<const DynamicOrderableDataProvider> lines,
                                     std::shared_ptr<UpdateOrderableUseCase> update);

    QCoro::Task<OrderWithDetails> call(std::optional<DiscountAttribution> attribution,
                                       std::optional<std::vector<CheckoutFieldDto>> checkoutFields,
                                       catalogue::PricingCustomer customer, CalculatedDiscountEntity details,
                                       bool hasOrderableApplyPriceListPermission,
                                       bool hasOrderableUnitPriceEditPermission, std::int64_t locationId,
                                       std::optional<std::string> note, std::string orderableId,
                                       std::optional<PriceChoice> priceChoice) override;

private:
    std::shared_ptr<pricing_storage::PriceListSwitchesCache> _switches;
    std::shared_ptr<const DynamicOrderableDataProvider> _lines;
    std::shared_ptr<UpdateOrderableUseCase> _update;
};

// Sets a line's note alone; answers the rows written.
class UpdateOrderableNoteUseCase {
public:
    explicit UpdateOrderableNoteUseCase(std::shared_ptr<const DynamicOrderableDataProvider> lines);
    QCoro::Task<std::int64_t> call(std::optional<std::string> note, std::string orderableId);

private:
    std::shared_ptr<const DynamicOrderableDataProvider> _lines;
};

// Moves an unsent menu-item line with its children to another course; answers its order id.
// Refusals are std::invalid_argument (the request) and std::logic_error (the line's state).
class MoveOrderableToCourseUseCase {
public:
    static constexpr const char* kNegativeCourse = "Target course must be a non-negative integer";
    static constexpr const char* kCourseZero = "Cannot move items to course 0";
    static constexpr const char* kNotMenuItem = "Only menu items can be moved to a course";
    static constexpr const char* kFromCourseZero = "Cannot move items from course 0";

    explicit MoveOrderableToCourseUseCase(std::shared_ptr<const DynamicOrderableDataProvider> lines);
    QCoro::Task<std::string> call(std::string orderableId, std::int64_t targetCourse);

private:
    std::shared_ptr<const DynamicOrderableDataProvider> _lines;
};

}  // namespace brelo::ordering
