#include "app/features/ordering/data/data_providers/orderable_data_providers.h"

#include "app/features/order_storage/data/local_slave_orderables_dao.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/order_storage/domain/order_side_models.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/read_memo.h"
#include "app/utils/clock.h"

#include <fmt/format.h>

#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

using db::daos::LocalSlaveOrderablesDao;
using db::daos::OrderablesDao;

namespace {

// The row conversion of each line table.
template <typename Dao>
struct LineTableOf;
template <>
struct LineTableOf<OrderablesDao> {
    static OrderableModel model(const db::Orderable& row) { return OrderableModel::fromOrderable(row); }
};
template <>
struct LineTableOf<LocalSlaveOrderablesDao> {
    static OrderableModel model(const db::LocalSlaveOrderable& row) { return OrderableModel::fromLocalSlave(row); }
};

template <typename Dao, typename Row>
std::vector<OrderableModel> lineModelsOf(const std::vector<Row>& rows) {
    std::vector<OrderableModel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(LineTableOf<Dao>::model(row));
    return out;
}

template <typename Dao, typename Row>
std::optional<OrderableModel> lineModelOf(const std::optional<Row>& row) {
    if (!row) return std::nullopt;
    return LineTableOf<Dao>::model(*row);
}

// The three forms of the general line update (see OrderableUpdate).
template <typename Dao>
std::int64_t updateLineOf(db::Executor& executor, const Clock& clock, const OrderableUpdate& update) {
    const std::string note = update.note.value_or("");
    const std::int64_t undiscounted = update.undiscountedTotal.value_or(update.totalAmount);
    if (!update.unitPrice) {
        db::daos::OrderablePatch patch;
        patch.isRefund = update.isRefund;
        patch.notes = note;
        patch.quantity = update.quantity;
        patch.totalAmount = update.totalAmount;
        patch.undiscountedTotal = undiscounted;
        patch.vatAmount = update.vatAmount;
        return Dao::patch(executor, clock, update.id, patch);
    }
    db::daos::OrderableUnitPrices prices;
    prices.id = update.id;
    prices.isRefund = update.isRefund;
    prices.notes = note;
    prices.quantity = update.quantity;
    prices.totalAmount = update.totalAmount;
    prices.undiscountedTotal = undiscounted;
    prices.unitPrice = *update.unitPrice;
    prices.discountedUnitPrice = update.discountedUnitPrice.value_or(*update.unitPrice);
    prices.vatAmount = update.vatAmount;
    prices.originalUnitPrice = update.originalUnitPrice;
    const bool discountForm = update.originalUnitPrice && update.discountAmount && update.discountPrecision &&
                              update.discountType;
    if (!discountForm) return Dao::updateOrderableWithUnitPrices(executor, clock, prices);
    db::daos::OrderableDiscount discount;
    discount.discountAmount = update.discountAmount;
    discount.discountPrecision = *update.discountPrecision;
    discount.discountType = update.discountType;
    return Dao::updateOrderableWithDiscount(executor, clock, prices, *update.originalUnitPrice, discount);
}

template <typename Dao>
std::int64_t updateFeeLineOf(db::Executor& executor, const Clock& clock, const FeeLineUpdate& update) {
    db::daos::OrderablePatch patch;
    patch.isRefund = update.isRefund;
    patch.notes = std::string();
    patch.quantity = update.quantity;
    patch.totalAmount = update.total;
    patch.undiscountedTotal = update.total;
    patch.vatAmount = update.vatAmount;
    patch.quantityUnit = db::daos::OrderableQuantityUnit{update.quantityUnitId, update.quantityBaseUnitId,
                                                         update.quantityUnitFactor, update.quantityPrecision,
                                                         update.unitId};
    return Dao::patch(executor, clock, update.id, patch);
}

template <typename Dao>
std::int64_t removeLineDiscountOf(db::Executor& executor, const Clock& clock, const RemoveLineDiscount& values) {
    db::daos::OrderableUnitPrices prices;
    prices.id = values.id;
    prices.isRefund = false;
    prices.notes = values.note;
    prices.quantity = values.quantity;
    prices.totalAmount = values.total;
    prices.undiscountedTotal = values.undiscountedTotal;
    prices.unitPrice = values.unitPrice;
    prices.discountedUnitPrice = values.discountedUnitPrice;
    prices.vatAmount = values.vatAmount;
    prices.originalUnitPrice = values.originalUnitPrice;
    db::daos::OrderableDiscount cleared;  // no amount, no type, precision 2
    cleared.discountPrecision = 2;
    return Dao::updateOrderableWithDiscount(executor, clock, prices, values.originalUnitPrice, cleared);
}

}  // namespace

