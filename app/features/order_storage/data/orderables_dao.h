#pragma once

#include "app/database/executor.h"
#include "app/database/generated/enums.h"
#include "app/database/generated/tables_orders.h"
#include "app/features/order_storage/domain/order_models.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::order_storage {
struct SplitCartRow;
struct SplitLeftoverRow;
}  // namespace brelo::order_storage

namespace brelo::db::daos {

// The prices a line is written with by `updateOrderableWithUnitPrices` and
// `updateOrderableWithDiscount` (money in minor units).
struct OrderableUnitPrices {
    std::string id;
    std::optional<bool> isRefund;      // none stores 0
    std::optional<std::string> notes;  // none stores NULL
    std::int64_t quantity = 0;
    std::int64_t totalAmount = 0;
    std::int64_t undiscountedTotal = 0;
    std::int64_t unitPrice = 0;
    std::int64_t discountedUnitPrice = 0;
    std::int64_t vatAmount = 0;
    std::optional<std::int64_t> originalUnitPrice;  // none stores `unitPrice`
};

// The discount a line is written with by `updateOrderableWithDiscount`.
struct OrderableDiscount {
    std::optional<std::int64_t> discountAmount;  // none stores NULL
    std::int64_t discountPrecision = 2;
    std::optional<DiscountTypeEnum> discountType;  // none stores NULL
};

// What the discount engine writes into a line after recomputing its discounts.
struct LineDiscountSummary {
    std::string id;
    std::optional<DiscountTypeEnum> discountType;  // none stores NULL
    std::optional<std::int64_t> discountAmount;    // none stores NULL
    std::int64_t discountTotal = 0;
    std::int64_t discountedUnitPrice = 0;
    std::int64_t undiscountedTotal = 0;
    std::int64_t totalAmount = 0;
    std::int64_t vatAmount = 0;
};

// The quantity unit `patch` writes into a line; an empty field writes NULL.
struct OrderableQuantityUnit {
    std::optional<std::string> quantityUnitId;
    std::optional<std::string> quantityBaseUnitId;
    std::optional<double> quantityUnitFactor;
    std::optional<std::int64_t> quantityPrecision;
    std::optional<std::int64_t> unitId;
};

// What `patch` writes into a line.
struct OrderablePatch {
    std::optional<bool> isRefund;      // none stores 0
    std::optional<std::string> notes;  // none stores NULL
    std::int64_t quantity = 0;
    std::int64_t totalAmount = 0;
    std::int64_t undiscountedTotal = 0;
    std::int64_t vatAmount = 0;
    // Written only when given; then its five columns, empty ones as NULL.
    std::optional<OrderableQuantityUnit> quantityUnit;
};

// One live refund line answering a listed source line.
struct OrderableRefund {
    std::string id;
    std::optional<std::string> notes;
    std::int64_t quantity = 0;  // 0 when the line has none
    std::string sourceId;
    bool operator==(const OrderableRefund&) const = default;
};

// What the order read model builds of an order's lines; implemented where that read model
// lives. It runs in the job of the read that found the lines, on its executor.
template <typename LineDetails>
class OrderableDetailsMapper {
public:
    virtual ~OrderableDetailsMapper() = default;
    virtual std::vector<LineDetails> mapToDetails(Executor& executor, bool withStock, std::int64_t locationId,
                                                  const std::string& orderId,
                                                  const std::vector<order_storage::OrderableModel>& lines) = 0;
};

// The targeted writes of "orderables" (order lines). Synchronous functions run inside a job on
// the executor it was given; the GUI thread sends them with the database's one-line form.
//
// Each is one UPDATE (a long id list one per chunk) that also stamps `updated_at` with the
// clock's current time (UTC) and leaves every column it does not name untouched; none looks
// at `deleted_at`, so deleted lines are updated like live ones. Each answers the number of
// rows changed (0 for ids without a row; an empty id list runs nothing). None opens a
// transaction of its own. The outbox capture records each changed line as an update.
class OrderablesDao {
public:
    OrderablesDao() = delete;

