#include "app/features/ordering/domain/line_edits/line_reprice_rule.h"

#include "app/database/generated/tables_pricing.h"
#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"
#include "app/kernel/money.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace brelo::ordering {

namespace {

// 12 or 13 digits starting with "2" or "02": a barcode carrying a weight or a price.
bool isWeightedBarcode(const std::string& barcode) {
    if (barcode.size() != 12 && barcode.size() != 13) return false;
    if (!std::all_of(barcode.begin(), barcode.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    return barcode.starts_with("2") || barcode.starts_with("02");
}

std::string linesText(std::size_t count) {
    return count == 1 ? std::string("1 line") : std::to_string(count) + " lines";
}

// The one name every line moved to ("Standard" for the base price), or none.
std::optional<std::string> commonTarget(const RepriceResult& result, bool& single) {
    std::set<std::optional<std::string>> names;
    for (const auto& line : result.lines) {
        names.insert(line.toPriceListId ? line.toPriceListName : std::optional<std::string>("Standard"));
    }
    single = names.size() == 1;
    return single ? *names.begin() : std::nullopt;
}

std::string amountText(std::int64_t change) {
    if (change == 0) return "";
    const std::string sign = change < 0 ? "\u2212" : "+";
    return " (" + sign + Money::fromInt(std::llabs(change)).toString() + ")";
}

}  // namespace

bool isManualLineApplication(const db::DiscountApplication& application) {
    return application.type == db::DiscountApplicationTypeEnum::manual &&
           application.targetSelection == db::DiscountTargetSelectionEnum::explicit_ && !application.discountId;
}

bool orderTakesReprice(const OrderWithDetails& order) {
    if (order.order.paidAmount.value_or(0) != 0) return false;
    if (order.order.paymentStatus == db::PaymentStatusEnum::partiallyPaid ||
        order.order.paymentStatus == db::PaymentStatusEnum::paid) {
        return false;
    }
    return std::none_of(order.orderItems.begin(), order.orderItems.end(), [](const auto& l) { return l.isPaid(); });
}

bool lineTakesReprice(const OrderableWithDetailsDto& line) {
    const auto& row = line.orderable();
    if (!line.is<OrderableVariant>() && !line.is<OrderableMenuItem>()) return false;
    if (!line.isNotDeleted() || line.isRefund() || row.parentOrderableId) return false;
    if (line.isPaid() || row.isProcessed.value_or(0) == 1 || row.firedAt) return false;
    if (!row.unitPrice || row.unitPrice != row.originalUnitPrice) return false;
    if (line.isMiscellaneousChargeProduct() || line.isWeighted() || line.isWeightLabel() || line.isSoldByMeasure()) {
        return false;
    }
    if (const auto* variant = line.as<OrderableVariant>(); variant && variant->isTotalLabel) return false;
    if (row.originalUnitPrice.value_or(-1) == 0 && isWeightedBarcode(row.barcode.value_or(""))) return false;
    return !row.discountId;
}

std::optional<pricing_storage::VariantPriceOption> repriceTarget(
    const std::optional<LineDiscount>& discount, const OrderableWithDetailsDto& line,
    const std::vector<pricing_storage::VariantPriceOption>& options) {
    const auto& row = line.orderable();
    const auto target = std::find_if(options.begin(), options.end(), [](const auto& o) { return o.isStarting; });
    if (target == options.end()) return std::nullopt;
    const auto current = std::find_if(options.begin(), options.end(),
                                      [&](const auto& o) { return o.priceListId == row.priceListId; });
    if (current == options.end() || current->isManual) return std::nullopt;
    if (row.unitPrice == target->price && target->priceListId == row.priceListId) return std::nullopt;
    if (!discount) return *target;
    return current->isChipOnly ? std::optional(*target) : std::nullopt;
}

std::optional<LineDiscount> lineDiscountOf(const OrderableWithDetailsDto& line, bool hasAllocations,
                                           const std::optional<db::DiscountApplication>& manual) {
    if (manual) {
        const std::int64_t value = manual->value.value_or(0);
        if (manual->valueType == db::DiscountTypeEnum::percentage) {
            return LineDiscount{value / 100, db::DiscountTypeEnum::percentage};
        }
        if (manual->valueType == db::DiscountTypeEnum::fixedAmount) {
            return LineDiscount{value, db::DiscountTypeEnum::fixedAmount};
        }
        return std::nullopt;
    }
    if (hasAllocations) return std::nullopt;
    const auto stored = line.orderable().appliedDiscount();
    if (!stored) return std::nullopt;
    return LineDiscount{stored->amount.value_or(0), stored->discountType.value_or(db::DiscountTypeEnum::percentage)};
}

bool repriceClearsCashierDiscount(const OrderWithDetails& order) {
    return std::any_of(order.discountApplications.begin(), order.discountApplications.end(), [](const auto& a) {
        return a.type != db::DiscountApplicationTypeEnum::automatic && a.valueType != db::DiscountTypeEnum::buyXGetY &&
               !isManualLineApplication(a);
    });
}

std::optional<RepriceNotice> repriceNotice(const RepriceResult& result) {
    if (result.lockedByPayment) {
        return RepriceNotice{"A payment has already been taken, so this customer's prices and discounts were not applied.",
                             "Prices not changed", RepriceNoticeType::info};
    }
    if (result.lines.empty()) return std::nullopt;
    bool single = false;
    const auto target = commonTarget(result, single);
    const std::string amount = amountText(result.subtotalChange());
    const std::string lines = linesText(result.lines.size());
    const std::string text = target ? lines + " moved to " + *target + amount + "." : lines + " changed price" + amount + ".";
    if (result.clearedCashierDiscount) {
        return RepriceNotice{text + " The order discount was removed. Apply it again if it still applies.",
                             "Discount removed", RepriceNoticeType::warning};
    }
    return RepriceNotice{text, "Prices updated", RepriceNoticeType::info};
}

std::optional<RepricePreviewNote> repricePreviewNote(const RepriceResult& result, const std::string& customerName) {
    if (result.lockedByPayment) {
        return RepricePreviewNote{
            false, "A payment has already been taken, so saving for " + customerName + " will not change the prices."};
    }
    if (result.lines.empty()) return std::nullopt;
    bool single = false;
    const auto target = commonTarget(result, single);
    const std::string amount = amountText(result.subtotalChange());
    const std::string lines = linesText(result.lines.size());
    const std::string body =
        target ? "moves " + lines + " to " + *target + amount : "changes the price of " + lines + amount;
    return RepricePreviewNote{result.clearedCashierDiscount,
                              "Saving for " + customerName + " " + body +
                                  (result.clearedCashierDiscount ? " and removes the order discount" : "") + "."};
}

}  // namespace brelo::ordering