// ---- Primary: the till's own "orderables" --------------------------------------------

PrimaryOrderableDataProvider::PrimaryOrderableDataProvider(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock,
    std::shared_ptr<LineReadModelBuilder> details)
    : _database(std::move(database)), _clock(std::move(clock)), _details(std::move(details)) {}

std::optional<OrderableModel> PrimaryOrderableDataProvider::getOrderableById(db::Executor& executor, const std::string& id) const {
    return lineModelOf<OrderablesDao>(OrderablesDao::getById(executor, id));
}

namespace {

// A sale's lines as kept between reads, with the row id of each.
struct KeptOrderLines {
    std::vector<OrderableModel> lines;
    std::vector<std::int64_t> rowids;
};

std::string orderLinesWhere(bool withTrashed) {
    return withTrashed ? "\"order_id\" = ?1" : "\"order_id\" = ?1 AND \"deleted_at\" IS NULL";
}

// The lines of a select of "*, rowid", in its order.
KeptOrderLines orderLineRowsOf(const db::Rows& rows) {
    const int rowidColumn = rows.columnIndex("__rowid");
    if (rowidColumn < 0) throw std::logic_error("The order lines were read without their row ids");
    KeptOrderLines out;
    out.lines.reserve(rows.size());
    out.rowids.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out.rowids.push_back(db::readInteger(rows.values[i][static_cast<std::size_t>(rowidColumn)]));
        out.lines.push_back(OrderableModel::fromOrderable(db::OrderablesTable::map(db::RowView(rows, i))));
    }
    return out;
}

KeptOrderLines readOrderLines(db::Executor& executor, const std::string& orderId, bool withTrashed) {
    return orderLineRowsOf(executor.runSelect("SELECT *, rowid AS \"__rowid\" FROM \"orderables\" WHERE " +
                                                  orderLinesWhere(withTrashed) +
                                                  " ORDER BY \"created_at\" ASC, rowid ASC",
                                              {orderId}));
}

// The kept lines brought up to date with the rows written since: only the written rows are
// read whole; which lines the order has, and in which order, is asked of the database.
std::optional<KeptOrderLines> refreshOrderLines(db::Executor& executor, const KeptOrderLines& kept,
                                                const std::vector<db::RowChange>& changes, const std::string& orderId,
                                                bool withTrashed) {
    constexpr std::size_t mostRereadRows = 64;
    std::set<std::int64_t> written;
    for (const auto& change : changes) {
        if (change.table != "orderables") continue;
        written.insert(change.rowid);
        if (written.size() > mostRereadRows) return std::nullopt;
    }
    if (written.empty()) return kept;
    std::string marks;
    db::SqlArgs args;
    for (const auto rowid : written) {
        marks += marks.empty() ? "?" : ", ?";
        args.emplace_back(rowid);
    }
    KeptOrderLines rewritten = orderLineRowsOf(
        executor.runSelect("SELECT *, rowid AS \"__rowid\" FROM \"orderables\" WHERE rowid IN (" + marks + ")", args));
    std::map<std::int64_t, OrderableModel> fresh;
    for (std::size_t i = 0; i < rewritten.rowids.size(); ++i) fresh.emplace(rewritten.rowids[i], std::move(rewritten.lines[i]));
    const db::Rows order = executor.runSelect("SELECT rowid FROM \"orderables\" WHERE " + orderLinesWhere(withTrashed) +
                                                  " ORDER BY \"created_at\" ASC, rowid ASC",
                                              {orderId});
    std::map<std::int64_t, std::size_t> keptAt;
    for (std::size_t i = 0; i < kept.rowids.size(); ++i) keptAt.emplace(kept.rowids[i], i);
    KeptOrderLines out;
    out.lines.reserve(order.size());
    out.rowids.reserve(order.size());
    for (const auto& row : order.values) {
        const std::int64_t rowid = db::readInteger(row.at(0));
        if (auto found = fresh.find(rowid); found != fresh.end()) {
            out.lines.push_back(std::move(found->second));
        } else if (auto at = keptAt.find(rowid); at != keptAt.end() && !written.contains(rowid)) {
            out.lines.push_back(kept.lines[at->second]);
        } else {
            return std::nullopt;  // a line neither kept nor written: read them all
        }
        out.rowids.push_back(rowid);
    }
    return out;
}

}  // namespace

