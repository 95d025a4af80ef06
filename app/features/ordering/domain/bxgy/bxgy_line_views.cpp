#include "app/features/ordering/domain/bxgy/bxgy_line_views.h"

#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/discount/discount_write_request.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <algorithm>

namespace brelo::ordering {

using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;

namespace {

std::int64_t savingOf(const std::vector<BxgyLineViews::Record>& records, bool (*keep)(const BxgyLineViews::Record&)) {
    std::int64_t sum = 0;
    for (const auto& record : records) {
        if (keep(record)) sum += record.allocation.amount.value_or(0);
    }
    return sum;
}

const std::vector<BxgyLineViews::Record>& recordsOfLine(const BxgyLineViews::RecordsByLine& records, const std::string& id) {
    static const std::vector<BxgyLineViews::Record> none;
    const auto found = records.find(id);
    return found == records.end() ? none : found->second;
}

std::vector<BxgyLineViews::Record> lineRecordsOldestFirst(const std::vector<BxgyLineViews::Record>& records) {
    std::vector<BxgyLineViews::Record> line;
    for (const auto& record : records) {
        if (BxgyLineViews::isLineDiscountRecord(record)) line.push_back(record);
    }
    return BxgyLineViews::sortedByCreatedAt(std::move(line));
}

std::int64_t viewUnitPrice(const OrderableModel& line) { return line.unitPrice.value_or(line.originalUnitPrice.value_or(0)); }

}  // namespace

bool BxgyLineViews::isPriced(const Record& record) {
    return record.valueType == DiscountTypeEnum::percentage || record.valueType == DiscountTypeEnum::fixedAmount;
}
bool BxgyLineViews::isLineDiscountRecord(const Record& record) {
    return isPriced(record) && record.targetSelection == DiscountTargetSelectionEnum::explicit_;
}
bool BxgyLineViews::isOrderDiscountRecord(const Record& record) {
    return isPriced(record) && (record.targetSelection == DiscountTargetSelectionEnum::all ||
                                record.targetSelection == DiscountTargetSelectionEnum::entitled);
}

std::vector<BxgyLineViews::Record> BxgyLineViews::sortedByCreatedAt(std::vector<Record> records) {
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return a.allocation.createdAt.value_or(0) < b.allocation.createdAt.value_or(0);
    });
    return records;
}

BxgyLineViews::RecordsByLine BxgyLineViews::groupByLine(const std::vector<Record>& records) {
    RecordsByLine byLine;
    for (const auto& record : records) {
        if (record.allocation.allocatableId) byLine[*record.allocation.allocatableId].push_back(record);
    }
    return byLine;
}

std::optional<std::string> BxgyLineViews::lineDiscountOnlyOrderId(const std::vector<OrderableModel>& lines) {
    for (const auto& line : lines) {
        if (line.id && !line.deletedAt && line.discountType != DiscountTypeEnum::buyXGetY && line.orderId) return line.orderId;
    }
    return std::nullopt;
}

std::optional<std::string> BxgyLineViews::orderDiscountsOrderId(const std::vector<OrderableModel>& lines) {
    for (const auto& line : lines) {
        if (line.orderId) return line.orderId;
    }
    return std::nullopt;
}

OrderableModel BxgyLineViews::withLineRecordsOnly(const OrderableModel& line, const std::vector<Record>& lineRecords,
                                                  const OrderableQuantityScale& scale) {
    const std::int64_t price = viewUnitPrice(line);
    const std::int64_t quantity = line.quantity.value_or(1);
    const std::int64_t sub = scale.lineSubtotal(quantity, line.quantityUnitId, price);
    std::int64_t sum = 0;
    for (const auto& record : lineRecords) sum += record.allocation.amount.value_or(0);

    OrderableModel view = line;
    if (!lineRecords.empty() && sum != 0) {
        const std::int64_t applied = sub >= 1 ? std::clamp<std::int64_t>(sum, 0, sub) : 0;
        const auto valueType = lineRecords.back().valueType;
        const auto summary = LineDiscountSummaryDto::compute(applied, quantity, scale.forUnitIdentifier(line.quantityUnitId),
                                                             price, valueType);
        view.discountType = valueType;
        view.discountAmount = summary.discountAmount;
        view.discountTotal = summary.discountTotal;
        view.discountedUnitPrice = summary.discountedUnitPrice;
        view.undiscountedTotal = summary.undiscountedTotal;
        view.totalAmount = summary.totalAmount;
    } else {
        view.discountType.reset();
        view.discountAmount.reset();
        view.discountTotal = 0;
        view.discountedUnitPrice = price;
        view.undiscountedTotal = sub;
        view.totalAmount = sub;
    }
    return view;
}

