#pragma once

// The back office's gift receipts: looked up by code, listed per order, and returned against
// another sale.

#include "app/features/ordering/domain/gift_receipts/gift_receipt_lookup_dto.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

// What a return of a gift receipt sends.
struct GiftReceiptReturnPost {
    std::string giftReceiptId;
    std::string returnedOrderId;
    std::string returnedOrderableId;
    bool acceptExpired = false;
};

class GiftReceiptApiRepository {
public:
    virtual ~GiftReceiptApiRepository() = default;

    // The gift receipt with this code (as scanned or typed); none when the back office knows
    // none. A failed request or an unreadable receipt reaches the caller as it is.
    virtual QCoro::Task<std::optional<GiftReceiptLookupDto>> lookupByCode(std::string code) = 0;
    // Every gift receipt of the order, in every state, in the back office's order. One
    // unreadable receipt fails the whole listing.
    virtual QCoro::Task<std::vector<GiftReceiptLookupDto>> listByOrder(std::string orderId) = 0;
    // The receipt as the back office describes it after the return. Refusals become the
    // GiftReceipt…Exception of their reason; other HTTP errors pass through.
    virtual QCoro::Task<GiftReceiptLookupDto> postReturn(GiftReceiptReturnPost request) = 0;
};

}  // namespace brelo::ordering
