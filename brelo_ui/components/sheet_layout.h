#pragma once

// Where a paged sheet sits on a screen: a bottom sheet below the medium breakpoint, a
// centred dialog of fixed width otherwise.

namespace brelo::ui {

struct SheetLayout {
    bool bottomSheet = false;
    double width = 0;      // exact width
    double maxHeight = 0;  // the sheet is as tall as its content, up to this
    int enterMs = 0;
    int exitMs = 0;
    double cornerRadius = 16;
};

inline constexpr double kSheetDefaultMaxWidth = 720;

SheetLayout sheetLayoutFor(double screenWidth, double screenHeight, double maxWidth = kSheetDefaultMaxWidth);

}  // namespace brelo::ui
