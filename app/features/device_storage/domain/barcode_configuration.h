#pragma once

#include "app/database/generated/tables_device.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brelo::db::models {

// A row of "barcode_configurations".
struct BarcodeConfiguration {
    std::string id;
    std::string name;
    std::optional<std::string> description;
    std::string barcodePrefix;
    bool isActive = true;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;
    std::optional<std::int64_t> deletedAt;

    static BarcodeConfiguration map(const RowView& row, std::string_view prefix = {});
    // Snake-case keys; "is_active" as a JSON boolean; times as ISO-8601 text or null.
    nlohmann::ordered_json toJson() const;
    bool operator==(const BarcodeConfiguration&) const = default;
};

// A row of "pos_configuration_barcode_configuration", as far as anything needs it: its id.
struct PosConfigurationBarcodeConfiguration {
    std::int64_t id = 0;

    // Fails when `id`, `pos_configuration_id` or `barcode_configuration_id` is missing.
    static PosConfigurationBarcodeConfiguration map(const RowView& row, std::string_view prefix = {});
    bool operator==(const PosConfigurationBarcodeConfiguration&) const = default;
};

}  // namespace brelo::db::models
