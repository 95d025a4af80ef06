#include "app/features/pricing_storage/data/price_list_limits_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/sql_value.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace brelo::pricing_storage {

namespace {

// The settled orders (replica orders, and the till's own orders no replica row of the same id
// hides) and the lines of the window (?2 list, ?3 variant id as text) read from both line
// tables the same way. A line or order is live while its `deleted_at` is NULL; the refund
// branches test it with a unary plus so that SQLite keeps to the refunded-line index there.
constexpr std::string_view kLimitedLinesSql = R"(
WITH live_orders AS NOT MATERIALIZED (
  SELECT r.id, r.user_id, r.status, r.payment_status, r.created_at
    FROM local_slave_orders AS r WHERE r.deleted_at IS NULL
  UNION ALL
  SELECT o.id, o.user_id, o.status, o.payment_status, o.created_at
    FROM orders AS o
   WHERE o.deleted_at IS NULL AND NOT EXISTS (SELECT 1 FROM local_slave_orders AS h WHERE h.id = o.id)
),
settled AS NOT MATERIALIZED (
  SELECT id, user_id, created_at FROM live_orders
   WHERE UPPER(status) IN ('COMPLETED', 'REFUNDED')
     AND UPPER(payment_status) IN ('PAID', 'PARTIALLY_REFUNDED')
     AND id <> ?6
),
window_lines AS NOT MATERIALIZED (
  SELECT r.id, r.order_id, r.quantity, r.is_refund, r.refunded_orderable_id
    FROM local_slave_orderables AS r
   WHERE r.deleted_at IS NULL AND r.price_list_id = ?2 AND r.orderable_type = 'variant' AND r.orderable_id = ?3
  UNION ALL
  SELECT l.id, l.order_id, l.quantity, l.is_refund, l.refunded_orderable_id
    FROM orderables AS l
   WHERE l.deleted_at IS NULL AND l.price_list_id = ?2 AND l.orderable_type = 'variant' AND l.orderable_id = ?3
     AND NOT EXISTS (SELECT 1 FROM local_slave_orderables AS h WHERE h.id = l.id)
),
sales AS MATERIALIZED (
  SELECT w.id, w.order_id, w.quantity, w.is_refund, w.refunded_orderable_id
    FROM window_lines AS w JOIN settled AS s ON s.id = w.order_id
   WHERE w.is_refund = 0 AND s.user_id = ?1
     AND (?4 IS NULL OR s.created_at >= ?4)
     AND (?5 IS NULL OR s.created_at <= ?5)
),
refunds AS NOT MATERIALIZED (
  SELECT r.id, r.order_id, r.quantity, r.is_refund, r.refunded_orderable_id
    FROM local_slave_orderables AS r
   WHERE r.is_refund = 1 AND +r.deleted_at IS NULL AND r.refunded_orderable_id IN (SELECT id FROM sales)
  UNION ALL
  SELECT l.id, l.order_id, l.quantity, l.is_refund, l.refunded_orderable_id
    FROM orderables AS l
   WHERE l.is_refund = 1 AND +l.deleted_at IS NULL AND l.refunded_orderable_id IN (SELECT id FROM sales)
     AND NOT EXISTS (SELECT 1 FROM local_slave_orderables AS h WHERE h.id = l.id)
)
SELECT id, order_id, quantity, is_refund, refunded_orderable_id FROM sales
UNION ALL
SELECT id, order_id, quantity, is_refund, refunded_orderable_id FROM refunds
 WHERE order_id IN (SELECT id FROM settled)
UNION ALL
SELECT w.id, w.order_id, w.quantity, w.is_refund, w.refunded_orderable_id
  FROM window_lines AS w JOIN settled AS s ON s.id = w.order_id
 WHERE w.is_refund = 1 AND w.refunded_orderable_id IS NOT NULL AND s.user_id = ?1
   AND NOT EXISTS (SELECT 1 FROM local_slave_orderables AS x
                    WHERE x.id = w.refunded_orderable_id AND x.deleted_at IS NULL)
   AND NOT EXISTS (SELECT 1 FROM orderables AS x
                    WHERE x.id = w.refunded_orderable_id AND x.deleted_at IS NULL
                      AND NOT EXISTS (SELECT 1 FROM local_slave_orderables AS h WHERE h.id = x.id))
)";

enum LimitedLineColumn : std::size_t { kLimitedLineId, kLimitedLineOrder, kLimitedLineQuantity, kLimitedLineIsRefund, kLimitedLineRefunded };

// The whole text as a decimal integer; none for anything else.
std::optional<std::int64_t> limitVariantIdOf(std::string_view text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

std::optional<std::int64_t> optionalLimitInteger(const db::SqlValue& value) {
    if (db::isNull(value)) return std::nullopt;
    return db::readInteger(value);
}

std::optional<std::string> optionalLimitText(const db::SqlValue& value) {
    if (db::isNull(value)) return std::nullopt;
    return db::readText(value);
}

db::SqlValue limitBound(const std::optional<std::int64_t>& micros) {
    if (!micros) return db::SqlValue{};
    return *micros;
}

}  // namespace

