#pragma once

// A scale receipt held for this till, as the sale receives it from the scan sheet, and the
// reason the sale refuses one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

struct DigiReceiptLineDto {
    std::int64_t productVariantId = 0;
    std::int64_t quantity = 1;
    std::int64_t unitPrice = 0;  // minor units
    std::optional<std::string> barcode;
    std::optional<std::string> productName;
    std::optional<std::int64_t> weightGrams;

    std::string toString() const;
    bool operator==(const DigiReceiptLineDto&) const = default;
};

struct DigiReceiptDto {
    std::string id;
    std::int64_t total = 0;
    std::int64_t declaredTotal = 0;
    bool totalsAgree = true;
    std::vector<DigiReceiptLineDto> lines;
    std::optional<std::string> currency;
    std::optional<std::int64_t> printedAt;      // microseconds since the epoch (UTC)
    std::optional<std::int64_t> holdExpiresAt;  // microseconds since the epoch (UTC)

    std::string toString() const;
    bool operator==(const DigiReceiptDto&) const = default;
};

enum class DigiReceiptRefusal { alreadyOnThisOrder };

// "DigiReceiptRefusal.alreadyOnThisOrder".
std::string toString(DigiReceiptRefusal value);

}  // namespace brelo::ordering
