#include "brelo_ui/components/sheet_layout.h"

#include "brelo_ui/utils/breakpoints.h"

#include <algorithm>

namespace brelo::ui {

SheetLayout sheetLayoutFor(double w, double h, double maxWidth) {
    SheetLayout l;
    if (w < rangeOf(Breakpoint::medium).fromWidth) {  // false for NaN: the dialog then
        l.bottomSheet = true;
        l.width = w;
        l.maxHeight = 0.9 * h;
        l.enterMs = 350;
        l.exitMs = 250;
        return l;
    }
    l.width = w > maxWidth + 48 ? maxWidth : std::max(0.0, w - 48);
    l.maxHeight = h >= 408 ? std::max(0.8 * h, 360.0) : std::max(0.0, 0.8 * h);
    l.enterMs = 300;
    l.exitMs = 250;
    return l;
}

}  // namespace brelo::ui
