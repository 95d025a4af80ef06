#pragma once

// Order lines seen with their own line discounts only, without their shares of order-level
// discounts: what buy-X-get-Y reconciliation compares and rebuilds offers from. Pure
// functions over the lines and the allocation records already read for their order (every
// live allocation of the order's live applications, with its parent); nothing is written.
//
// Record classes, by the parent application: priced (value type percentage or fixed amount),
// line discount (priced, aimed at chosen lines) and order discount (priced, order-wide or
// entitled lines).

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/pricing_storage/domain/allocation_with_parent_dto.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

using order_storage::OrderableModel;
class OrderableQuantityScale;

// One line's order-discount saving and its unit price after its own line discounts.
struct BxgyOrderSavingDto {
    std::int64_t lineOnlyDiscountedUnitPrice = 0;
    std::int64_t orderSaving = 0;
    bool operator==(const BxgyOrderSavingDto&) const = default;
};

class BxgyLineViews {
public:
    using Record = pricing_storage::AllocationWithParentDto;
    using RecordsByLine = std::map<std::string, std::vector<Record>>;

    // The records by their line (`allocatable_id`), each line's in the order read; records
    // without a line are skipped.
    static RecordsByLine groupByLine(const std::vector<Record>& records);

    // The order whose records `lineDiscountOnly` needs: the first order id among the lines
    // it looks at (with an id, live, not offer rows); none: the view is empty.
    static std::optional<std::string> lineDiscountOnlyOrderId(const std::vector<OrderableModel>& lines);
    // The order whose records `orderDiscountsOnOfferRows` needs: the first order id present.
    static std::optional<std::string> orderDiscountsOrderId(const std::vector<OrderableModel>& lines);

    // Each live plain line that carries order discounts, or whose latest line discount is a
    // fixed amount other than its `discountAmount` column, as it would look with its line
    // discounts alone (the fixed amount as entered in `discountAmount`). Other lines get no
    // entry.
    static std::map<std::string, OrderableModel> lineDiscountOnly(const std::vector<OrderableModel>& lines,
                                                                  const RecordsByLine& records,
                                                                  const OrderableQuantityScale& scale);
    // Per line with an id: an offer row's priced saving (unit price 0); a plain line's order
    // discount saving with its unit price after its line discounts only. Lines without such
    // savings get no entry.
    static std::map<std::string, BxgyOrderSavingDto> orderDiscountsOnOfferRows(const std::vector<OrderableModel>& lines,
                                                                               const RecordsByLine& records,
                                                                               const OrderableQuantityScale& scale);
    // The line with its discount columns worked out from `lineRecords` (its line discount
    // records, oldest first) alone.
    static OrderableModel withLineRecordsOnly(const OrderableModel& line, const std::vector<Record>& lineRecords,
                                              const OrderableQuantityScale& scale);

    static bool isPriced(const Record& record);
    static bool isLineDiscountRecord(const Record& record);
    static bool isOrderDiscountRecord(const Record& record);
    // Oldest first by the allocation's `created_at` (none as the epoch); equal times keep their order.
    static std::vector<Record> sortedByCreatedAt(std::vector<Record> records);
};

}  // namespace brelo::ordering