// Several steps of one edit read the sale's lines with nothing changed in between but the
// order's own row, or with only a line or two written: the read is kept, and brought up to
// date from the rows written since rather than read again.
std::vector<OrderableModel> PrimaryOrderableDataProvider::getOrderablesByOrderId(db::Executor& executor, const std::string& orderId, bool withTrashed) const {
    static const std::vector<std::string_view> notRead{"orders", "sync_outbox"};
    if (!executor.readMemo()) return lineModelsOf<OrderablesDao>(OrderablesDao::getByOrderId(executor, orderId, withTrashed));
    const auto kept = db::memoisedRefreshed<KeptOrderLines>(
        executor, fmt::format("order lines\n{}\n{}\n{}", fmt::ptr(this), withTrashed, orderId),
        [&](db::Executor& ex) { return readOrderLines(ex, orderId, withTrashed); },
        [&](db::Executor& ex, const KeptOrderLines& before, const std::vector<db::RowChange>& changes) {
            return refreshOrderLines(ex, before, changes, orderId, withTrashed);
        },
        notRead);
    return kept->lines;
}

std::vector<OrderableModel> PrimaryOrderableDataProvider::getOrderablesByParentOrderableId(db::Executor& executor, const std::string& parentId) const {
    return lineModelsOf<OrderablesDao>(OrderablesDao::getByParentOrderableId(executor, parentId));
}

std::vector<OrderableModel> PrimaryOrderableDataProvider::getAddonsForParentOrderable(db::Executor& executor, const std::string& parentId) const {
    return lineModelsOf<OrderablesDao>(OrderablesDao::getAddonOrderablesByParentOrderableId(executor, parentId));
}

std::vector<OrderableModel> PrimaryOrderableDataProvider::getWithChildren(db::Executor& executor, const std::string& id, bool withRefund) const {
    return lineModelsOf<OrderablesDao>(OrderablesDao::getWithChildren(executor, id, withRefund));
}

// The live lines come through the kept read above, so a later read of the lines alone finds
// them kept.
std::vector<OrderableWithDetailsDto> PrimaryOrderableDataProvider::getOrderablesByOrderIdWithDetails(db::Executor& executor, bool includeInventoryItems, std::int64_t locationId, const std::string& orderId) const {
    const auto lines = getOrderablesByOrderId(executor, orderId, false);
    if (lines.empty()) return {};
    return _details->mapToDetails(executor, includeInventoryItems, locationId, orderId, lines);
}

std::optional<OrderableModel> PrimaryOrderableDataProvider::getLastRefundOrderedItem(db::Executor& executor, const std::string& orderId) const {
    return lineModelOf<OrderablesDao>(OrderablesDao::getLastRefundOrderedItem(executor, orderId));
}

std::vector<LoyaltyDiscountDataResult> PrimaryOrderableDataProvider::getLoyaltyDiscountData(db::Executor& executor, const std::string& orderId) const {
    return OrderablesDao::getLoyaltyDiscountData(executor, orderId);
}

