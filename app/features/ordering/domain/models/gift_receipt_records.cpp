#include "app/features/ordering/domain/models/gift_receipt_records.h"

#include "app/database/models/value_support.h"
#include "app/utils/clock.h"

namespace brelo::ordering {

namespace rv = db::models::value;

namespace {
std::string summaryMoneyText(const std::optional<Money>& money) { return money ? money->toString() : "null"; }
}  // namespace

std::int64_t GiftReceiptSelectionResult::totalTickets() const {
    std::int64_t total = 0;
    for (const auto& [lineId, quantity] : mintQuantities) total += quantity;
    return total + static_cast<std::int64_t>(reprintReceiptIds.size());
}

std::string GiftReceiptSelectionResult::toString() const {
    std::string out = "GiftReceiptSelectionResult(mintQuantities: {";
    bool first = true;
    for (const auto& [lineId, quantity] : mintQuantities) {
        out += (first ? "" : ", ") + lineId + ": " + std::to_string(quantity);
        first = false;
    }
    return out + "}, reprintReceiptIds: " + rv::text(reprintReceiptIds) + ")";
}

std::size_t GiftReceiptSelectionResult::hash() const {
    std::size_t seed = 0x1f83d9abfb41bd6bULL;
    for (const auto& [lineId, quantity] : mintQuantities) {
        rv::hashField(seed, lineId);
        rv::hashField(seed, quantity);
    }
    rv::hashField(seed, reprintReceiptIds);
    return seed;
}

std::optional<GiftReceiptReprintEntry> GiftReceiptReprintEntry::fromLookup(const GiftReceiptLookupDto& lookup) {
    if (!lookup.sourceTitle || lookup.sourceTitle->empty()) return std::nullopt;
    return GiftReceiptReprintEntry{lookup.id,           lookup.code,     *lookup.sourceTitle, lookup.sourceVariantOptions,
                                   lookup.issuedAt, lookup.expiresAt};
}

bool GiftReceiptReprintEntry::isExpired(const Clock& clock) const {
    return expiresAt && *expiresAt < clock.nowMicros();
}

std::string GiftReceiptReprintEntry::toString() const {
    return "GiftReceiptReprintEntry(id: " + id + ", code: " + code + ", title: " + title +
           ", variantOptions: " + rv::text(variantOptions) + ", issuedAt: " + rv::text(issuedAt) +
           ", expiresAt: " + rv::text(expiresAt) + ")";
}

std::size_t GiftReceiptReprintEntry::hash() const {
    std::size_t seed = 0x5be0cd19137e2179ULL;
    rv::hashField(seed, id);
    rv::hashField(seed, code);
    rv::hashField(seed, title);
    rv::hashField(seed, variantOptions);
    rv::hashField(seed, issuedAt);
    rv::hashField(seed, expiresAt);
    return seed;
}

std::string GiftReceiptTaxonGroup::toString() const {
    std::string out = "GiftReceiptTaxonGroup(taxonId: " + rv::text(taxonId) + ", taxonName: " + taxonName + ", items: [";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i].toString();
    return out + "])";
}

std::size_t GiftReceiptTaxonGroup::hash() const {
    std::size_t seed = 0x9b05688c2b3e6c1fULL;
    rv::hashField(seed, taxonId);
    rv::hashField(seed, taxonName);
    rv::combine(seed, items.size());
    for (const auto& item : items) rv::combine(seed, item.hash());
    return seed;
}

std::string LineSummaryRow::toString() const {
    return "LineSummaryRow(title: " + title + ", quantityLabel: " + rv::text(quantityLabel) +
           ", detail: " + rv::text(detail) + ", amount: " + summaryMoneyText(amount) + ")";
}

std::size_t LineSummaryRow::hash() const {
    std::size_t seed = 0x510e527fade682d1ULL;
    rv::hashField(seed, title);
    rv::hashField(seed, quantityLabel);
    rv::hashField(seed, detail);
    rv::combine(seed, amount ? amount->hash() : 0x77ULL);
    return seed;
}

std::string LineSummary::toString() const {
    std::string out = "LineSummary(rows: [";
    for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? ", " : "") + rows[i].toString();
    return out + "], total: " + summaryMoneyText(total) + ")";
}

std::size_t LineSummary::hash() const {
    std::size_t seed = 0x1f83d9abfb41bd6bULL ^ 0x42ULL;
    rv::combine(seed, rows.size());
    for (const auto& row : rows) rv::combine(seed, row.hash());
    rv::combine(seed, total ? total->hash() : 0x77ULL);
    return seed;
}

}  // namespace brelo::ordering
