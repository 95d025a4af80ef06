#pragma once

#include "app/features/unified_configuration/domain/config_support.h"

namespace brelo::unified_config {

// A points value: the points as displayed and as a whole number. Both are required.
struct PointsModel {
    std::string formatted;
    std::int64_t value = 0;

    static PointsModel fromJson(const Json& object, const JsonPath* path = nullptr);
    Json toJson() const;
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const PointsModel& other) const = default;
};

}  // namespace brelo::unified_config