    // `quantity`, `total_amount`, `vat_amount`, `unit_price`, `discounted_unit_price`,
    // `undiscounted_total`, `original_unit_price`, `notes`, `is_refund`, and `discount_total`
    // ← undiscounted total − total amount. The discount columns stay.
    static std::int64_t updateOrderableWithUnitPrices(Executor& executor, const Clock& clock,
                                                      const OrderableUnitPrices& prices);
    // As updateOrderableWithUnitPrices with `original_unit_price` ← `originalUnitPrice`, and
    // `discount_amount`, `discount_precision`, `discount_type`; `discount_id` stays.
    static std::int64_t updateOrderableWithDiscount(Executor& executor, const Clock& clock,
                                                    const OrderableUnitPrices& prices, std::int64_t originalUnitPrice,
                                                    const OrderableDiscount& discount);
    // `price_list_id`; none detaches the line from any price list.
    static std::int64_t setOrderablePriceList(Executor& executor, const Clock& clock, const std::string& id,
                                              const std::optional<std::string>& priceListId);
    static std::int64_t setOrderableVatAmount(Executor& executor, const Clock& clock, const std::string& id,
                                              std::int64_t vatAmount);
    // A refund line of the given magnitudes: `quantity`, `total_amount` and
    // `undiscounted_total` ← the total, `discounted_unit_price` ← the unit price,
    // `vat_amount`, `is_refund` 1, the discount id, type and amount NULL, `discount_total` 0.
    // `unit_price`, `original_unit_price` and `discount_precision` stay.
    static std::int64_t updateOrderableToRefund(Executor& executor, const Clock& clock, const std::string& id,
                                                std::int64_t quantity, std::int64_t totalAmount,
                                                std::int64_t unitPrice, std::int64_t vatAmount);
    // Sent to the kitchen: `is_processed` 1 and `processed_at` now, on the listed lines not
    // yet processed; a processed line keeps its first time and is not counted.
    static std::int64_t updateOrderablesAsProcessed(Executor& executor, const Clock& clock,
                                                    const std::vector<std::string>& ids);
    // Fired: `fired_at` now on the listed lines, fired before or not.
    static std::int64_t updateOrderablesFiredAt(Executor& executor, const Clock& clock,
                                                const std::vector<std::string>& ids);
    static std::int64_t updateOrderablesCourseByIds(Executor& executor, const Clock& clock, std::int64_t course,
                                                    const std::vector<std::string>& ids);
    static std::int64_t updateOrderableNote(Executor& executor, const Clock& clock, const std::string& id,
                                            const std::optional<std::string>& note);
    // Every line of the source order, deleted, refund and child lines included, to the target.
    static std::int64_t updateOrderablesOrderId(Executor& executor, const Clock& clock,
                                                const std::string& targetOrderId, const std::string& sourceOrderId);
    static std::int64_t updateOrderablesOrderIdByIds(Executor& executor, const Clock& clock,
                                                     const std::vector<std::string>& ids,
                                                     const std::string& targetOrderId);
    // Moves a line under another parent line for the buy-X-get-Y engine; none (or an empty
    // id) makes it a top-level line.
    static std::int64_t bxgySetParent(Executor& executor, const Clock& clock, const std::string& id,
                                      const std::optional<std::string>& parentOrderableId);
    // `discount_type`, `discount_amount`, `discount_total`, `discounted_unit_price`,
    // `undiscounted_total`, `total_amount` and `vat_amount`; `discount_id` and
    // `discount_precision` stay.
    static std::int64_t writeLineDiscountSummary(Executor& executor, const Clock& clock,
                                                 const LineDiscountSummary& summary);
    // Soft delete: `deleted_at` now, and the line no longer counts as sent to the kitchen
    // (`is_processed` 0, `processed_at` NULL).
    static std::int64_t remove(Executor& executor, const Clock& clock, const std::string& id);

    // ---- whole-line writes and the reads of lines ---------------------------------------

    // The insert values of the line: the model's id, or a new ULID in its UUID text form;
    // every other field as the model holds it (nulls included) but the sales channel
    // `unknown` (absent), `original_unit_price` and `discounted_unit_price` (the unit price
    // when null), `is_refund` and `is_processed` (0 when null), `created_at` and `updated_at`
    // (the clock's now when null); shipment, subscription plan and groupable ids stay absent.
    // Throws std::invalid_argument for a model without order id.
    static OrderablesCompanion toCompanion(const Clock& clock, const order_storage::OrderableModel& line);
    // Inserts the line as a new row (an existing id fails); answers its row id.
    static std::int64_t create(Executor& executor, const Clock& clock, const order_storage::OrderableModel& line);
    // Converts every line first, then writes them in list order in one transaction, each
    // replacing a stored line of its id as a whole: all of them or none.
    static void upsertMultiple(Executor& executor, const Clock& clock,
                               const std::vector<order_storage::OrderableModel>& lines);
    // `quantity`, `total_amount`, `vat_amount`, `undiscounted_total`, `discount_total` ←
    // undiscounted total − total amount, `notes`, `is_refund`, and the quantity unit when
    // given (see OrderablePatch).
    static std::int64_t patch(Executor& executor, const Clock& clock, const std::string& id,
                              const OrderablePatch& values);

