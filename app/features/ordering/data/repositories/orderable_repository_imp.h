#pragma once

#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"

#include <memory>

namespace brelo {
class DeviceRoleState;
}

namespace brelo::ordering::order_lines {

// The order-line repository: each operation over the line store of the till's role at the
// moment of the call; new lines stamped with this till's device id. Checkout-field rows always
// go to the main tables.
class OrderableRepositoryImp final : public OrderableRepository {
public:
    OrderableRepositoryImp(std::shared_ptr<OrderableCheckoutFieldsDataProvider> checkoutFields,
                           std::shared_ptr<DynamicOrderableDataProvider> lines,
                           std::shared_ptr<const DeviceRoleState> roleState);

    // The transaction body of `addProductVariantToOrder`: the line, then one checkout-field row
    // per entry in list order (value empty text when none). Answers the line's row id.
    static std::int64_t addProductVariantIn(db::Executor& executor, const OrderableDataProvider& lines,
                                            const OrderableCheckoutFieldsDataProvider& checkoutFields,
                                            const OrderableModel& line,
                                            const std::vector<CheckoutFieldDto>& fields);

    std::shared_ptr<OrderableDataProvider> orderablesDataSource() const override;
    QCoro::Task<std::vector<OrderableModel>> getOrderablesByOrderId(std::string orderId, bool withTrashed) override;
    QCoro::Task<std::vector<OrderableWithDetailsDto>> getOrderablesByOrderIdWithDetails(bool includeInventoryItems, std::int64_t locationId, std::string orderId) override;
    QCoro::Task<std::vector<OrderableModel>> getWithChildren(std::string id, bool withRefund) override;
    QCoro::Task<std::optional<OrderableModel>> getOrderableById(std::string id) override;
    QCoro::Task<std::vector<OrderableModel>> getAddonsForParentOrderable(std::string parentId) override;
    QCoro::Task<std::optional<OrderableModel>> getLastRefundOrderedItem(std::string orderId) override;
    QCoro::Task<std::vector<LoyaltyDiscountDataResult>> getLoyaltyDiscountData(std::string orderId) override;
    QCoro::Task<std::vector<SplitLeftoverRow>> getSplitLeftover(std::string orderId) override;
    QCoro::Task<std::vector<SplitCartRow>> getSplitCart(std::string orderId) override;
    QCoro::Task<std::int64_t> reconcileSplitCart(std::string orderId) override;
    QCoro::Task<std::int64_t> updateOrderable(OrderableUpdate update) override;
    QCoro::Task<std::int64_t> updateOrderableWithDiscount(OrderableUpdate update) override;
    QCoro::Task<std::int64_t> removeDiscountFromOrderable(RemoveLineDiscount values) override;
    QCoro::Task<std::int64_t> updateOrderableToRefund(std::string id, std::int64_t quantity, std::int64_t total, std::int64_t vatAmount, std::int64_t discountedUnitPrice) override;
    QCoro::Task<std::int64_t> setOrderablePriceList(std::string id, std::optional<std::string> priceListId) override;
    QCoro::Task<std::int64_t> updateOrderableNote(std::optional<std::string> note, std::string id) override;
    QCoro::Task<std::int64_t> updateOrderablesCourseByIds(std::int64_t course, std::vector<std::string> ids) override;
    QCoro::Task<std::int64_t> updateOrderablesOrderIdByIds(std::vector<std::string> ids, std::string orderId) override;
    QCoro::Task<std::int64_t> updateOrderablesFiredAt(std::vector<std::string> ids) override;
    QCoro::Task<std::int64_t> updateOrderableToProcessed(std::vector<std::string> ids) override;
    QCoro::Task<std::int64_t> deleteOrderable(std::string id) override;
    QCoro::Task<std::int64_t> insert(OrderableModel line) override;
    QCoro::Task<std::int64_t> addOrderable(OrderableModel line) override;
    QCoro::Task<std::int64_t> addMenuItemsToOrder(MenuItemLineInput input) override;
    QCoro::Task<std::int64_t> addProductVariantToOrder(VariantLineInput input) override;
    QCoro::Task<std::int64_t> addAddonToOrderable(AddonLineInput input) override;
    QCoro::Task<std::int64_t> addPackPartLine(PackPartLineInput input) override;
    QCoro::Task<std::int64_t> addProductionMessage(ProductionMessageLineInput input) override;
    QCoro::Task<std::int64_t> addTipToOrderables(TipLineInput input) override;

private:
    // This till's device id, read now (on the GUI thread).
    std::int64_t posDeviceId() const;
    // Inserts a built line through the store of the moment.
    QCoro::Task<std::int64_t> insertLine(OrderableModel line);

    std::shared_ptr<OrderableCheckoutFieldsDataProvider> _checkoutFields;
    std::shared_ptr<DynamicOrderableDataProvider> _lines;
    std::shared_ptr<const DeviceRoleState> _roleState;
};

}  // namespace brelo::ordering::order_lines
