#pragma once

// A measurement unit of the catalogue and the kind of quantity it measures.

#include <cstdint>
#include <optional>
#include <string>

namespace brelo {

// The kind of quantity of a unit; stored in lower case ("weight", "item", "volume", "custom").
enum class MeasurementUnitTypeEnum { weight, item, volume, custom };

// A row of the measurement units: the symbol is shown beside quantities and per-unit prices,
// and a quantity times `conversionFactor` is that quantity in the base unit of its kind.
struct MeasurementUnit {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> unitIdentifier;
    std::optional<std::string> unitSymbol;
    bool isActivated = true;
    std::int64_t precision = 2;
    std::optional<double> conversionFactor;
    std::int64_t measurementUnitTypeId = 0;
    // Microseconds since the epoch (UTC).
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;
    std::optional<std::int64_t> deletedAt;
    bool operator==(const MeasurementUnit&) const = default;
};

}  // namespace brelo