    // The live line, or none.
    static std::optional<Orderable> getById(Executor& executor, const std::string& id);
    // Every line of the listed orders, deleted ones included, in no set order.
    static std::vector<Orderable> getByOrderIds(Executor& executor, const std::vector<std::string>& orderIds);
    // The live add-on lines ("addon_group_item") under the line.
    static std::vector<Orderable> getAddonOrderablesByParentOrderableId(Executor& executor,
                                                                        const std::string& parentOrderableId);
    // The live refund lines of live (or missing) orders that answer one of the listed lines,
    // by `refunded_orderable_id` or else by their notes.
    static std::vector<OrderableRefund> getRefundsOfSourceLines(Executor& executor,
                                                                const std::vector<std::string>& sourceIds);
    // The order's lines, oldest `created_at` first; deleted ones only `withTrashed`.
    static std::vector<Orderable> getByOrderId(Executor& executor, const std::string& orderId,
                                               bool withTrashed = false);
    // The order's live lines as models through `mapper`; no lines answer an empty list
    // without calling it.
    template <typename LineDetails>
    static std::vector<LineDetails> getByOrderIdWithDetails(Executor& executor, OrderableDetailsMapper<LineDetails>& mapper,
                                                            bool withStock, std::int64_t locationId,
                                                            const std::string& orderId) {
        const auto rows = getByOrderId(executor, orderId);
        if (rows.empty()) return {};
        std::vector<order_storage::OrderableModel> lines;
        lines.reserve(rows.size());
        for (const auto& row : rows) lines.push_back(order_storage::OrderableModel::fromOrderable(row));
        return mapper.mapToDetails(executor, withStock, locationId, orderId, lines);
    }
    // The live direct children of the line.
    static std::vector<Orderable> getByParentOrderableId(Executor& executor, const std::string& parentOrderableId);
    // The line and every descendant, walked through deleted lines too, that is live (and no
    // refund line unless `withRefund`), oldest first. A cycle of parent links ends.
    static std::vector<Orderable> getWithChildren(Executor& executor, const std::string& id, bool withRefund);
    // The newest live refund fee line of the order, or none.
    static std::optional<Orderable> getLastRefundOrderedItem(Executor& executor, const std::string& orderId);
    // One entry per live non-refund discount line of the order whose discount is stored and
    // active, oldest line first.
    static std::vector<order_storage::LoyaltyDiscountDataResult> getLoyaltyDiscountData(Executor& executor,
                                                                                        const std::string& orderId);
    // ---- Split-payment cart (orderables_split_cart.cpp). A line is unpaid for splitting while
    // no live payment link ("transaction_orderables" row without `deleted_at`) names it.

    // The order's cart rows whose line (same id, same order) is live, of positive quantity
    // and unpaid, oldest cart row first, each quantity capped at the line's quantity.
    static std::vector<order_storage::SplitCartRow> getSplitCart(Executor& executor, const std::string& orderId);
    // The order's live, unpaid lines with what is not yet in the cart: the line's quantity
    // less the whole part of its cart quantity; only lines with more than 0 left, oldest
    // line first. Lines of every type.
    static std::vector<order_storage::SplitLeftoverRow> getSplitLeftover(Executor& executor,
                                                                         const std::string& orderId);
    // In one transaction: deletes the order's cart rows whose line moved to another order, was
    // deleted, has a quantity of 0 or less or is paid; then lowers each cart quantity above
    // its live line's quantity to it, stamping `updated_at`. Answers deleted plus lowered rows;
    // a cart row whose line has no row at all stays.
    static std::int64_t reconcileSplitCart(Executor& executor, const Clock& clock, const std::string& orderId);

    // ---- Buy-X-get-Y line bookkeeping (orderables_bxgy_bookkeeping.cpp). Each write is one
    // UPDATE of the line by id, live or deleted, stamping `updated_at`; 0 for an unknown id.

    // `quantity` q, `total_amount` q × discounted, `undiscounted_total` q × unit,
    // `discount_total` their difference, `vat_amount`, `deleted_at` NULL and `updated_at` now;
    // nothing else is present. Touches no database.
    static OrderablesCompanion bxgyRestoreCompanion(const Clock& clock, std::int64_t quantity, std::int64_t unitPrice,
                                                    std::int64_t discountedUnitPrice, std::int64_t vatAmount);
    // Writes bxgyRestoreCompanion: a deleted line comes back with its discount columns.
    static std::int64_t bxgySetQuantityAndRestore(Executor& executor, const Clock& clock, const std::string& id,
                                                  std::int64_t quantity, std::int64_t unitPrice,
                                                  std::int64_t discountedUnitPrice, std::int64_t vatAmount);
    // Both unit price columns the unit price, both totals the total, the VAT amount, the
    // discount id, type and amount NULL and `discount_total` 0; the quantity stays.
    static std::int64_t bxgySettleVoidedRow(Executor& executor, const Clock& clock, const std::string& id,
                                            std::int64_t total, std::int64_t unitPrice, std::int64_t vatAmount);
    // `discount_id` NULL; the discount type, amount, precision and totals stay.
    static std::int64_t bxgyClearOfferDiscountId(Executor& executor, const Clock& clock, const std::string& id);
    // `is_processed`, `processed_at` and `fired_at` as given (none writes NULL).
    static std::int64_t bxgySetKitchenState(Executor& executor, const Clock& clock,
                                            std::optional<std::int64_t> firedAt, const std::string& id,
                                            std::int64_t isProcessed, std::optional<std::int64_t> processedAt);
};

}  // namespace brelo::db::daos
