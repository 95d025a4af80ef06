#pragma once

// The small records between the ordering screens and the operations behind them: the
// cashier's gift-receipt choice, an issued gift receipt offered again, the order's lines by
// category for the gift-receipt sheet, and the item sheet's summary panel.

#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_lookup_dto.h"
#include "app/kernel/money.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

// New gift receipts to issue per line id and existing ones to print again.
struct GiftReceiptSelectionResult {
    std::map<std::string, std::int64_t> mintQuantities;
    std::vector<std::string> reprintReceiptIds;

    // The sum of the mint quantities plus the reprints.
    std::int64_t totalTickets() const;
    bool isEmpty() const { return totalTickets() == 0; }

    // "GiftReceiptSelectionResult(mintQuantities: {a: 2}, reprintReceiptIds: [r1])".
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const GiftReceiptSelectionResult&) const = default;
};

struct GiftReceiptReprintEntry {
    std::string id;
    std::string code;
    std::string title;
    std::optional<std::string> variantOptions;
    std::optional<std::int64_t> issuedAt;   // µs since the epoch, UTC
    std::optional<std::int64_t> expiresAt;  // µs since the epoch, UTC

    // None when the lookup has no source title or an empty one.
    static std::optional<GiftReceiptReprintEntry> fromLookup(const GiftReceiptLookupDto& lookup);
    // True exactly when there is an expiry before now.
    bool isExpired(const Clock& clock) const;

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const GiftReceiptReprintEntry&) const = default;
};

// The lines of one catalogue category ("Uncategorised" for lines without one).
struct GiftReceiptTaxonGroup {
    std::optional<std::int64_t> taxonId;
    std::string taxonName;
    std::vector<OrderableWithDetailsDto> items;

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const GiftReceiptTaxonGroup&) const = default;
};

struct LineSummaryRow {
    std::string title;
    std::optional<std::string> quantityLabel;
    std::optional<std::string> detail;
    std::optional<Money> amount;

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LineSummaryRow&) const = default;
};

// The item sheet's summary: the item, its add-ons and fees, and their total.
struct LineSummary {
    std::vector<LineSummaryRow> rows;
    std::optional<Money> total;

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LineSummary&) const = default;
};

}  // namespace brelo::ordering
