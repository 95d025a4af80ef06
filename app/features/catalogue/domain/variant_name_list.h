#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace brelo::catalogue {

// The names of the variants that carry the code a search hit matched: a list compared element
// by element in order, written as a JSON array and as "[a, b]" in record texts.
struct VariantNameList {
    std::vector<std::string> names;

    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const VariantNameList&) const = default;
};

}  // namespace brelo::catalogue
