#pragma once

// The order lines of sales as the sale state machine and its use cases reach them. Every
// operation asks DynamicOrderableDataProvider for the provider of the till's role at the
// moment of the call, and fails as that provider fails. New lines are built here from what
// is being sold (the builders below) and stamped with this till's device id.

#include "app/database/converters.h"
#include "app/database/database.h"
#include "app/database/generated/enums.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/models/order_party_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering::order_lines {

using order_storage::AppliedDiscountModel;

// The quantity of a line in its unit (all absent for a plain count).
struct LineQuantityUnit {
    std::optional<std::string> quantityUnitId;
    std::optional<std::string> quantityBaseUnitId;
    std::optional<double> quantityUnitFactor;
    std::optional<std::int64_t> quantityPrecision;
};

struct MenuItemLineInput {
    std::optional<std::string> id;
    std::string orderId;
    std::int64_t menuItemId = 0;
    std::int64_t quantity = 0;
    LineQuantityUnit unit;
    std::optional<std::int64_t> unitPrice;
    std::optional<std::int64_t> originalUnitPrice;
    std::optional<std::int64_t> discountedUnitPrice;
    std::int64_t undiscountedTotal = 0;
    std::int64_t totalAmount = 0;
    std::optional<std::int64_t> vatId;
    std::optional<std::int64_t> vatAmount;
    std::optional<std::int64_t> unitId;
    std::optional<std::string> notes;
    std::optional<std::int64_t> course;
    std::optional<std::string> priceListId;
    std::optional<std::string> productName;
    std::optional<AppliedDiscountModel> appliedDiscount;
    std::optional<std::vector<std::string>> addons;
    std::optional<std::vector<db::DefaultAddonSnapshot>> defaultAddons;
};

struct VariantLineInput {
    std::optional<std::string> id;
    std::string orderId;
    std::int64_t productVariantId = 0;
    std::int64_t quantity = 0;
    LineQuantityUnit unit;
    std::optional<std::int64_t> unitPrice;
    std::optional<std::int64_t> originalUnitPrice;
    std::optional<std::int64_t> discountedUnitPrice;
    std::int64_t undiscountedTotal = 0;
    std::int64_t totalAmount = 0;
    std::optional<std::int64_t> vatId;
    std::optional<std::int64_t> vatAmount;
    std::optional<std::int64_t> unitId;
    std::optional<std::string> notes;
    std::optional<std::string> priceListId;
    std::optional<std::string> productName;
    std::optional<bool> isRefund;
    std::optional<std::string> compositionId;
    std::optional<std::string> barcode;
    std::optional<AppliedDiscountModel> appliedDiscount;
    // One `orderables_checkout_fields` row each, in list order, in the main tables.
    std::optional<std::vector<CheckoutFieldDto>> checkoutFields;
};

struct AddonLineInput {
    std::string addonGroupItemId;
    std::string orderId;
    std::string parentOrderableId;
    std::optional<std::string> productName;
    std::int64_t quantity = 0;
    std::optional<std::int64_t> unitPrice;
    std::optional<std::int64_t> discountedUnitPrice;
    std::optional<std::int64_t> totalAmount;
    std::optional<std::int64_t> vatAmount;
    std::optional<std::int64_t> vatId;
};

struct PackPartLineInput {
    std::optional<std::string> id;
    std::string orderId;
    std::string parentOrderableId;
    std::int64_t productVariantId = 0;
    std::optional<std::string> productName;
    std::int64_t quantity = 0;
    LineQuantityUnit unit;
    std::optional<std::int64_t> originalUnitPrice;
    std::optional<std::int64_t> vatId;
    std::optional<std::int64_t> unitId;
    std::optional<bool> isRefund;
};

struct ProductionMessageLineInput {
    std::optional<std::string> description;
    std::string orderId;
    std::optional<std::string> parentOrderableId;
    std::optional<std::string> productName;
    std::string productionMessageId;
    std::optional<db::CurrencyEnum> totalCurrency;
    std::optional<db::CurrencyEnum> unitCurrency;
};

struct TipLineInput {
    std::string orderId;
    std::int64_t amount = 0;  // minor units
    std::optional<db::CurrencyEnum> currency;  // not used: a tip is always in euro
    std::optional<std::int64_t> vatId;
};

// The line rows of each kind, stamped with `posDeviceId`. Fields not set stay absent; the
// store fills an absent id with a new line id and absent times with now. Pure functions.
OrderableModel menuItemLine(const MenuItemLineInput& input, std::int64_t posDeviceId);
OrderableModel variantLine(const VariantLineInput& input, std::int64_t posDeviceId);
// The id is a new line id (a ULID in its UUID text form).
OrderableModel addonLine(const AddonLineInput& input, std::int64_t posDeviceId);
OrderableModel packPartLine(const PackPartLineInput& input, std::int64_t posDeviceId);
OrderableModel productionMessageLine(const ProductionMessageLineInput& input, std::int64_t posDeviceId);
OrderableModel tipLine(const TipLineInput& input, std::int64_t posDeviceId);

