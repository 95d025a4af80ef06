#include "app/utils/string_layout.h"

#include <stdexcept>

namespace brelo {

namespace {

bool isLeadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The first `count` characters of the text.
std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isLeadByte(text[i]) && seen++ == count) return text.substr(0, i);
    }
    return text;
}

std::string repeat(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += isLeadByte(c) ? 1 : 0;
    return count;
}

StringColumnLayout::StringColumnLayout(std::vector<int> widths, std::vector<StringTableColumnAlignment> alignments)
    : _widths(std::move(widths)), _alignments(std::move(alignments)) {
    if (_widths.size() != _alignments.size()) {
        throw std::invalid_argument("Column widths and alignments must have the same length.");
    }
}

std::string StringTableBuilder::row(const std::vector<std::string>& cells) const {
    if (cells.size() != _layout.columnCount()) {
        throw std::invalid_argument("The number of parameters (" + std::to_string(cells.size()) +
                                    ") must match the number of columns (" +
                                    std::to_string(_layout.columnCount()) + ").");
    }
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto width = static_cast<std::size_t>(std::max(_layout.widths()[i], 0));
        std::string cell = cells[i];
        if (characterCount(cell) > width) {
            // Cut so the cell with its "..." is exactly as wide as the column.
            cell = width >= 3 ? std::string(firstCharacters(cell, width - 3)) + "..." : std::string(width, '.');
        }
        const std::string padding(width - characterCount(cell), ' ');
        out += _layout.alignments()[i] == StringTableColumnAlignment::left ? cell + padding : padding + cell;
    }
    return out;
}

std::string StringUtil::centerText(std::string_view text, std::string_view paddingChar) {
    const std::size_t length = characterCount(text);
    if (length > kLineWidth) throw std::invalid_argument("Text length cannot exceed width.");
    const std::size_t padding = kLineWidth - length;
    return repeat(paddingChar, padding / 2) + std::string(text) + repeat(paddingChar, padding - padding / 2);
}

std::vector<std::string> StringUtil::separateLines(std::string_view text, int maxLength) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        const std::string_view word = text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
        const std::size_t needed = characterCount(current) + characterCount(word) + (current.empty() ? 0 : 1);
        if (static_cast<long long>(needed) > maxLength) {
            lines.push_back(std::move(current));
            current = std::string(word);
        } else {
            if (!current.empty()) current += ' ';
            current += word;
        }
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    lines.push_back(std::move(current));
    return lines;
}

std::string StringUtil::alignText(std::string_view left, int width, std::string_view right) {
    const std::size_t used = characterCount(left) + characterCount(right);
    if (width < 0 || used > static_cast<std::size_t>(width)) {
        throw std::invalid_argument("The combined length of the texts exceeds the limit of " + std::to_string(width) +
                                    " characters.");
    }
    return std::string(left) + std::string(static_cast<std::size_t>(width) - used, ' ') + std::string(right);
}

}  // namespace brelo
