#pragma once

// The gift-receipt flow's collaborators as the till provides them: its receipt printer from
// the device's record, the settings from the device configuration, issuing from the registry.
// Until sign-in, print queue and receipt layouts exist, the signed-in staff member is unknown,
// jobs are refused and the preview is written to the log.

#include "app/features/ordering/presentation/gift_receipts/gift_receipt_flow.h"

namespace brelo {
class ServiceRegistry;
}

namespace brelo::ordering {

GiftReceiptFlowServices giftReceiptFlowServices(ServiceRegistry& registry);

}  // namespace brelo::ordering
