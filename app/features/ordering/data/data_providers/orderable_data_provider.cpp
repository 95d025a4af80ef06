// The asynchronous forms of the order-line store: each sends its synchronous form to the
// database as one job. The provider is kept alive by the job until it has run.

#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"

#include <utility>

namespace brelo::ordering {

using LineStore = OrderableDataProvider;
using LineStoreIdList = std::vector<std::string>;
using LineStoreText = std::optional<std::string>;
using LineStoreInt = std::optional<std::int64_t>;

template <typename F, typename... Args>
auto OrderableDataProvider::send(F fn, Args... args) const
    -> QCoro::Task<std::invoke_result_t<F&, db::Executor&, const OrderableDataProvider&, Args&...>> {
    static_assert(db::CaptureFreeFunction<F>,
                  "an operation sent as a job captures nothing: send its values as arguments");
    std::shared_ptr<const OrderableDataProvider> self = shared_from_this();
    auto task = database()->write(
        [](db::Executor& executor, std::shared_ptr<const OrderableDataProvider> provider, F call, Args... values) {
            return call(executor, *provider, values...);
        },
        std::move(self), std::move(fn), std::move(args)...);
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<OrderableModel>> LineStore::getOrderableById(std::string id) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& line) { return p.getOrderableById(ex, line); },
                std::move(id));
}

QCoro::Task<std::vector<OrderableModel>> LineStore::getOrderablesByOrderId(std::string orderId, bool withTrashed) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& order,
                   bool& trashed) { return p.getOrderablesByOrderId(ex, order, trashed); },
                std::move(orderId), withTrashed);
}

QCoro::Task<std::vector<OrderableModel>> LineStore::getOrderablesByParentOrderableId(std::string parentId) const {
    return send([](db::Executor& ex, const LineStore& p,
                   std::string& parent) { return p.getOrderablesByParentOrderableId(ex, parent); },
                std::move(parentId));
}

QCoro::Task<std::vector<OrderableModel>> LineStore::getAddonsForParentOrderable(std::string parentId) const {
    return send([](db::Executor& ex, const LineStore& p,
                   std::string& parent) { return p.getAddonsForParentOrderable(ex, parent); },
                std::move(parentId));
}

QCoro::Task<std::vector<OrderableModel>> LineStore::getWithChildren(std::string id, bool withRefund) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& line,
                   bool& refunds) { return p.getWithChildren(ex, line, refunds); },
                std::move(id), withRefund);
}

QCoro::Task<std::vector<OrderableWithDetailsDto>> LineStore::getOrderablesByOrderIdWithDetails(
    bool includeInventoryItems, std::int64_t locationId, std::string orderId) const {
    return send([](db::Executor& ex, const LineStore& p, bool& stock, std::int64_t& location,
                   std::string& order) { return p.getOrderablesByOrderIdWithDetails(ex, stock, location, order); },
                includeInventoryItems, locationId, std::move(orderId));
}

QCoro::Task<std::optional<OrderableModel>> LineStore::getLastRefundOrderedItem(std::string orderId) const {
    return send(
        [](db::Executor& ex, const LineStore& p, std::string& order) { return p.getLastRefundOrderedItem(ex, order); },
        std::move(orderId));
}

QCoro::Task<std::vector<LoyaltyDiscountDataResult>> LineStore::getLoyaltyDiscountData(std::string orderId) const {
    return send(
        [](db::Executor& ex, const LineStore& p, std::string& order) { return p.getLoyaltyDiscountData(ex, order); },
        std::move(orderId));
}

QCoro::Task<std::vector<SplitCartRow>> LineStore::getSplitCart(std::string orderId) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& order) { return p.getSplitCart(ex, order); },
                std::move(orderId));
}

QCoro::Task<std::vector<SplitLeftoverRow>> LineStore::getSplitLeftover(std::string orderId) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& order) { return p.getSplitLeftover(ex, order); },
                std::move(orderId));
}

QCoro::Task<std::int64_t> LineStore::reconcileSplitCart(std::string orderId) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& order) { return p.reconcileSplitCart(ex, order); },
                std::move(orderId));
}

QCoro::Task<std::int64_t> LineStore::insertOrderable(OrderableModel line) const {
    return send([](db::Executor& ex, const LineStore& p, OrderableModel& model) { return p.insertOrderable(ex, model); },
                std::move(line));
}

QCoro::Task<void> LineStore::upsertMultiple(std::vector<OrderableModel> lines) const {
    return send([](db::Executor& ex, const LineStore& p,
                   std::vector<OrderableModel>& models) { p.upsertMultiple(ex, models); },
                std::move(lines));
}

QCoro::Task<std::int64_t> LineStore::updateOrderable(OrderableUpdate update) const {
    return send([](db::Executor& ex, const LineStore& p, OrderableUpdate& values) { return p.updateOrderable(ex, values); },
                std::move(update));
}

QCoro::Task<std::int64_t> LineStore::updateFeeLine(FeeLineUpdate update) const {
    return send([](db::Executor& ex, const LineStore& p, FeeLineUpdate& values) { return p.updateFeeLine(ex, values); },
                std::move(update));
}

QCoro::Task<std::int64_t> LineStore::removeDiscountFromOrderable(RemoveLineDiscount values) const {
    return send([](db::Executor& ex, const LineStore& p,
                   RemoveLineDiscount& given) { return p.removeDiscountFromOrderable(ex, given); },
                std::move(values));
}

