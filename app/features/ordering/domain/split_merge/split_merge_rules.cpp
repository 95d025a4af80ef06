#include "app/features/ordering/domain/split_merge/split_merge_rules.h"

#include "app/database/generated/tables_payments.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace brelo::ordering {

std::string trimmedText(const std::string& text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    const auto begin = std::find_if(text.begin(), text.end(), notSpace);
    const auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    return begin < end ? std::string(begin, end) : std::string();
}

std::vector<std::string> cleanMergeSources(const std::vector<std::string>& sourceOrderIds,
                                           const std::string& targetOrderId) {
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const auto& id : sourceOrderIds) {
        if (trimmedText(id).empty() || id == targetOrderId) continue;
        if (seen.insert(id).second) kept.push_back(id);
    }
    return kept;
}

std::string appendMergedNote(const std::string& merged, const std::optional<std::string>& sourceNote) {
    const std::string note = sourceNote ? trimmedText(*sourceNote) : std::string();
    if (note.empty()) return merged;
    return merged.empty() ? note : merged + " / " + note;
}

std::string mergedSourceMarkerNote(const std::string& targetOrderId, const std::optional<std::string>& formerNote) {
    const std::string former = formerNote ? trimmedText(*formerNote) : std::string();
    return "## ORDER MERGED ## Target Order ID: " + targetOrderId + " ## " +
           (former.empty() ? std::string() : "Note: " + former);
}

std::optional<db::PaymentOptionsEnum> lastPurchasePaymentOption(const std::vector<db::Transaction>& transactions) {
    const db::Transaction* latest = nullptr;
    for (const auto& transaction : transactions) {
        if (transaction.type != db::TransactionTypeEnum::purchase) continue;
        if (!latest) {
            latest = &transaction;
            continue;
        }
        if (!transaction.createdAt) continue;
        if (!latest->createdAt || *transaction.createdAt > *latest->createdAt) latest = &transaction;
    }
    if (!latest) return std::nullopt;
    return latest->paymentOption;
}

bool splitBillKindsConflict(const std::vector<std::optional<db::PaymentOptionsEnum>>& lastOptions) {
    const auto has = [&lastOptions](db::PaymentOptionsEnum option) {
        return std::find(lastOptions.begin(), lastOptions.end(), std::optional(option)) != lastOptions.end();
    };
    return has(db::PaymentOptionsEnum::splitItems) && has(db::PaymentOptionsEnum::splitAmount);
}

db::PaymentStatusEnum mergedPaymentStatus(std::int64_t paid, std::int64_t deducted, std::int64_t total) {
    return paid - deducted < total ? db::PaymentStatusEnum::partiallyPaid : db::PaymentStatusEnum::paid;
}

void SplitOffersStep::reconcileIn(db::Executor&, const std::string&) const {}

}  // namespace brelo::ordering
