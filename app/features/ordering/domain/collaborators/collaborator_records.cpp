#include "app/features/ordering/domain/collaborators/digi_receipt.h"
#include "app/features/ordering/domain/collaborators/discount_limit_result.h"
#include "app/features/ordering/domain/collaborators/sync_order_job_payload.h"


namespace brelo::ordering {


namespace {

std::string recordOptText(const std::optional<std::string>& value) { return value ? *value : std::string("null"); }
std::string recordOptText(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
}

template <typename T>
std::string recordListText(const std::vector<T>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += values[i].toString();
    }
    return out + "]";
}

}  // namespace

std::string DiscountLimitResult::toString() const {
    return "DiscountLimitResult(limitBps: " + recordOptText(limitBps) + ", bill: " + std::to_string(bill) +
           ", projectedTotal: " + std::to_string(projectedTotal) + ", currentTotal: " + std::to_string(currentTotal) +
           ", allocationCount: " + std::to_string(allocationCount) +
           ", standingApproverId: " + recordOptText(standingApproverId) + ")";
}

std::size_t DiscountLimitResult::hash() const { return std::hash<std::string>{}(toString()); }

std::string SyncOrderJobPayload::toString() const {
    return "SyncOrderJobPayload(order: " + order.toString() + ", orderables: " + recordListText(orderables) +
           ", discountApplications: " + recordListText(discountApplications) +
           ", discountAllocations: " + recordListText(discountAllocations) +
           ", discountLimitApprovals: " + recordListText(discountLimitApprovals) + ")";
}

bool SyncOrderJobPayload::operator==(const SyncOrderJobPayload& other) const {
    return order == other.order && orderables == other.orderables &&
           discountApplications == other.discountApplications && discountAllocations == other.discountAllocations &&
           discountLimitApprovals == other.discountLimitApprovals;
}

std::string DigiReceiptLineDto::toString() const {
    return "DigiReceiptLineDto(productVariantId: " + std::to_string(productVariantId) +
           ", quantity: " + std::to_string(quantity) + ", unitPrice: " + std::to_string(unitPrice) +
           ", barcode: " + recordOptText(barcode) + ", productName: " + recordOptText(productName) +
           ", weightGrams: " + recordOptText(weightGrams) + ")";
}

std::string DigiReceiptDto::toString() const {
    return "DigiReceiptDto(id: " + id + ", total: " + std::to_string(total) +
           ", declaredTotal: " + std::to_string(declaredTotal) + ", totalsAgree: " + (totalsAgree ? "true" : "false") +
           ", lines: " + recordListText(lines) + ", currency: " + recordOptText(currency) +
           ", printedAt: " + recordOptText(printedAt) + ", holdExpiresAt: " + recordOptText(holdExpiresAt) + ")";
}

std::string toString(DigiReceiptRefusal value) {
    switch (value) {
    case DigiReceiptRefusal::alreadyOnThisOrder: return "DigiReceiptRefusal.alreadyOnThisOrder";
    }
    return "DigiReceiptRefusal.alreadyOnThisOrder";
}

}  // namespace brelo::ordering
