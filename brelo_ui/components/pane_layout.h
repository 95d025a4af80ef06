#pragma once

// The measures of the kit's pane layouts: the pinned header band, the floating pane, the
// modal body, the rail count header, the column grid and the responsive switch.

#include "brelo_ui/utils/breakpoints.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brelo::ui {

struct EdgeInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const EdgeInsets&) const = default;
};

namespace PinnedHeaderMetrics {

// The height of the controls most header bands hold.
inline constexpr double kControlHeight = 40;

// Under an app bar 16 / 0 / 16 / 12, otherwise 16 / 12 / 16 / 12.
EdgeInsets headerPadding(bool underAppBar);
// The padding a column puts around its header: a gap replaces the vertical padding (its
// top is 0 under an app bar); flush drops the left and right padding.
EdgeInsets bandPadding(bool underAppBar, bool flush, std::optional<double> gap);
// Vertical header padding plus a 40-high control: 52 under an app bar, 64 otherwise.
double bandHeight(bool underAppBar);
// The inset that centres a 40-high control in the band: 6 or 12.
double bandControlInset(bool underAppBar);

}  // namespace PinnedHeaderMetrics

// Whether a pinned pane floats as a card: not under an app bar and the screen at least as
// wide as the medium breakpoint (a width that is not a number counts as wide).
bool pinnedPaneFloats(bool underAppBar, double screenWidth);

// A modal body is 60 % of the screen height on single-pane layouts, `wideHeight` otherwise.
double modalBodyHeight(double screenWidth, double screenHeight, double wideHeight);

// "1 session", "2 sessions"; the plural defaults to the singular followed by "s". No count,
// no text.
std::optional<std::string> railCountLabel(std::optional<int> count, std::string_view singular,
                                          std::optional<std::string_view> plural = std::nullopt);

inline constexpr double kLayoutGridGutter = 16;

// The widths of the cells of a column grid `width` wide with `margin` on both sides and a
// 16 gutter between columns; cell i is spans[i] columns wide. Throws std::invalid_argument
// for no cells or a span below 1.
std::vector<double> layoutGridCellWidths(double width, double margin, const std::vector<int>& spans);

enum class ResponsiveChoice { defaultChild, medium, mediumLarge };

// Which child a responsive switch shows at `breakpoint`, given which optional children exist.
ResponsiveChoice responsiveChoice(Breakpoint breakpoint, bool hasMedium, bool hasMediumLarge);

}  // namespace brelo::ui
