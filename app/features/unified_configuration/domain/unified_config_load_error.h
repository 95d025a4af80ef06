#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace brelo::unified_config {

// What went wrong in the last configuration load: the namespaces that failed to read, in
// the order the load reported them (empty when the load failed as a whole), and whether
// the whole load failed while the till held no configuration at all.
struct UnifiedConfigLoadError {
    std::vector<std::string> namespaces;
    bool isTotal = false;

    bool operator==(const UnifiedConfigLoadError& other) const {
        return isTotal == other.isTotal && namespaces == other.namespaces;
    }

    std::size_t hash() const {
        std::size_t seed = std::hash<bool>{}(isTotal);
        for (const auto& name : namespaces) {
            seed ^= std::hash<std::string>{}(name) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        }
        return seed;
    }
};

}  // namespace brelo::unified_config