std::vector<SplitCartRow> PrimaryOrderableDataProvider::getSplitCart(db::Executor& executor, const std::string& orderId) const {
    return OrderablesDao::getSplitCart(executor, orderId);
}

std::vector<SplitLeftoverRow> PrimaryOrderableDataProvider::getSplitLeftover(db::Executor& executor, const std::string& orderId) const {
    return OrderablesDao::getSplitLeftover(executor, orderId);
}

std::int64_t PrimaryOrderableDataProvider::reconcileSplitCart(db::Executor& executor, const std::string& orderId) const {
    return OrderablesDao::reconcileSplitCart(executor, *_clock, orderId);
}

std::int64_t PrimaryOrderableDataProvider::insertOrderable(db::Executor& executor, const OrderableModel& line) const {
    return OrderablesDao::create(executor, *_clock, line);
}

void PrimaryOrderableDataProvider::upsertMultiple(db::Executor& executor, const std::vector<OrderableModel>& lines) const {
    OrderablesDao::upsertMultiple(executor, *_clock, lines);
}

std::int64_t PrimaryOrderableDataProvider::updateOrderable(db::Executor& executor, const OrderableUpdate& update) const {
    return updateLineOf<OrderablesDao>(executor, *_clock, update);
}

std::int64_t PrimaryOrderableDataProvider::updateFeeLine(db::Executor& executor, const FeeLineUpdate& update) const {
    return updateFeeLineOf<OrderablesDao>(executor, *_clock, update);
}

std::int64_t PrimaryOrderableDataProvider::removeDiscountFromOrderable(db::Executor& executor, const RemoveLineDiscount& values) const {
    return removeLineDiscountOf<OrderablesDao>(executor, *_clock, values);
}

std::int64_t PrimaryOrderableDataProvider::updateOrderableToRefund(db::Executor& executor, const std::string& id, std::int64_t quantity, std::int64_t total, std::int64_t vatAmount, std::int64_t unitPrice) const {
    return OrderablesDao::updateOrderableToRefund(executor, *_clock, id, quantity, total, unitPrice, vatAmount);
}

std::int64_t PrimaryOrderableDataProvider::writeLineDiscountSummary(db::Executor& executor, const LineDiscountSummary& summary) const {
    return OrderablesDao::writeLineDiscountSummary(executor, *_clock, summary);
}

std::int64_t PrimaryOrderableDataProvider::setOrderablePriceList(db::Executor& executor, const std::string& id, const std::optional<std::string>& priceListId) const {
    return OrderablesDao::setOrderablePriceList(executor, *_clock, id, priceListId);
}

std::int64_t PrimaryOrderableDataProvider::setOrderableVatAmount(db::Executor& executor, const std::string& id, std::int64_t vatAmount) const {
    return OrderablesDao::setOrderableVatAmount(executor, *_clock, id, vatAmount);
}

std::int64_t PrimaryOrderableDataProvider::updateOrderableNote(db::Executor& executor, const std::optional<std::string>& note, const std::string& id) const {
    return OrderablesDao::updateOrderableNote(executor, *_clock, id, note);
}

std::int64_t PrimaryOrderableDataProvider::updateOrderablesAsProcessed(db::Executor& executor, const std::vector<std::string>& ids) const {
    return OrderablesDao::updateOrderablesAsProcessed(executor, *_clock, ids);
}

std::int64_t PrimaryOrderableDataProvider::updateOrderablesFiredAt(db::Executor& executor, const std::vector<std::string>& ids) const {
    return OrderablesDao::updateOrderablesFiredAt(executor, *_clock, ids);
}

std::int64_t PrimaryOrderableDataProvider::updateOrderablesCourseByIds(db::Executor& executor, std::int64_t course, const std::vector<std::string>& ids) const {
    if (ids.empty()) return 0;
    return OrderablesDao::updateOrderablesCourseByIds(executor, *_clock, course, ids);
}

