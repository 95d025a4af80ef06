#pragma once

// A priced product variant as the catalogue queries map it; read by the register, pricing and order lines.

#include <nlohmann/json.hpp>

#include <cstdint>

namespace brelo {

// A priced variant as the catalogue query maps it; `details` holds the read model's other
// fields (title, price, VAT, stock flags, media, options).
struct ProductVariantModel {
    std::int64_t id = 0;
    std::int64_t productId = 0;
    nlohmann::ordered_json details;
    bool operator==(const ProductVariantModel&) const = default;
};

}  // namespace brelo
