#pragma once

// The pure side of price-list limits: how many units a customer may still buy at a limited
// list price, which lines of a sale keep that price and which move to the next price, and the
// notice telling the cashier what happened. Everything here is synchronous and side-effect
// free; loading the inputs and writing the operations live in the data layer.

#include "app/features/ordering/domain/line_edits/line_reprice_rule.h"
#include "app/features/ordering/domain/line_edits/reprice_result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brelo::order_storage {
struct LimitedLineRow;
struct OrderableModel;
}  // namespace brelo::order_storage
namespace brelo::pricing_storage {
struct VariantPriceOption;
}

namespace brelo::ordering {

// One line of the sale as the limit planner sees it.
struct LimitCartLine {
    std::string id;
    std::int64_t quantity = 0;
    bool onLimitedList = false;
    std::string mergeKey;
    bool takesUnits = true;       // may receive units from other lines (it has no discount)
    bool fixedQuantity = false;   // only moves as a whole

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LimitCartLine&) const = default;
};

// The line keeps its price and gets this quantity.
struct LimitSetQuantity {
    std::string lineId;
    std::int64_t quantity = 0;
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LimitSetQuantity&) const = default;
};

// The whole line moves onto the limited list (`toList`) or to the next price.
struct LimitReprice {
    std::string lineId;
    bool toList = false;
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LimitReprice&) const = default;
};

// A new line copied from `fromLineId`, priced from the limited list or the next price.
struct LimitCreateLine {
    std::string fromLineId;
    std::string newLineId;
    std::int64_t quantity = 0;
    bool toList = false;
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LimitCreateLine&) const = default;
};

// The line goes; its units went into another line.
struct LimitDelete {
    std::string lineId;
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LimitDelete&) const = default;
};

using LimitSplitOp = std::variant<LimitSetQuantity, LimitReprice, LimitCreateLine, LimitDelete>;

std::string limitSplitOpText(const LimitSplitOp& op);
std::size_t limitSplitOpHash(const LimitSplitOp& op);

// The counted-orders record of a usage row: order id → units counted for it. Absent, empty or
// non-JSON text gives an empty map; a JSON text holding JSON text is decoded twice.
std::map<std::string, std::int64_t> decodeCountedOrders(const std::optional<std::string>& text);

// The units the customer may still buy at the limited price, never below 0.
std::int64_t remainingUnits(const std::map<std::string, std::int64_t>& countedOrders, const std::string& orderId,
                            const std::vector<order_storage::LimitedLineRow>& countedRows,
                            std::int64_t maximumQuantity, std::int64_t usageQuantity);

// Lines with equal keys may be merged into one: same device, note, composition and children
// in the same quantity per unit.
std::string limitMergeKey(const order_storage::OrderableModel& line,
                          const std::vector<order_storage::OrderableModel>& children);

// The option units move to when they leave the limited list: the first automatic option of
// another list, else the item's base price, else none.
std::optional<pricing_storage::VariantPriceOption> nextPriceOption(
    const std::vector<pricing_storage::VariantPriceOption>& options, const std::string& limitedListId);

// The operations that bring the lines to the units the customer may have at the list price;
// empty when nothing changes. `newLineId` is asked once per created line.
std::vector<LimitSplitOp> planLimitSplit(std::int64_t remaining, const std::vector<LimitCartLine>& lines,
                                         bool mayMoveUp, const std::function<std::string()>& newLineId);

// The units at the limited list once the operations are applied.
std::int64_t limitListUnitsAfter(const std::vector<LimitCartLine>& lines, const std::vector<LimitSplitOp>& ops);

// The notice for the cashier, or none.
std::optional<RepriceNotice> limitSplitNotice(const LimitSplitResult& result);

}  // namespace brelo::ordering