std::int64_t PrimaryOrderableDataProvider::updateOrderablesOrderIdByIds(db::Executor& executor, const std::vector<std::string>& ids, const std::string& targetOrderId) const {
    if (ids.empty()) return 0;
    return OrderablesDao::updateOrderablesOrderIdByIds(executor, *_clock, ids, targetOrderId);
}

std::int64_t PrimaryOrderableDataProvider::updateOrderablesOrderId(db::Executor& executor, const std::string& targetOrderId, const std::string& sourceOrderId) const {
    return OrderablesDao::updateOrderablesOrderId(executor, *_clock, targetOrderId, sourceOrderId);
}

std::int64_t PrimaryOrderableDataProvider::deleteOrderable(db::Executor& executor, const std::string& id) const {
    return OrderablesDao::remove(executor, *_clock, id);
}

std::int64_t PrimaryOrderableDataProvider::bxgySetParent(db::Executor& executor, const std::string& id, const std::optional<std::string>& parentId) const {
    return OrderablesDao::bxgySetParent(executor, *_clock, id, parentId);
}

std::int64_t PrimaryOrderableDataProvider::bxgySetQuantityAndRestore(db::Executor& executor, const std::string& id, std::int64_t quantity, std::int64_t unitPrice, std::int64_t discountedUnitPrice, std::int64_t vatAmount) const {
    return OrderablesDao::bxgySetQuantityAndRestore(executor, *_clock, id, quantity, unitPrice, discountedUnitPrice, vatAmount);
}

std::int64_t PrimaryOrderableDataProvider::bxgySettleVoidedRow(db::Executor& executor, const std::string& id, std::int64_t total, std::int64_t unitPrice, std::int64_t vatAmount) const {
    return OrderablesDao::bxgySettleVoidedRow(executor, *_clock, id, total, unitPrice, vatAmount);
}

std::int64_t PrimaryOrderableDataProvider::bxgyClearOfferDiscountId(db::Executor& executor, const std::string& id) const {
    return OrderablesDao::bxgyClearOfferDiscountId(executor, *_clock, id);
}

std::int64_t PrimaryOrderableDataProvider::bxgySetKitchenState(db::Executor& executor, std::optional<std::int64_t> firedAt, const std::string& id, std::int64_t isProcessed, std::optional<std::int64_t> processedAt) const {
    return OrderablesDao::bxgySetKitchenState(executor, *_clock, firedAt, id, isProcessed, processedAt);
}

void PrimaryOrderableDataProvider::deleteAll(db::Executor&) const { throw db::daos::UnsupportedOperationError(kDeleteAllRefused); }

std::vector<OrderableModel> PrimaryOrderableDataProvider::getByOrderIds(db::Executor& executor,
                                                 const std::vector<std::string>& orderIds) const {
    return lineModelsOf<OrderablesDao>(OrderablesDao::getByOrderIds(executor, orderIds));
}

// ---- Local: a satellite's replica "local_slave_orderables" ---------------------------

LocalOrderableDataProvider::LocalOrderableDataProvider(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock,
    std::shared_ptr<LineReadModelBuilder> details)
    : _database(std::move(database)), _clock(std::move(clock)), _details(std::move(details)) {}

std::optional<OrderableModel> LocalOrderableDataProvider::getOrderableById(db::Executor& executor, const std::string& id) const {
    return lineModelOf<LocalSlaveOrderablesDao>(LocalSlaveOrderablesDao::getById(executor, id));
}

std::vector<OrderableModel> LocalOrderableDataProvider::getOrderablesByOrderId(db::Executor& executor, const std::string& orderId, bool withTrashed) const {
    return lineModelsOf<LocalSlaveOrderablesDao>(LocalSlaveOrderablesDao::getByOrderId(executor, orderId, withTrashed));
}

std::vector<OrderableModel> LocalOrderableDataProvider::getOrderablesByParentOrderableId(db::Executor& executor, const std::string& parentId) const {
    return lineModelsOf<LocalSlaveOrderablesDao>(LocalSlaveOrderablesDao::getByParentOrderableId(executor, parentId));
}

