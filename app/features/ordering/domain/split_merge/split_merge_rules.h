#pragma once

// The pure rules of splitting and merging orders: which merge sources count, the notes a merge
// leaves behind, the split-bill kind of an order's payments and the payment state a merged
// order ends with. The refusals staff see come with them.

#include "app/database/generated/enums.h"
#include "app/kernel/user_visible_exception.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db {
class Executor;
struct Transaction;
}  // namespace brelo::db

namespace brelo::ordering {

// The sources worth merging: trimmed non-empty ids other than the target, each once, first
// occurrence and list order kept.
std::vector<std::string> cleanMergeSources(const std::vector<std::string>& sourceOrderIds,
                                           const std::string& targetOrderId);

// Text without the white space around it.
std::string trimmedText(const std::string& text);

// The merged note after one more source note: the note alone while the merged note is empty,
// else both joined by " / ". A blank note changes nothing.
std::string appendMergedNote(const std::string& merged, const std::optional<std::string>& sourceNote);

// The note a merged source keeps: where it went and what it said before.
std::string mergedSourceMarkerNote(const std::string& targetOrderId, const std::optional<std::string>& formerNote);

// The payment option of the latest purchase among `transactions` (a transaction without a
// creation time never beats one with; of equal times the earlier in the list stays), or none
// without purchases.
std::optional<db::PaymentOptionsEnum> lastPurchasePaymentOption(const std::vector<db::Transaction>& transactions);

// Whether the split-bill kinds of the orders' last payments clash (one by items, one by amount).
bool splitBillKindsConflict(const std::vector<std::optional<db::PaymentOptionsEnum>>& lastOptions);

// The payment state of a merged order that was paid `paid` of which `deducted` by deductible
// methods, against its new total.
db::PaymentStatusEnum mergedPaymentStatus(std::int64_t paid, std::int64_t deducted, std::int64_t total);

// Re-evaluates the buy-X-get-Y offers of an order inside a split's transaction. The offers step
// of a split is not wired yet, so the default leaves the offers as they are.
class SplitOffersStep {
public:
    virtual ~SplitOffersStep() = default;
    virtual void reconcileIn(db::Executor& executor, const std::string& orderId) const;
};

}  // namespace brelo::ordering
