#include "app/features/unified_configuration/domain/receipt_coupon.h"

namespace brelo::unified_config {

std::shared_ptr<const ReceiptCouponConfigModel> couponConfig(const UnifiedConfigurationModel* document) {
    if (!document || !document->pos || !document->pos->receipt) return nullptr;
    return document->pos->receipt->coupon;
}

bool shouldPrintCoupon(const UnifiedConfigurationModel* document, std::int64_t amountMinor) {
    const auto coupon = couponConfig(document);
    if (!coupon) return false;
    if (coupon->isEnabled != true) return false;
    if (coupon->trigger != "threshold") return false;
    if (!coupon->fields || coupon->fields->empty()) return false;
    return amountMinor >= coupon->thresholdAmount.value_or(0);
}

}  // namespace brelo::unified_config
