#pragma once

// A payment method the location accepts.

#include <cstdint>
#include <optional>
#include <string>

namespace brelo {

struct PaymentMethodModel {
    std::optional<std::int64_t> id;
    std::string type;  // "CASH" for cash
    std::optional<bool> enabled;
    std::string name;
    bool operator==(const PaymentMethodModel&) const = default;
};

}  // namespace brelo
