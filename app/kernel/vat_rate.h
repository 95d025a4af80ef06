#pragma once

// A VAT rate of the catalogue, as sale code reads it.

#include <cstdint>
#include <string>

namespace brelo {

struct VatModel {
    std::int64_t id = 0;
    std::string code;
    double rate = 0;
    std::string name;
    bool operator==(const VatModel&) const = default;
};

}  // namespace brelo
