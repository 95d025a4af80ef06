#pragma once

// Width classes of the till's layouts and the cascading choice of a value per class.

#include <map>
#include <optional>
#include <string>

namespace brelo::ui {

enum class Breakpoint { standard, small, medium, mediumLarge, large, extraLarge };

struct BreakpointRange {
    double fromWidth;              // inclusive
    std::optional<double> toWidth; // exclusive; none is unbounded
    int recommendedPanes;
};

BreakpointRange rangeOf(Breakpoint breakpoint);
// "Breakpoint.mediumLarge".
std::string toString(Breakpoint breakpoint);

namespace BreakpointUtility {

// The class whose range holds the width; `standard` for a negative, infinite or NaN width.
Breakpoint matchWidth(double width);

// The value for `breakpoint`: `standard` reads only its own entry; the others take the
// nearest entry at or below them (an entry without a value counts, and yields the
// fallback), and the fallback below the smallest entry.
template <typename T>
T chooseCascading(Breakpoint breakpoint, const T& fallback, const std::map<Breakpoint, std::optional<T>>& values) {
    if (breakpoint == Breakpoint::standard) {
        const auto it = values.find(Breakpoint::standard);
        return it != values.end() && it->second ? *it->second : fallback;
    }
    std::optional<T> remembered;
    for (int i = static_cast<int>(Breakpoint::small); i <= static_cast<int>(breakpoint); ++i) {
        const auto it = values.find(static_cast<Breakpoint>(i));
        if (it != values.end()) remembered = it->second;
    }
    return remembered ? *remembered : fallback;
}

template <typename T>
T caseContainer(double width, const T& small, const T& medium, const T& mediumLarge, const T& large,
                const T& extraLarge, const T& fallback) {
    const std::map<Breakpoint, std::optional<T>> values{{Breakpoint::small, small},
                                                        {Breakpoint::medium, medium},
                                                        {Breakpoint::mediumLarge, mediumLarge},
                                                        {Breakpoint::large, large},
                                                        {Breakpoint::extraLarge, extraLarge}};
    return chooseCascading(matchWidth(width), fallback, values);
}

template <typename T>
T caseRecommendedPanes(double windowWidth, const T& onePane, const T& twoPanes) {
    return rangeOf(matchWidth(windowWidth)).recommendedPanes == 2 ? twoPanes : onePane;
}

inline bool isSinglePane(double windowWidth) { return caseRecommendedPanes(windowWidth, true, false); }
inline bool isSmall(double windowWidth) { return matchWidth(windowWidth) == Breakpoint::small; }

}  // namespace BreakpointUtility

}  // namespace brelo::ui