std::map<std::string, OrderableModel> BxgyLineViews::lineDiscountOnly(const std::vector<OrderableModel>& lines,
                                                                      const RecordsByLine& records,
                                                                      const OrderableQuantityScale& scale) {
    std::map<std::string, OrderableModel> views;
    if (!lineDiscountOnlyOrderId(lines)) return views;
    for (const auto& line : lines) {
        if (!line.id || line.deletedAt || line.discountType == DiscountTypeEnum::buyXGetY) continue;
        const auto& all = recordsOfLine(records, *line.id);
        const auto lineRecords = lineRecordsOldestFirst(all);
        const std::int64_t orderSaving = savingOf(all, &isOrderDiscountRecord);
        std::optional<std::int64_t> fixed;
        if (!lineRecords.empty() && lineRecords.back().valueType == DiscountTypeEnum::fixedAmount) {
            fixed = lineRecords.back().value;
        }
        if (orderSaving == 0 && !(fixed && fixed != line.discountAmount)) continue;
        OrderableModel view = orderSaving != 0 ? withLineRecordsOnly(line, lineRecords, scale) : line;
        if (fixed) view.discountAmount = fixed;
        views.insert_or_assign(*line.id, std::move(view));
    }
    return views;
}

std::map<std::string, BxgyOrderSavingDto> BxgyLineViews::orderDiscountsOnOfferRows(const std::vector<OrderableModel>& lines,
                                                                                   const RecordsByLine& records,
                                                                                   const OrderableQuantityScale& scale) {
    std::map<std::string, BxgyOrderSavingDto> savings;
    if (!orderDiscountsOrderId(lines)) return savings;
    for (const auto& line : lines) {
        if (!line.id) continue;
        const auto& all = recordsOfLine(records, *line.id);
        if (line.discountType == DiscountTypeEnum::buyXGetY) {
            const std::int64_t priced = savingOf(all, &isPriced);
            if (priced != 0) savings.insert_or_assign(*line.id, BxgyOrderSavingDto{0, priced});
            continue;
        }
        const std::int64_t orderSaving = savingOf(all, &isOrderDiscountRecord);
        if (orderSaving == 0) continue;
        std::int64_t unitPrice = viewUnitPrice(line);
        const std::int64_t quantity = line.quantity.value_or(1);
        const auto lineRecords = lineRecordsOldestFirst(all);
        std::int64_t lineSum = 0;
        for (const auto& record : lineRecords) lineSum += record.allocation.amount.value_or(0);
        if (!lineRecords.empty() && lineSum != 0) {
            const auto valueType = lineRecords.back().valueType;
            if (valueType == DiscountTypeEnum::fixedAmount) {
                unitPrice = quantity > 0 ? DiscountMath::narrow(DiscountMath::roundHalfAwayFromZero(
                                               static_cast<DiscountMath::Int128>(unitPrice) * quantity - lineSum, quantity))
                                         : 0;
            } else {
                unitPrice = LineDiscountSummaryDto::compute(lineSum, quantity, scale.forUnitIdentifier(line.quantityUnitId),
                                                            unitPrice, valueType)
                                .discountedUnitPrice;
            }
        }
        savings.insert_or_assign(*line.id, BxgyOrderSavingDto{unitPrice, orderSaving});
    }
    return savings;
}

}  // namespace brelo::ordering
