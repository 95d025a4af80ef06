#pragma once

// The note of a gift-receipt return line: "gift_receipt_return:" + gift receipt id + ":" + "1"
// (an expired receipt was accepted) or "0"; once the back office has taken the return,
// ":consumed" is appended. Order data finds return lines by it, the payment step rewrites it
// to the consumed form, and stored refunds of a line leave such rows out.
//
// The four functions: giftReceiptReturnNote and isConsumedGiftReceiptReturnNote here;
// isGiftReceiptReturnNote (a present note that begins with the marker, case as written) and
// parseGiftReceiptReturnNote (id and flag of a marker of at least three parts with an id; the
// consumed form parses the same way) with the order read model they serve.

#include "app/features/ordering/domain/models/order_with_details.h"

#include <optional>
#include <string>

namespace brelo::ordering {

// The fresh marker of a return of that gift receipt.
std::string giftReceiptReturnNote(bool acceptExpired, const std::string& giftReceiptId);

// A marker that ends with ":consumed".
bool isConsumedGiftReceiptReturnNote(const std::optional<std::string>& note);

}  // namespace brelo::ordering
