#pragma once

#include "app/utils/enum_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace brelo {

// Fixed-width text for printers. Lengths count characters (code points), not bytes, so
// accented names and "€" take one column each. Every failure is a std::invalid_argument.

enum class StringTableColumnAlignment { left, right };

template <>
struct EnumNames<StringTableColumnAlignment> {
    static constexpr std::string_view type = "StringTableColumnAlignment";
    static constexpr std::array<std::string_view, 2> values{"left", "right"};
};

class StringColumnLayout {
public:
    // Throws when the two lists differ in length.
    StringColumnLayout(std::vector<int> widths, std::vector<StringTableColumnAlignment> alignments);

    const std::vector<int>& widths() const { return _widths; }
    const std::vector<StringTableColumnAlignment>& alignments() const { return _alignments; }
    std::size_t columnCount() const { return _widths.size(); }

private:
    std::vector<int> _widths;
    std::vector<StringTableColumnAlignment> _alignments;
};

class StringTableBuilder {
public:
    explicit StringTableBuilder(StringColumnLayout layout) : _layout(std::move(layout)) {}

    // One cell per column, each cut to its width (ending in "...") and padded with spaces
    // on the right of left columns and on the left of right columns; no separators.
    std::string row(const std::vector<std::string>& cells) const;

private:
    StringColumnLayout _layout;
};

struct StringUtil {
    static constexpr int kLineWidth = 48;

    // The text centred in 48 characters; an odd padding puts the extra character right.
    static std::string centerText(std::string_view text, std::string_view paddingChar = " ");
    // Words (split at single spaces) packed into lines of at most `maxLength`; a longer word
    // stands alone on its line.
    static std::vector<std::string> separateLines(std::string_view text, int maxLength);
    // `left`, spaces, `right`: exactly `width` characters.
    static std::string alignText(std::string_view left, int width, std::string_view right);
};

// Characters (code points) in UTF-8 text.
std::size_t characterCount(std::string_view text);

}  // namespace brelo
