#include "app/database/enum_support.h"

namespace brelo::db {

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::optional<std::string> snakeToCamel(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t end = text.find('_', start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (piece.empty() && !(first && end == std::string_view::npos)) return std::nullopt;
        if (first) {
            out += piece;
        } else {
            out += upperAscii(piece.substr(0, 1));
            out += piece.substr(1);
        }
        first = false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace brelo::db
