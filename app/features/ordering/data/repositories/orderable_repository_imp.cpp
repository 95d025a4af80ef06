#include "app/features/ordering/data/repositories/orderable_repository_imp.h"

#include "app/data/device_role_state.h"
#include "app/utils/ulid.h"

#include <utility>

namespace brelo::ordering::order_lines {

OrderableRepositoryImp::OrderableRepositoryImp(std::shared_ptr<OrderableCheckoutFieldsDataProvider> checkoutFields,
                                               std::shared_ptr<DynamicOrderableDataProvider> lines,
                                               std::shared_ptr<const DeviceRoleState> roleState)
    : _checkoutFields(std::move(checkoutFields)), _lines(std::move(lines)), _roleState(std::move(roleState)) {}

std::shared_ptr<OrderableDataProvider> OrderableRepositoryImp::orderablesDataSource() const {
    return _lines->getProvider();
}

std::int64_t OrderableRepositoryImp::posDeviceId() const { return _roleState->posDeviceId(); }

QCoro::Task<std::vector<OrderableModel>> OrderableRepositoryImp::getOrderablesByOrderId(std::string orderId, bool withTrashed) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->getOrderablesByOrderId(std::move(orderId), withTrashed);
}

QCoro::Task<std::vector<OrderableWithDetailsDto>> OrderableRepositoryImp::getOrderablesByOrderIdWithDetails(bool includeInventoryItems, std::int64_t locationId, std::string orderId) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->getOrderablesByOrderIdWithDetails(includeInventoryItems, locationId, std::move(orderId));
}

QCoro::Task<std::vector<OrderableModel>> OrderableRepositoryImp::getWithChildren(std::string id, bool withRefund) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->getWithChildren(std::move(id), withRefund);
}

QCoro::Task<std::optional<OrderableModel>> OrderableRepositoryImp::getOrderableById(std::string id) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->getOrderableById(std::move(id));
}

QCoro::Task<std::vector<OrderableModel>> OrderableRepositoryImp::getAddonsForParentOrderable(std::string parentId) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->getAddonsForParentOrderable(std::move(parentId));
}

QCoro::Task<std::optional<OrderableModel>> OrderableRepositoryImp::getLastRefundOrderedItem(std::string orderId) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->getLastRefundOrderedItem(std::move(orderId));
}

QCoro::Task<std::vector<LoyaltyDiscountDataResult>> OrderableRepositoryImp::getLoyaltyDiscountData(std::string orderId) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->getLoyaltyDiscountData(std::move(orderId));
}

QCoro::Task<std::vector<SplitLeftoverRow>> OrderableRepositoryImp::getSplitLeftover(std::string orderId) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->getSplitLeftover(std::move(orderId));
}

QCoro::Task<std::vector<SplitCartRow>> OrderableRepositoryImp::getSplitCart(std::string orderId) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->getSplitCart(std::move(orderId));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::reconcileSplitCart(std::string orderId) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->reconcileSplitCart(std::move(orderId));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::updateOrderableWithDiscount(OrderableUpdate update) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->updateOrderable(std::move(update));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::updateOrderableToRefund(std::string id, std::int64_t quantity, std::int64_t total, std::int64_t vatAmount, std::int64_t discountedUnitPrice) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->updateOrderableToRefund(std::move(id), quantity, total, vatAmount, discountedUnitPrice);
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::setOrderablePriceList(std::string id, std::optional<std::string> priceListId) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->setOrderablePriceList(std::move(id), std::move(priceListId));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::updateOrderableNote(std::optional<std::string> note, std::string id) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->updateOrderableNote(std::move(note), std::move(id));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::updateOrderablesCourseByIds(std::int64_t course, std::vector<std::string> ids) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->updateOrderablesCourseByIds(course, std::move(ids));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::updateOrderablesOrderIdByIds(std::vector<std::string> ids, std::string orderId) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->updateOrderablesOrderIdByIds(std::move(ids), std::move(orderId));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::updateOrderablesFiredAt(std::vector<std::string> ids) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->updateOrderablesFiredAt(std::move(ids));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::deleteOrderable(std::string id) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->deleteOrderable(std::move(id));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::updateOrderable(OrderableUpdate update) {
    update.discountAmount.reset();
    update.discountPrecision.reset();
    update.discountType.reset();
    const auto provider = _lines->getProvider();
    co_return co_await provider->updateOrderable(std::move(update));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::removeDiscountFromOrderable(RemoveLineDiscount values) {
    if (!values.note) values.note = std::string();
    const auto provider = _lines->getProvider();
    co_return co_await provider->removeDiscountFromOrderable(std::move(values));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::updateOrderableToProcessed(std::vector<std::string> ids) {
    if (ids.empty()) co_return 0;
    const auto provider = _lines->getProvider();
    co_return co_await provider->updateOrderablesAsProcessed(std::move(ids));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::insertLine(OrderableModel line) {
    const auto provider = _lines->getProvider();
    co_return co_await provider->insertOrderable(std::move(line));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::insert(OrderableModel line) {
    line.posDeviceId = posDeviceId();
    return insertLine(std::move(line));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::addOrderable(OrderableModel line) {
    line.posDeviceId = posDeviceId();
    co_return co_await insertLine(std::move(line));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::addMenuItemsToOrder(MenuItemLineInput input) {
    co_return co_await insertLine(menuItemLine(input, posDeviceId()));
}

std::int64_t OrderableRepositoryImp::addProductVariantIn(db::Executor& executor, const OrderableDataProvider& lines,
                                                         const OrderableCheckoutFieldsDataProvider& checkoutFields,
                                                         const OrderableModel& line,
                                                         const std::vector<CheckoutFieldDto>& fields) {
    const std::int64_t rowId = lines.insertOrderable(executor, line);
    for (const auto& field : fields) {
        checkoutFields.createOrderableCheckoutField(executor, field.checkoutField.id, field.value.value_or(""),
                                                    *line.id);
    }
    return rowId;
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::addProductVariantToOrder(VariantLineInput input) {
    OrderableModel line = variantLine(input, posDeviceId());
    // The checkout-field rows name the line, so its id is settled before the write.
    if (!line.id) line.id = ulidToUuid(newUlid());
    std::shared_ptr<const OrderableDataProvider> lines = _lines->getProvider();
    std::shared_ptr<const OrderableCheckoutFieldsDataProvider> checkoutFields = _checkoutFields;
    auto task = lines->runInTransaction(
        [](db::Executor& tx, std::shared_ptr<const OrderableDataProvider> store,
           std::shared_ptr<const OrderableCheckoutFieldsDataProvider> fieldsStore, OrderableModel model,
           std::vector<CheckoutFieldDto> fields) { return addProductVariantIn(tx, *store, *fieldsStore, model, fields); },
        lines, std::move(checkoutFields), std::move(line), input.checkoutFields.value_or(std::vector<CheckoutFieldDto>{}));
    co_return co_await std::move(task);
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::addAddonToOrderable(AddonLineInput input) {
    co_return co_await insertLine(addonLine(input, posDeviceId()));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::addPackPartLine(PackPartLineInput input) {
    return insertLine(packPartLine(input, posDeviceId()));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::addProductionMessage(ProductionMessageLineInput input) {
    co_return co_await insertLine(productionMessageLine(input, posDeviceId()));
}

QCoro::Task<std::int64_t> OrderableRepositoryImp::addTipToOrderables(TipLineInput input) {
    co_return co_await insertLine(tipLine(input, posDeviceId()));
}

}  // namespace brelo::ordering::order_lines
