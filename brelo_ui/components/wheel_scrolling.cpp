#include "brelo_ui/components/wheel_scrolling.h"

#include <algorithm>

namespace brelo::ui {

namespace WheelScrollRules {

double scrollDelta(double angleDelta, double pixelDelta) {
    // Qt's deltas are positive when the wheel turns away from the user (towards the start).
    if (pixelDelta != 0) return -pixelDelta;
    return -angleDelta / 120.0 * kPixelsPerNotch;
}

std::optional<double> target(double offset, double horizontalDelta, double verticalDelta, double minExtent,
                             double maxExtent) {
    if (horizontalDelta != 0) return std::nullopt;
    const double next = std::clamp(offset + verticalDelta, minExtent, std::max(minExtent, maxExtent));
    if (next == offset) return std::nullopt;
    return next;
}

}  // namespace WheelScrollRules

QVariant WheelScrolling::wheelTarget(double offset, double minExtent, double maxExtent, double angleX, double angleY,
                                     double pixelX, double pixelY) const {
    const double dx = WheelScrollRules::scrollDelta(angleX, pixelX);
    const double dy = WheelScrollRules::scrollDelta(angleY, pixelY);
    const auto next = WheelScrollRules::target(offset, dx, dy, minExtent, maxExtent);
    return next ? QVariant(*next) : QVariant();
}

bool PosScrollBehavior::allowsDrag(QInputDevice::DeviceType device) {
    switch (device) {
        case QInputDevice::DeviceType::Mouse:
        case QInputDevice::DeviceType::TouchScreen:
        case QInputDevice::DeviceType::TouchPad:
        case QInputDevice::DeviceType::Stylus:
        case QInputDevice::DeviceType::Unknown:
            return true;
        default:
            return false;
    }
}

}  // namespace brelo::ui