class OrderableRepository {
public:
    virtual ~OrderableRepository() = default;

    // The provider of the till's role now.
    virtual std::shared_ptr<OrderableDataProvider> orderablesDataSource() const = 0;

    // ---- reads and plain updates (the provider of the moment) ----
    virtual QCoro::Task<std::vector<OrderableModel>> getOrderablesByOrderId(std::string orderId,
                                                                            bool withTrashed = false) = 0;
    virtual QCoro::Task<std::vector<OrderableWithDetailsDto>> getOrderablesByOrderIdWithDetails(
        bool includeInventoryItems, std::int64_t locationId, std::string orderId) = 0;
    virtual QCoro::Task<std::vector<OrderableModel>> getWithChildren(std::string id, bool withRefund = false) = 0;
    virtual QCoro::Task<std::optional<OrderableModel>> getOrderableById(std::string id) = 0;
    virtual QCoro::Task<std::vector<OrderableModel>> getAddonsForParentOrderable(std::string parentId) = 0;
    virtual QCoro::Task<std::optional<OrderableModel>> getLastRefundOrderedItem(std::string orderId) = 0;
    virtual QCoro::Task<std::vector<LoyaltyDiscountDataResult>> getLoyaltyDiscountData(std::string orderId) = 0;
    virtual QCoro::Task<std::vector<SplitLeftoverRow>> getSplitLeftover(std::string orderId) = 0;
    virtual QCoro::Task<std::vector<SplitCartRow>> getSplitCart(std::string orderId) = 0;
    virtual QCoro::Task<std::int64_t> reconcileSplitCart(std::string orderId) = 0;
    // The provider's updateOrderable without discount values (`update`'s discount amount,
    // precision and type are not passed on).
    virtual QCoro::Task<std::int64_t> updateOrderable(OrderableUpdate update) = 0;
    // The provider's updateOrderable with every discount value; the caller gives them all.
    virtual QCoro::Task<std::int64_t> updateOrderableWithDiscount(OrderableUpdate update) = 0;
    // The note written empty when none is given.
    virtual QCoro::Task<std::int64_t> removeDiscountFromOrderable(RemoveLineDiscount values) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderableToRefund(std::string id, std::int64_t quantity,
                                                              std::int64_t total, std::int64_t vatAmount,
                                                              std::int64_t discountedUnitPrice) = 0;
    virtual QCoro::Task<std::int64_t> setOrderablePriceList(std::string id, std::optional<std::string> priceListId) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderableNote(std::optional<std::string> note, std::string id) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderablesCourseByIds(std::int64_t course, std::vector<std::string> ids) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderablesOrderIdByIds(std::vector<std::string> ids,
                                                                   std::string orderId) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderablesFiredAt(std::vector<std::string> ids) = 0;
    // An empty list answers 0 without touching storage.
    virtual QCoro::Task<std::int64_t> updateOrderableToProcessed(std::vector<std::string> ids) = 0;
    virtual QCoro::Task<std::int64_t> deleteOrderable(std::string id) = 0;

    // ---- new lines: the provider's insert result (the row id) ----
    // The model copied unchanged but for `pos_device_id` (this till's).
    virtual QCoro::Task<std::int64_t> insert(OrderableModel line) = 0;
    virtual QCoro::Task<std::int64_t> addOrderable(OrderableModel line) = 0;
    virtual QCoro::Task<std::int64_t> addMenuItemsToOrder(MenuItemLineInput input) = 0;
    // The line and its checkout-field rows in one transaction: a failing checkout field
    // leaves nothing stored.
    virtual QCoro::Task<std::int64_t> addProductVariantToOrder(VariantLineInput input) = 0;
    virtual QCoro::Task<std::int64_t> addAddonToOrderable(AddonLineInput input) = 0;
    virtual QCoro::Task<std::int64_t> addPackPartLine(PackPartLineInput input) = 0;
    virtual QCoro::Task<std::int64_t> addProductionMessage(ProductionMessageLineInput input) = 0;
    virtual QCoro::Task<std::int64_t> addTipToOrderables(TipLineInput input) = 0;

    // `work(tx)` in one transaction of the provider chosen now.
    template <typename F>
        requires db::CaptureFreeJob<F>
    auto runInTransaction(F&& work) const {
        return orderablesDataSource()->runInTransaction(std::forward<F>(work));
    }
    // The one-line form: `fn(tx, args…)`, the arguments stored by value in the job.
    template <typename Fn, typename Arg, typename... Args>
        requires db::CaptureFreeFunction<Fn>
    auto runInTransaction(Fn&& fn, Arg&& arg, Args&&... args) const {
        return orderablesDataSource()->runInTransaction(std::forward<Fn>(fn), std::forward<Arg>(arg),
                                                        std::forward<Args>(args)...);
    }
};

}  // namespace brelo::ordering::order_lines
