#pragma once

#include "app/database/generated/tables_device.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The hand-written row classes of print routes, their targets and their links to till
// configurations.

namespace brelo::db::models {

// A row of "print_routes". `productionCenterIds` is no column: a row read from the table
// leaves it absent, and print routing fills it.
struct PrintRoute {
    std::string id;
    std::string name;
    std::optional<std::string> description;
    std::string strategy;
    std::optional<std::string> configuration;
    std::int64_t priority = 0;
    bool isActive = true;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;
    std::optional<std::int64_t> deletedAt;
    std::optional<std::vector<std::string>> productionCenterIds;

    static PrintRoute map(const RowView& row, std::string_view prefix = {});
    // 11 keys; "is_active" as 1 or 0, times as ISO-8601 text or null.
    nlohmann::ordered_json toJson() const;
    bool operator==(const PrintRoute&) const = default;
};

// A row of "print_route_targets" without its deletion time.
struct PrintRouteTarget {
    std::string id;
    std::string printRouteId;
    std::string targetableType;
    std::string targetableId;
    std::optional<std::string> configuration;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;

    static PrintRouteTarget map(const RowView& row, std::string_view prefix = {});
    // 7 keys; no "deleted_at".
    nlohmann::ordered_json toJson() const;
    bool operator==(const PrintRouteTarget&) const = default;
};

// A row of "pos_configuration_print_route", as far as anything needs it: its id.
struct PosConfigurationPrintRoute {
    std::string id;

    // Fails when `id`, `pos_configuration_id` or `print_route_id` is missing.
    static PosConfigurationPrintRoute map(const RowView& row, std::string_view prefix = {});
    bool operator==(const PosConfigurationPrintRoute&) const = default;
};

}  // namespace brelo::db::models
