#pragma once

// One `price_index` entry as the pricing reads hand it on: the sixteen columns from `id` to
// `updated_at` (the deletion mark stays in the table). Read from a result row by column name;
// its JSON form keeps the column names and writes the two times as ISO-8601 text. It is a
// carrier only: no companion, copy-with or value equality.

#include "app/database/sql_value.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::pricing_storage {

class PriceIndex {
public:
    std::int64_t id = 0;
    std::string priceListId;
    std::string priceableType;
    std::string priceableId;
    std::optional<std::int64_t> taxonId;
    std::optional<std::int64_t> locationId;
    std::optional<std::string> salesChannel;
    std::optional<std::string> customerSegmentId;
    std::optional<std::int64_t> posDeviceId;
    std::int64_t price = 0;
    std::int64_t basePrice = 0;
    std::int64_t hasFixedPrice = 0;
    std::optional<std::string> validFrom;
    std::optional<std::string> validTo;
    std::optional<std::int64_t> createdAt;  // µs since the epoch, UTC
    std::optional<std::int64_t> updatedAt;

    // Throws std::invalid_argument naming a required column that is NULL or missing.
    static PriceIndex fromRow(const db::RowView& row);
    nlohmann::ordered_json toJson() const;
};

}  // namespace brelo::pricing_storage