std::vector<PriceListLimitWindow> PriceListLimitsDao::limitsForVariants(db::Executor& executor,
                                                                        const std::set<std::int64_t>& variantIds) {
    std::vector<PriceListLimitWindow> out;
    std::vector<std::string> idTexts;
    idTexts.reserve(variantIds.size());
    for (const auto id : variantIds) idTexts.push_back(std::to_string(id));
    db::daos::forEachIdChunk(idTexts, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        const auto rows = executor.runSelect(
            "SELECT l.id, l.price_list_id, l.priceable_id, l.maximum_quantity, pl.starts_at, pl.ends_at\n"
            "  FROM price_list_limits AS l LEFT JOIN price_lists AS pl ON pl.id = l.price_list_id\n"
            " WHERE l.priceable_type = 'variant' AND l.priceable_id IN (" +
                db::daos::placeholders(chunk.size()) + ")",
            args);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const db::RowView row(rows, i);
            const auto variantId = limitVariantIdOf(db::readText(row.at(2)));
            if (!variantId) continue;
            PriceListLimitWindow window;
            window.id = db::readText(row.at(0));
            window.priceListId = db::readText(row.at(1));
            window.variantId = *variantId;
            window.maximumQuantity = db::readInteger(row.at(3));
            window.startsAt = optionalLimitInteger(row.at(4));
            window.endsAt = optionalLimitInteger(row.at(5));
            out.push_back(std::move(window));
        }
    });
    return out;
}

std::vector<db::PriceListLimitUsage> PriceListLimitsDao::usagesFor(db::Executor& executor,
                                                                   const std::set<std::string>& limitIds,
                                                                   const std::string& userId) {
    std::vector<db::PriceListLimitUsage> out;
    const std::vector<std::string> ids(limitIds.begin(), limitIds.end());
    db::daos::forEachIdChunk(ids, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args{userId};
        db::daos::bindAll(args, chunk);
        const auto rows = executor.runSelect("SELECT * FROM price_list_limit_usages WHERE user_id = ? AND "
                                             "price_list_limit_id IN (" +
                                                 db::daos::placeholders(chunk.size()) + ")",
                                             args);
        for (auto& usage : db::daos::mapRows(rows, [](const db::RowView& row) { return db::PriceListLimitUsagesTable::map(row); })) {
            out.push_back(std::move(usage));
        }
    }, db::maxIdsPerStatement - 1);
    return out;
}

std::vector<LimitedLineRow> PriceListLimitsDao::localLinesFor(db::Executor& executor, const std::string& currentOrderId,
                                                              const PriceListLimitWindow& window,
                                                              const std::string& userId) {
    const auto rows = executor.runSelect(std::string(kLimitedLinesSql),
                                         {userId, window.priceListId, std::to_string(window.variantId),
                                          limitBound(window.startsAt), limitBound(window.endsAt), currentOrderId});
    return db::daos::mapRows(rows, [](const db::RowView& row) {
        LimitedLineRow line;
        line.id = db::readText(row.at(kLimitedLineId));
        line.orderId = db::readText(row.at(kLimitedLineOrder));
        line.quantity = optionalLimitInteger(row.at(kLimitedLineQuantity)).value_or(0);
        line.isRefund = optionalLimitInteger(row.at(kLimitedLineIsRefund)) == 1;
        line.refundedOrderableId = optionalLimitText(row.at(kLimitedLineRefunded));
        return line;
    });
}

PriceListSwitches PriceListLimitsDao::priceListSwitches(db::Executor& executor) {
    const auto rows = executor.runSelect(
        "SELECT id, can_earn_loyalty, can_be_discounted FROM price_lists\n"
        " WHERE can_earn_loyalty = 0 OR can_be_discounted = 0",
        {});
    std::set<std::string> nonEarning;
    std::set<std::string> nonDiscountable;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const db::RowView row(rows, i);
        auto id = db::readText(row.at(0));
        if (optionalLimitInteger(row.at(1)) == 0) nonEarning.insert(id);
        if (optionalLimitInteger(row.at(2)) == 0) nonDiscountable.insert(std::move(id));
    }
    return PriceListSwitches(std::move(nonEarning), std::move(nonDiscountable));
}

std::unique_ptr<db::WatchHandle> PriceListLimitsDao::watchPriceListSwitches(
    db::Database& database, std::function<void(const PriceListSwitches&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    return database.watch<PriceListSwitches>({"price_lists"}, &PriceListLimitsDao::priceListSwitches,
                                             std::move(onResult), std::move(onError));
}

const std::vector<std::string>& PriceListLimitsDao::localLineTables() {
    static const std::vector<std::string> tables{"orders", "orderables", "local_slave_orders",
                                                 "local_slave_orderables"};
    return tables;
}

}  // namespace brelo::pricing_storage
