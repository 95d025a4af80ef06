#include "brelo_ui/components/on_screen_keyboard_metrics.h"

#include "brelo_ui/utils/breakpoints.h"

#include <algorithm>
#include <map>
#include <optional>

namespace brelo::ui {

namespace {

double keyboardValueByWidth(double screenWidth, double fallback, const std::map<Breakpoint, std::optional<double>>& values) {
    return BreakpointUtility::chooseCascading(BreakpointUtility::matchWidth(screenWidth), fallback, values);
}

double keyboardLimitedToScreen(double height, double screenHeight) {
    return std::min(height, OnScreenKeyboardMetrics::kMaxHeightShare * screenHeight);
}

}  // namespace

double OnScreenKeyboardMetrics::drawerBottomPadding(double bottomInset) {
    return std::max(bottomInset, kMinDrawerBottomPadding);
}

double OnScreenKeyboardMetrics::alphanumericKeyboardHeight(double screenWidth, double screenHeight) {
    const double h = keyboardValueByWidth(screenWidth, 320, {{Breakpoint::small, 220}, {Breakpoint::medium, 320}});
    return keyboardLimitedToScreen(h, screenHeight);
}

double OnScreenKeyboardMetrics::numericKeyboardHeight(double screenWidth, double screenHeight) {
    const double h = keyboardValueByWidth(screenWidth, 250,
                                   {{Breakpoint::small, 250}, {Breakpoint::medium, 320}, {Breakpoint::mediumLarge, 360}});
    return keyboardLimitedToScreen(h, screenHeight);
}

double OnScreenKeyboardMetrics::alphanumericDrawerHeight(double screenWidth, double screenHeight, double bottomInset) {
    return alphanumericKeyboardHeight(screenWidth, screenHeight) + kDrawerGap + drawerBottomPadding(bottomInset);
}

double OnScreenKeyboardMetrics::numericDrawerHeight(double screenWidth, double screenHeight, double bottomInset) {
    return numericKeyboardHeight(screenWidth, screenHeight) + kDrawerGap + drawerBottomPadding(bottomInset);
}

double OnScreenKeyboardMetrics::frostedCardMaxWidth(double screenWidth) {
    return keyboardValueByWidth(screenWidth, 280,
                         {{Breakpoint::small, 280}, {Breakpoint::medium, 360}, {Breakpoint::mediumLarge, 400}});
}

}  // namespace brelo::ui
