#include "brelo_ui/components/pane_layout.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace brelo::ui {

namespace PinnedHeaderMetrics {

EdgeInsets headerPadding(bool underAppBar) {
    return underAppBar ? EdgeInsets{16, 0, 16, 12} : EdgeInsets{16, 12, 16, 12};
}

EdgeInsets bandPadding(bool underAppBar, bool flush, std::optional<double> gap) {
    EdgeInsets p = headerPadding(underAppBar);
    if (gap) {
        p.top = underAppBar ? 0 : *gap;
        p.bottom = *gap;
    }
    if (flush) p.left = p.right = 0;
    return p;
}

double bandHeight(bool underAppBar) {
    const EdgeInsets p = headerPadding(underAppBar);
    return p.top + p.bottom + kControlHeight;
}

double bandControlInset(bool underAppBar) { return (bandHeight(underAppBar) - kControlHeight) / 2; }

}  // namespace PinnedHeaderMetrics

bool pinnedPaneFloats(bool underAppBar, double screenWidth) {
    if (underAppBar) return false;
    return std::isnan(screenWidth) || screenWidth >= rangeOf(Breakpoint::medium).fromWidth;
}

double modalBodyHeight(double screenWidth, double screenHeight, double wideHeight) {
    return BreakpointUtility::isSinglePane(screenWidth) ? screenHeight * 0.6 : wideHeight;
}

std::optional<std::string> railCountLabel(std::optional<int> count, std::string_view singular,
                                          std::optional<std::string_view> plural) {
    if (!count) return std::nullopt;
    std::string noun;
    if (*count == 1) noun = singular;
    else if (plural) noun = *plural;
    else noun = std::string(singular) + "s";
    return std::to_string(*count) + " " + noun;
}

std::vector<double> layoutGridCellWidths(double width, double margin, const std::vector<int>& spans) {
    if (spans.empty()) throw std::invalid_argument("A layout grid needs at least one cell");
    int columns = 0;
    for (const int span : spans) {
        if (span < 1) throw std::invalid_argument("A grid cell spans at least one column");
        columns += span;
    }
    const double column = (width - (columns - 1) * kLayoutGridGutter - 2 * margin) / columns;
    std::vector<double> widths;
    widths.reserve(spans.size());
    for (const int span : spans) widths.push_back(span * column + (span - 1) * kLayoutGridGutter);
    return widths;
}

ResponsiveChoice responsiveChoice(Breakpoint breakpoint, bool hasMedium, bool hasMediumLarge) {
    std::map<Breakpoint, std::optional<ResponsiveChoice>> choices;
    if (hasMedium) choices[Breakpoint::medium] = ResponsiveChoice::medium;
    if (hasMediumLarge) choices[Breakpoint::mediumLarge] = ResponsiveChoice::mediumLarge;
    return BreakpointUtility::chooseCascading(breakpoint, ResponsiveChoice::defaultChild, choices);
}

}  // namespace brelo::ui