std::vector<OrderableModel> LocalOrderableDataProvider::getAddonsForParentOrderable(db::Executor& executor, const std::string& parentId) const {
    return lineModelsOf<LocalSlaveOrderablesDao>(LocalSlaveOrderablesDao::getAddonOrderablesByParentOrderableId(executor, parentId));
}

std::vector<OrderableModel> LocalOrderableDataProvider::getWithChildren(db::Executor& executor, const std::string& id, bool withRefund) const {
    return lineModelsOf<LocalSlaveOrderablesDao>(LocalSlaveOrderablesDao::getWithChildren(executor, id, withRefund));
}

std::vector<OrderableWithDetailsDto> LocalOrderableDataProvider::getOrderablesByOrderIdWithDetails(db::Executor& executor, bool includeInventoryItems, std::int64_t locationId, const std::string& orderId) const {
    return LocalSlaveOrderablesDao::getByOrderIdWithDetails(executor, *_details, includeInventoryItems, locationId, orderId);
}

std::optional<OrderableModel> LocalOrderableDataProvider::getLastRefundOrderedItem(db::Executor& executor, const std::string& orderId) const {
    return lineModelOf<LocalSlaveOrderablesDao>(LocalSlaveOrderablesDao::getLastRefundOrderedItem(executor, orderId));
}

std::vector<LoyaltyDiscountDataResult> LocalOrderableDataProvider::getLoyaltyDiscountData(db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveOrderablesDao::getLoyaltyDiscountData(executor, orderId);
}

std::vector<SplitCartRow> LocalOrderableDataProvider::getSplitCart(db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveOrderablesDao::getSplitCart(executor, orderId);
}

std::vector<SplitLeftoverRow> LocalOrderableDataProvider::getSplitLeftover(db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveOrderablesDao::getSplitLeftover(executor, orderId);
}

std::int64_t LocalOrderableDataProvider::reconcileSplitCart(db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveOrderablesDao::reconcileSplitCart(executor, *_clock, orderId);
}

std::int64_t LocalOrderableDataProvider::insertOrderable(db::Executor& executor, const OrderableModel& line) const {
    return LocalSlaveOrderablesDao::create(executor, *_clock, line);
}

void LocalOrderableDataProvider::upsertMultiple(db::Executor& executor, const std::vector<OrderableModel>& lines) const {
    LocalSlaveOrderablesDao::upsertMultiple(executor, *_clock, lines);
}

std::int64_t LocalOrderableDataProvider::updateOrderable(db::Executor& executor, const OrderableUpdate& update) const {
    return updateLineOf<LocalSlaveOrderablesDao>(executor, *_clock, update);
}

std::int64_t LocalOrderableDataProvider::updateFeeLine(db::Executor& executor, const FeeLineUpdate& update) const {
    return updateFeeLineOf<LocalSlaveOrderablesDao>(executor, *_clock, update);
}

std::int64_t LocalOrderableDataProvider::removeDiscountFromOrderable(db::Executor& executor, const RemoveLineDiscount& values) const {
    return removeLineDiscountOf<LocalSlaveOrderablesDao>(executor, *_clock, values);
}

std::int64_t LocalOrderableDataProvider::updateOrderableToRefund(db::Executor& executor, const std::string& id, std::int64_t quantity, std::int64_t total, std::int64_t vatAmount, std::int64_t unitPrice) const {
    return LocalSlaveOrderablesDao::updateOrderableToRefund(executor, *_clock, id, quantity, total, unitPrice, vatAmount);
}

std::int64_t LocalOrderableDataProvider::writeLineDiscountSummary(db::Executor& executor, const LineDiscountSummary& summary) const {
    return LocalSlaveOrderablesDao::writeLineDiscountSummary(executor, *_clock, summary);
}

std::int64_t LocalOrderableDataProvider::setOrderablePriceList(db::Executor& executor, const std::string& id, const std::optional<std::string>& priceListId) const {
    return LocalSlaveOrderablesDao::setOrderablePriceList(executor, *_clock, id, priceListId);
}

