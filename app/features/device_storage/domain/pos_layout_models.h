#pragma once

#include "app/database/generated/enums.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The register layout as the register's tile layout reads it: a layout with its pages, each
// page with its tiles (folder children included, flat).

namespace brelo::db::models {

struct POSLayoutTilesModel {
    std::string id;
    std::string posLayoutPageId;
    std::optional<std::string> parentTileId;
    PosLayoutTileType type = PosLayoutTileType::blank_tile;
    std::optional<std::string> tileableId;
    std::optional<std::string> name;
    std::optional<std::string> colorLight;
    std::optional<std::string> colorDark;
    std::optional<std::int64_t> mediaId;
    std::optional<std::string> mediaFileName;
    std::optional<bool> showImage;
    std::optional<std::string> favLink;
    // Never filled here; stays absent.
    std::optional<std::vector<nlohmann::ordered_json>> variants;
    std::optional<std::int64_t> orderIndex;
    std::optional<std::string> url;
    std::optional<PrinterActions> action;
    std::optional<bool> autoReturnAfterSelection;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;

    // Snake-case keys but for "orderIndex", "createdAt" and "updatedAt"; times as ISO-8601.
    nlohmann::ordered_json toJson() const;
    bool operator==(const POSLayoutTilesModel&) const = default;
};

struct POSLayoutPagesModel {
    std::string id;
    std::string posLayoutId;
    std::int64_t orderIndex = 0;
    std::optional<std::string> name;
    std::optional<std::vector<POSLayoutTilesModel>> tiles;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;

    nlohmann::ordered_json toJson() const;
    bool operator==(const POSLayoutPagesModel&) const = default;
};

struct POSLayoutsModel {
    std::string id;
    std::optional<std::string> name;
    std::optional<std::vector<POSLayoutPagesModel>> pages;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;
    std::optional<bool> alwaysGoToHome;

    nlohmann::ordered_json toJson() const;
    bool operator==(const POSLayoutsModel&) const = default;
};

}  // namespace brelo::db::models
