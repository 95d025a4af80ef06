#include "app/features/ordering/domain/refunds/gift_receipt_return_note.h"

namespace brelo::ordering {

std::string giftReceiptReturnNote(bool acceptExpired, const std::string& giftReceiptId) {
    return std::string(kGiftReceiptReturnMarker) + giftReceiptId + ":" + (acceptExpired ? "1" : "0");
}

bool isConsumedGiftReceiptReturnNote(const std::optional<std::string>& note) {
    return isGiftReceiptReturnNote(note) && note->ends_with(":consumed");
}

}  // namespace brelo::ordering
