#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace brelo {

// One page of a paged list, from the back office or from a local query.
template <typename T>
struct ApiPaginatedListResult {
    std::vector<T> items;
    std::optional<int> perPage;
    std::optional<int> currentPage;  // from 1
    std::optional<int> totalItems;   // over all pages

    bool operator==(const ApiPaginatedListResult&) const = default;

    // {"items": [...], "per_page": ..., "current_page": ..., "total_items": ...}
    template <typename Convert>
    nlohmann::ordered_json toJson(Convert&& convert) const {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const T& item : items) list.push_back(convert(item));
        const auto optional = [](const std::optional<int>& value) {
            return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
        };
        nlohmann::ordered_json json;
        json["items"] = std::move(list);
        json["per_page"] = optional(perPage);
        json["current_page"] = optional(currentPage);
        json["total_items"] = optional(totalItems);
        return json;
    }
};

}  // namespace brelo
