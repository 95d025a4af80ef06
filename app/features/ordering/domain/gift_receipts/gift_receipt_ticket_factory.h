#pragma once

// Fills the printed content of a gift receipt from the order line it covers, or from a receipt
// the back office looked up. Holds no state of its own: the pack-parts setting and the
// measurement units are read at each call.

#include "app/features/ordering/domain/gift_receipts/gift_receipt_printing.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

struct GiftReceiptLookupDto;
struct OrderWithDetails;
struct LineEnvironment;
class OrderableWithDetailsDto;

class GiftReceiptTicketFactory {
public:
    struct Settings {
        // Whether the parts of a pack are printed under it (off when not given).
        std::function<bool()> packPartsPrinted;
        // The units lines are shown in (no units when not given).
        std::function<LineEnvironment()> environment;
    };

    explicit GiftReceiptTicketFactory(Settings settings = {});

    PrintGiftReceiptDto call(const std::string& code, std::optional<std::int64_t> expiresAt,
                             const std::optional<std::string>& message, const OrderableWithDetailsDto& line,
                             const OrderWithDetails& order, const std::optional<GiftReceiptTemplate>& receiptTemplate,
                             std::optional<std::int64_t> reprintedAt = std::nullopt) const;

    // The ticket of a receipt the back office listed, named `title`: no pack parts; the add-ons
    // and fees are the receipt's child lines of those kinds that carry a name.
    PrintGiftReceiptDto fromLookup(const std::optional<std::string>& message, const std::optional<std::string>& orderNo,
                                   const std::string& title, const GiftReceiptLookupDto& receipt,
                                   const std::optional<GiftReceiptTemplate>& receiptTemplate,
                                   std::int64_t reprintedAt) const;

    // The pack's part titles: empty unless the line is a pack and parts are printed.
    std::vector<std::string> partTitles(const OrderableWithDetailsDto& line, const OrderWithDetails& order) const;

private:
    Settings _settings;
};

}  // namespace brelo::ordering