std::int64_t LocalOrderableDataProvider::setOrderableVatAmount(db::Executor& executor, const std::string& id, std::int64_t vatAmount) const {
    return LocalSlaveOrderablesDao::setOrderableVatAmount(executor, *_clock, id, vatAmount);
}

std::int64_t LocalOrderableDataProvider::updateOrderableNote(db::Executor& executor, const std::optional<std::string>& note, const std::string& id) const {
    return LocalSlaveOrderablesDao::updateOrderableNote(executor, *_clock, id, note);
}

std::int64_t LocalOrderableDataProvider::updateOrderablesAsProcessed(db::Executor& executor, const std::vector<std::string>& ids) const {
    return LocalSlaveOrderablesDao::updateOrderablesAsProcessed(executor, *_clock, ids);
}

std::int64_t LocalOrderableDataProvider::updateOrderablesFiredAt(db::Executor& executor, const std::vector<std::string>& ids) const {
    return LocalSlaveOrderablesDao::updateOrderablesFiredAt(executor, *_clock, ids);
}

std::int64_t LocalOrderableDataProvider::updateOrderablesCourseByIds(db::Executor& executor, std::int64_t course, const std::vector<std::string>& ids) const {
    if (ids.empty()) return 0;
    return LocalSlaveOrderablesDao::updateOrderablesCourseByIds(executor, *_clock, course, ids);
}

std::int64_t LocalOrderableDataProvider::updateOrderablesOrderIdByIds(db::Executor& executor, const std::vector<std::string>& ids, const std::string& targetOrderId) const {
    if (ids.empty()) return 0;
    return LocalSlaveOrderablesDao::updateOrderablesOrderIdByIds(executor, *_clock, ids, targetOrderId);
}

std::int64_t LocalOrderableDataProvider::updateOrderablesOrderId(db::Executor& executor, const std::string& targetOrderId, const std::string& sourceOrderId) const {
    return LocalSlaveOrderablesDao::updateOrderablesOrderId(executor, *_clock, targetOrderId, sourceOrderId);
}

std::int64_t LocalOrderableDataProvider::deleteOrderable(db::Executor& executor, const std::string& id) const {
    return LocalSlaveOrderablesDao::remove(executor, *_clock, id);
}

std::int64_t LocalOrderableDataProvider::bxgySetParent(db::Executor& executor, const std::string& id, const std::optional<std::string>& parentId) const {
    return LocalSlaveOrderablesDao::bxgySetParent(executor, *_clock, id, parentId);
}

std::int64_t LocalOrderableDataProvider::bxgySetQuantityAndRestore(db::Executor& executor, const std::string& id, std::int64_t quantity, std::int64_t unitPrice, std::int64_t discountedUnitPrice, std::int64_t vatAmount) const {
    return LocalSlaveOrderablesDao::bxgySetQuantityAndRestore(executor, *_clock, id, quantity, unitPrice, discountedUnitPrice, vatAmount);
}

std::int64_t LocalOrderableDataProvider::bxgySettleVoidedRow(db::Executor& executor, const std::string& id, std::int64_t total, std::int64_t unitPrice, std::int64_t vatAmount) const {
    return LocalSlaveOrderablesDao::bxgySettleVoidedRow(executor, *_clock, id, total, unitPrice, vatAmount);
}

std::int64_t LocalOrderableDataProvider::bxgyClearOfferDiscountId(db::Executor& executor, const std::string& id) const {
    return LocalSlaveOrderablesDao::bxgyClearOfferDiscountId(executor, *_clock, id);
}

std::int64_t LocalOrderableDataProvider::bxgySetKitchenState(db::Executor& executor, std::optional<std::int64_t> firedAt, const std::string& id, std::int64_t isProcessed, std::optional<std::int64_t> processedAt) const {
    return LocalSlaveOrderablesDao::bxgySetKitchenState(executor, *_clock, firedAt, id, isProcessed, processedAt);
}

void LocalOrderableDataProvider::deleteAll(db::Executor& executor) const { LocalSlaveOrderablesDao::deleteAll(executor); }

}  // namespace brelo::ordering
