#include "brelo_ui/utils/breakpoints.h"

#include <array>
#include <cmath>
#include <limits>

namespace brelo::ui {

BreakpointRange rangeOf(Breakpoint b) {
    switch (b) {
    case Breakpoint::standard: return {-1, std::nullopt, 1};
    case Breakpoint::small: return {0, 600, 1};
    case Breakpoint::medium: return {600, 840, 1};
    case Breakpoint::mediumLarge: return {840, 1200, 2};
    case Breakpoint::large: return {1200, 1600, 2};
    case Breakpoint::extraLarge: return {1600, std::nullopt, 2};
    }
    return {-1, std::nullopt, 1};
}

std::string toString(Breakpoint b) {
    static constexpr std::array<const char*, 6> names{"standard", "small", "medium",
                                                      "mediumLarge", "large", "extraLarge"};
    return std::string("Breakpoint.") + names[static_cast<std::size_t>(b)];
}

namespace BreakpointUtility {

Breakpoint matchWidth(double width) {
    for (int i = static_cast<int>(Breakpoint::extraLarge); i >= static_cast<int>(Breakpoint::small); --i) {
        const auto b = static_cast<Breakpoint>(i);
        const BreakpointRange r = rangeOf(b);
        const double to = r.toWidth.value_or(std::numeric_limits<double>::infinity());
        // Comparisons with NaN are false, so a NaN width matches nothing.
        if (r.fromWidth <= width && to > width) return b;
    }
    return Breakpoint::standard;
}

}  // namespace BreakpointUtility

}  // namespace brelo::ui
