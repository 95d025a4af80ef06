#pragma once

// The parts of a code printed by a scale: a weighted code (12 or 13 digits starting with "2"
// or "02") with a valid check digit carries an item code and a 5-digit embedded value (a
// weight or a price) before its check digit.

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::ordering {

class ScaleLabelCode {
public:
    explicit ScaleLabelCode(std::string code) : _code(std::move(code)) {}

    // 12 or 13 characters, all digits, starting with "2" or "02".
    bool isWeighted() const;
    // Every character but the last a digit, and the last the EAN-8, UPC-A or EAN-13 check digit.
    bool isValid() const;
    // For a valid weighted code the code without its last 6 characters; else the whole code.
    std::string sku() const;
    // For a valid weighted code its first 8 characters left-padded with "0" to 14; else none.
    std::optional<std::string> normalizedSku() const;
    // For a valid weighted code the 5 digits before the check digit; else none.
    std::optional<std::int64_t> embeddedValue() const;

private:
    bool isValidWeighted() const { return isWeighted() && isValid(); }
    std::string _code;
};

}  // namespace brelo::ordering
