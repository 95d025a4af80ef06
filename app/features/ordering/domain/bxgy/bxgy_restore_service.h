#pragma once

// How the offer and buy rows of an order fold back into the plain lines they came from, worked
// out without writing anything: which plain line (the sibling) gets how many units back from
// which rows, which rows have nowhere to go, and the cart as it would be with every offer
// undone and every voided unit taken out. Pure functions of their arguments.
//
// Vocabulary: an offer row has discount type "BUY_X_GET_Y"; a buy row has another type (or
// none) but carries the id of a buy-X-get-Y discount; a link records that an offer or buy row
// took some units of a source line.

#include "app/database/generated/tables_orders.h"
#include "app/features/order_storage/domain/order_models.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {

using order_storage::OrderableModel;

// One planned fold-back into a sibling line.
struct BxgySiblingRestoreDto {
    OrderableModel sibling;                           // as read
    std::vector<std::string> buyRowIds;               // buy rows folded in without links
    std::vector<db::LocalBxgyOfferSource> links;      // valid links returning units here
    std::vector<OrderableModel> rows;                 // the rows folded in (a row per link)
    std::int64_t buyUnits = 0;                        // units back from buy rows
    std::int64_t getUnits = 0;                        // units back from offer rows

    // The sibling's quantity when it is live and has one, else 0.
    std::int64_t baseQuantity() const;
    // Some rows, all sent to the kitchen (`isProcessed` 1).
    bool rowsSent() const;
    // The sibling live again with every returned unit. A deleted sibling takes the kitchen state
    // of its rows: processed at their earliest times when all were sent, unprocessed otherwise.
    OrderableModel restoredLine() const;

    // "BxgySiblingRestoreDto(sibling: ..., buyRowIds: [...], links: [...], rows: [...],
    // buyUnits: 0, getUnits: 2)".
    std::string toString() const;
    bool operator==(const BxgySiblingRestoreDto&) const = default;
};

// The plan: one entry per sibling, in order of first planning.
using BxgyRestorePlan = std::vector<BxgySiblingRestoreDto>;

class BxgyRestoreService {
public:
    using DiscountIds = std::set<std::int64_t>;
    using Link = db::LocalBxgyOfferSource;
    // The order's links by the id of the row that took the units.
    using LinksByRow = std::map<std::string, std::vector<Link>>;

    // Not a refund, and an offer row or a buy row.
    static bool isManaged(const OrderableModel& line, const DiscountIds& bxgyIds);
    // The managed lines that are live and hold at least one unit, in line order.
    static std::vector<OrderableModel> findManagedRows(const std::vector<OrderableModel>& lines, const DiscountIds& bxgyIds);
    // An offer row as a plain line at full price; any other line unchanged.
    static OrderableModel plainLine(const OrderableModel& line);
    // The links to fold the row back by, or none when they cannot be trusted. A single link
    // that took more units than the row holds is used for the row's quantity.
    static std::optional<std::vector<Link>> validLinks(const OrderableModel& row, const std::vector<Link>& links,
                                                       const std::map<std::string, OrderableModel>& linesById,
                                                       const DiscountIds& bxgyIds);
    // The first live plain line of the row's item (not a refund, not managed), else the first
    // deleted one, else none.
    static std::optional<OrderableModel> findSibling(const std::vector<OrderableModel>& lines, const OrderableModel& row,
                                                     const DiscountIds& bxgyIds);
    // The managed rows with neither valid links nor a sibling, in line order.
    static std::vector<OrderableModel> findMovedRows(const std::vector<OrderableModel>& lines, const DiscountIds& bxgyIds,
                                                     const LinksByRow& links);
    static BxgyRestorePlan planRestore(const std::vector<OrderableModel>& lines, const DiscountIds& bxgyIds,
                                       const LinksByRow& links);
    // The eligible lines of the cart with every offer undone: siblings with their units back,
    // moved rows as plain lines, the folded rows left out.
    static std::vector<OrderableModel> virtuallyRestoreEligibleOrderables(const std::vector<OrderableModel>& lines,
                                                                          const DiscountIds& bxgyIds,
                                                                          const LinksByRow& links);
    // Not a refund, and a top-level variant or a menu item.
    static bool isEligible(const OrderableModel& line);
    // Units voided on each line by live void lines whose note names it.
    static std::map<std::string, std::int64_t> voidedUnitsByLine(const std::vector<OrderableModel>& lines);
    // The lines less their voided units; a line voided whole is left out.
    static std::vector<OrderableModel> withoutVoidedUnits(const std::vector<OrderableModel>& lines,
                                                          const std::map<std::string, std::int64_t>& voided);
};

}  // namespace brelo::ordering
