#include "app/features/ordering/domain/line_additions/scale_label_code.h"

#include <algorithm>
#include <cctype>

namespace brelo::ordering {

namespace {

bool scaleCodeAllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

bool ScaleLabelCode::isWeighted() const {
    if (_code.size() != 12 && _code.size() != 13) return false;
    if (!scaleCodeAllDigits(_code)) return false;
    return _code.starts_with("2") || _code.starts_with("02");
}

bool ScaleLabelCode::isValid() const {
    if (_code.size() != 8 && _code.size() != 12 && _code.size() != 13) return false;
    if (!scaleCodeAllDigits(_code)) return false;
    // From the right, leaving out the check digit: weights 3, 1, 3, ...
    int sum = 0;
    int weight = 3;
    for (std::size_t i = _code.size() - 1; i-- > 0;) {
        sum += (_code[i] - '0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return (10 - sum % 10) % 10 == _code.back() - '0';
}

std::string ScaleLabelCode::sku() const {
    if (!isValidWeighted()) return _code;
    return _code.substr(0, _code.size() - 6);
}

std::optional<std::string> ScaleLabelCode::normalizedSku() const {
    if (!isValidWeighted()) return std::nullopt;
    const std::string head = _code.substr(0, 8);
    return std::string(14 - head.size(), '0') + head;
}

std::optional<std::int64_t> ScaleLabelCode::embeddedValue() const {
    if (!isValidWeighted()) return std::nullopt;
    return std::stoll(_code.substr(_code.size() - 6, 5));
}

}  // namespace brelo::ordering
