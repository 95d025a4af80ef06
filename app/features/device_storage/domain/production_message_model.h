#pragma once

#include "app/database/generated/tables_device.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::db::models {

// A production message as the rest of the till passes it around (a kitchen note on an
// order line). The flags are the stored integers, not booleans.
struct ProductionMessageModel {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> messageText;
    std::optional<std::string> colorId;
    std::optional<std::int64_t> isActive;
    std::optional<std::int64_t> isEditable;

    // Copies the six fields and drops the times.
    static ProductionMessageModel fromRow(const ProductionMessage& row);
    // "id", "name", "message_text", "color_id", "is_active", "is_editable", nulls written.
    nlohmann::ordered_json toJson() const;
    // Every key may be missing or null; the flags accept any number, truncated.
    static ProductionMessageModel fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;
    bool operator==(const ProductionMessageModel&) const = default;
};

}  // namespace brelo::db::models

template <>
struct std::hash<brelo::db::models::ProductionMessageModel> {
    std::size_t operator()(const brelo::db::models::ProductionMessageModel& model) const noexcept;
};
