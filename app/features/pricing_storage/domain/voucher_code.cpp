#include "app/features/pricing_storage/domain/voucher_code.h"

namespace brelo::pricing_storage {

namespace {

constexpr std::string_view kVoucherCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

bool isVoucherCodeSeparator(char c) { return c == '-' || c == ' ' || c == '/'; }

bool isVoucherCodeSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string_view VoucherCode::trim(std::string_view text) {
    while (!text.empty() && isVoucherCodeSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isVoucherCodeSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string VoucherCode::matchKey(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    for (const char c : code) {
        if (isVoucherCodeSeparator(c)) continue;
        out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return out;
}

std::optional<std::string> VoucherCode::loyaltyCode(std::string_view code) {
    const std::string_view trimmed = trim(code);
    const std::string key = matchKey(trimmed);
    if (key.size() != 11 || key.front() != 'L') return std::nullopt;
    const bool separated = trimmed.size() > 1 && isVoucherCodeSeparator(trimmed[1]);
    std::string out = "L-";
    for (char c : std::string_view(key).substr(1)) {
        if (separated) {
            if (c == 'O') c = '0';
            if (c == 'I' || c == 'L') c = '1';
        }
        if (kVoucherCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
        out.push_back(c);
    }
    return out;
}

}  // namespace brelo::pricing_storage
