#pragma once

// Price-list limits: the limit windows of a set of variants, a customer's usage rows, the
// settled sale and refund lines of the till and of its replica orders that count against one
// window, and the price-list switches (lists that earn no loyalty, lists that take no
// discount) with their watch. Synchronous functions run inside a job on the executor they are
// given; nothing here writes.

#include "app/database/database.h"
#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/domain/price_list_switches.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brelo::pricing_storage {

using order_storage::LimitedLineRow;

class PriceListLimitsDao {
public:
    PriceListLimitsDao() = delete;

    // The "variant" limits of `variantIds`, each with its list's start and end (both absent
    // when the list is not stored). The list's activity and deletion are not looked at; a
    // limit whose item id is not an integer is left out. No order.
    static std::vector<PriceListLimitWindow> limitsForVariants(db::Executor& executor,
                                                               const std::set<std::int64_t>& variantIds);

    // The usage rows of `userId` for the limits `limitIds`, in no set order.
    static std::vector<db::PriceListLimitUsage> usagesFor(db::Executor& executor,
                                                          const std::set<std::string>& limitIds,
                                                          const std::string& userId);

    // The lines that count against `window` for the customer `userId`, outside the order
    // `currentOrderId`: the sale lines of the window's list and variant in the customer's
    // settled orders created within the window (bounds included), the refunds of those sales
    // in settled orders whatever their date, and the customer's refunds of that list and
    // variant whose sold line is not on this till. Orders and lines are read from the replica
    // tables and the till's own, a replica row hiding the till's row of the same id. No order.
    static std::vector<LimitedLineRow> localLinesFor(db::Executor& executor, const std::string& currentOrderId,
                                                     const PriceListLimitWindow& window, const std::string& userId);

    // The lists switched off for loyalty and for discounts, whatever their activity, dates or
    // deletion; a NULL switch puts a list in neither set.
    static PriceListSwitches priceListSwitches(db::Executor& executor);

    // `priceListSwitches` now and after every change of "price_lists" that changes them.
    static std::unique_ptr<db::WatchHandle> watchPriceListSwitches(
        db::Database& database, std::function<void(const PriceListSwitches&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});

    // The tables `localLinesFor` reads.
    static const std::vector<std::string>& localLineTables();
};

}  // namespace brelo::pricing_storage
