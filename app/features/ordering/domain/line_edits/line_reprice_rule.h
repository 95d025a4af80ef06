#pragma once

// Which sales and lines take a new price when the customer changes, where a line goes, and
// the texts shown about a reprice. Pure functions over the sale as read.

#include "app/database/generated/enums.h"
#include "app/features/ordering/domain/line_edits/reprice_result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db {
struct DiscountApplication;
}
namespace brelo::pricing_storage {
struct VariantPriceOption;
}

namespace brelo::ordering {

class OrderableWithDetailsDto;
struct OrderWithDetails;

// A line's own discount: a whole percentage or a fixed amount in minor units.
struct LineDiscount {
    std::int64_t amount = 0;
    db::DiscountTypeEnum type = db::DiscountTypeEnum::percentage;
    bool operator==(const LineDiscount&) const = default;
};

// Nothing paid on the sale: no paid amount, not (partly) paid, no paid line.
bool orderTakesReprice(const OrderWithDetails& order);
// The line still carries the price it got automatically and may move.
bool lineTakesReprice(const OrderableWithDetailsDto& line);
// The option the line moves to, or none.
std::optional<pricing_storage::VariantPriceOption> repriceTarget(
    const std::optional<LineDiscount>& discount, const OrderableWithDetailsDto& line,
    const std::vector<pricing_storage::VariantPriceOption>& options);
// The line's own discount: its manual application's, else (without allocations) its stored one.
std::optional<LineDiscount> lineDiscountOf(const OrderableWithDetailsDto& line, bool hasAllocations,
                                           const std::optional<db::DiscountApplication>& manual);
// A discount-code application, or a manual one over the order or from a configured discount.
bool repriceClearsCashierDiscount(const OrderWithDetails& order);
// A cashier's own line discount: manual, explicitly targeted, without a catalogue discount.
bool isManualLineApplication(const db::DiscountApplication& application);

enum class RepriceNoticeType { info, warning };

struct RepriceNotice {
    std::string message;
    std::string title;
    RepriceNoticeType type = RepriceNoticeType::info;
    bool operator==(const RepriceNotice&) const = default;
};

struct RepricePreviewNote {
    bool isWarning = false;
    std::string message;
    bool operator==(const RepricePreviewNote&) const = default;
};

// The toast after a reprice; none when nothing changed.
std::optional<RepriceNotice> repriceNotice(const RepriceResult& result);
// The note shown before saving an invoice customer; none when nothing would change.
std::optional<RepricePreviewNote> repricePreviewNote(const RepriceResult& result, const std::string& customerName);

}  // namespace brelo::ordering
