#pragma once

// A measurement unit of the catalogue and the kind of quantity it measures.

#include <cstdint>
#include <optional>
#include <string>

namespace brelo {

enum class MeasurementUnitTypeEnum { item, volume, weight };

struct MeasurementUnit {
    std::int64_t id = 0;
    std::optional<std::string> unitIdentifier;
    std::optional<std::string> unitSymbol;
    std::optional<double> conversionFactor;
    std::optional<std::int64_t> measurementUnitTypeId;
    bool operator==(const MeasurementUnit&) const = default;
};

}  // namespace brelo
