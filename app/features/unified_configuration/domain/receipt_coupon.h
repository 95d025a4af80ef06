#pragma once

#include "app/features/unified_configuration/domain/config_models.h"

namespace brelo::unified_config {

// The coupon settings of the fiscal sale receipt (pos.receipt.coupon), or null when no
// document is held or any step of the path is absent.
std::shared_ptr<const ReceiptCouponConfigModel> couponConfig(const UnifiedConfigurationModel* document);

// Whether the coupon prints below the fiscal receipt of a sale of `amountMinor` (the sale
// total in minor units): enabled, triggered by "threshold", with at least one field, and
// the amount at least the threshold (0 when none is set).
bool shouldPrintCoupon(const UnifiedConfigurationModel* document, std::int64_t amountMinor);

}  // namespace brelo::unified_config
