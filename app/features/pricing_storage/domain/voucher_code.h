#pragma once

// The two forms of a voucher code the till compares: the match key (separators removed, ASCII
// letters upper-cased) and the loyalty form "L-" + ten Crockford base-32 characters.

#include <optional>
#include <string>
#include <string_view>

namespace brelo::pricing_storage {

struct VoucherCode {
    VoucherCode() = delete;

    // `code` without any "-", " " or "/", ASCII letters a to z upper-cased (other characters
    // unchanged); empty for a text made of separators only.
    static std::string matchKey(std::string_view code);

    // The loyalty code `code` designates: its trimmed text's match key must be "L" and ten
    // characters; when a separator ("-", " ", "/") follows the leading "L" as typed, O reads as
    // 0 and I and L as 1. Answers "L-" and the ten characters when they are all of the
    // alphabet "0123456789ABCDEFGHJKMNPQRSTVWXYZ", otherwise none.
    static std::optional<std::string> loyaltyCode(std::string_view code);

    // `text` without leading and trailing white space.
    static std::string_view trim(std::string_view text);
};

}  // namespace brelo::pricing_storage