QCoro::Task<std::int64_t> LineStore::updateOrderableToRefund(std::string id, std::int64_t quantity, std::int64_t total,
                                                             std::int64_t vatAmount, std::int64_t unitPrice) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& line, std::int64_t& q, std::int64_t& t,
                   std::int64_t& v, std::int64_t& u) { return p.updateOrderableToRefund(ex, line, q, t, v, u); },
                std::move(id), quantity, total, vatAmount, unitPrice);
}

QCoro::Task<std::int64_t> LineStore::writeLineDiscountSummary(LineDiscountSummary summary) const {
    return send([](db::Executor& ex, const LineStore& p,
                   LineDiscountSummary& values) { return p.writeLineDiscountSummary(ex, values); },
                std::move(summary));
}

QCoro::Task<std::int64_t> LineStore::setOrderablePriceList(std::string id, LineStoreText priceListId) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& line,
                   LineStoreText& list) { return p.setOrderablePriceList(ex, line, list); },
                std::move(id), std::move(priceListId));
}

QCoro::Task<std::int64_t> LineStore::setOrderableVatAmount(std::string id, std::int64_t vatAmount) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& line,
                   std::int64_t& vat) { return p.setOrderableVatAmount(ex, line, vat); },
                std::move(id), vatAmount);
}

QCoro::Task<std::int64_t> LineStore::updateOrderableNote(LineStoreText note, std::string id) const {
    return send([](db::Executor& ex, const LineStore& p, LineStoreText& text,
                   std::string& line) { return p.updateOrderableNote(ex, text, line); },
                std::move(note), std::move(id));
}

QCoro::Task<std::int64_t> LineStore::updateOrderablesAsProcessed(LineStoreIdList ids) const {
    return send([](db::Executor& ex, const LineStore& p, LineStoreIdList& lines) { return p.updateOrderablesAsProcessed(ex, lines); },
                std::move(ids));
}

QCoro::Task<std::int64_t> LineStore::updateOrderablesFiredAt(LineStoreIdList ids) const {
    return send([](db::Executor& ex, const LineStore& p, LineStoreIdList& lines) { return p.updateOrderablesFiredAt(ex, lines); },
                std::move(ids));
}

QCoro::Task<std::int64_t> LineStore::updateOrderablesCourseByIds(std::int64_t course, LineStoreIdList ids) const {
    return send([](db::Executor& ex, const LineStore& p, std::int64_t& value,
                   LineStoreIdList& lines) { return p.updateOrderablesCourseByIds(ex, value, lines); },
                course, std::move(ids));
}

QCoro::Task<std::int64_t> LineStore::updateOrderablesOrderIdByIds(LineStoreIdList ids, std::string targetOrderId) const {
    return send([](db::Executor& ex, const LineStore& p, LineStoreIdList& lines,
                   std::string& target) { return p.updateOrderablesOrderIdByIds(ex, lines, target); },
                std::move(ids), std::move(targetOrderId));
}

QCoro::Task<std::int64_t> LineStore::updateOrderablesOrderId(std::string targetOrderId,
                                                             std::string sourceOrderId) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& target,
                   std::string& source) { return p.updateOrderablesOrderId(ex, target, source); },
                std::move(targetOrderId), std::move(sourceOrderId));
}

QCoro::Task<std::int64_t> LineStore::deleteOrderable(std::string id) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& line) { return p.deleteOrderable(ex, line); },
                std::move(id));
}

QCoro::Task<std::int64_t> LineStore::bxgySetParent(std::string id, LineStoreText parentId) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& line,
                   LineStoreText& parent) { return p.bxgySetParent(ex, line, parent); },
                std::move(id), std::move(parentId));
}

QCoro::Task<std::int64_t> LineStore::bxgySetQuantityAndRestore(std::string id, std::int64_t quantity,
                                                               std::int64_t unitPrice, std::int64_t discountedUnitPrice,
                                                               std::int64_t vatAmount) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& line, std::int64_t& q, std::int64_t& u,
                   std::int64_t& d, std::int64_t& v) { return p.bxgySetQuantityAndRestore(ex, line, q, u, d, v); },
                std::move(id), quantity, unitPrice, discountedUnitPrice, vatAmount);
}

QCoro::Task<std::int64_t> LineStore::bxgySettleVoidedRow(std::string id, std::int64_t total, std::int64_t unitPrice,
                                                         std::int64_t vatAmount) const {
    return send([](db::Executor& ex, const LineStore& p, std::string& line, std::int64_t& t, std::int64_t& u,
                   std::int64_t& v) { return p.bxgySettleVoidedRow(ex, line, t, u, v); },
                std::move(id), total, unitPrice, vatAmount);
}

QCoro::Task<std::int64_t> LineStore::bxgyClearOfferDiscountId(std::string id) const {
    return send(
        [](db::Executor& ex, const LineStore& p, std::string& line) { return p.bxgyClearOfferDiscountId(ex, line); },
        std::move(id));
}

QCoro::Task<std::int64_t> LineStore::bxgySetKitchenState(LineStoreInt firedAt, std::string id, std::int64_t isProcessed,
                                                         LineStoreInt processedAt) const {
    return send([](db::Executor& ex, const LineStore& p, LineStoreInt& fired, std::string& line, std::int64_t& processed,
                   LineStoreInt& at) { return p.bxgySetKitchenState(ex, fired, line, processed, at); },
                firedAt, std::move(id), isProcessed, processedAt);
}

QCoro::Task<void> LineStore::deleteAll() const {
    return send([](db::Executor& ex, const LineStore& p) { p.deleteAll(ex); });
}

}  // namespace brelo::ordering
