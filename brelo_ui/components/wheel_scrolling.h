#pragma once

// Scrolling rules of the kit: a vertical mouse wheel moving a horizontal strip, and the
// pointer kinds that may drag any scrollable of the application.

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QInputDevice>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brelo::ui {

namespace WheelScrollRules {

// Pixels one wheel notch (120 eighths of a degree) scrolls.
inline constexpr double kPixelsPerNotch = 100;

// The scroll distance of a wheel event, positive towards the end: the pixel delta when the
// device reports one, else the angle delta in notches.
double scrollDelta(double angleDelta, double pixelDelta);
// Where a wheel step moves a strip now at `offset` within [minExtent, maxExtent]; none when
// the step has a horizontal part (left to the strip itself) or would not move it.
std::optional<double> target(double offset, double horizontalDelta, double verticalDelta, double minExtent,
                             double maxExtent);

}  // namespace WheelScrollRules

class WheelScrolling : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit WheelScrolling(QObject* parent = nullptr) : QObject(parent) {}

    // The new offset, or undefined when the strip stays or the event is the strip's own.
    // The deltas are a QML WheelEvent's (angle and pixel deltas, both axes).
    Q_INVOKABLE QVariant wheelTarget(double offset, double minExtent, double maxExtent, double angleX, double angleY,
                                     double pixelX, double pixelY) const;
};

// The application's scroll behaviour: every scrollable may be dragged with touch, a stylus
// (either end), a trackpad, an unknown device and the mouse. Qt Quick's flickables take
// drags from all of them, so screens keep them interactive and this answers which kinds.
class PosScrollBehavior : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PosScrollBehavior(QObject* parent = nullptr) : QObject(parent) {}

    static bool allowsDrag(QInputDevice::DeviceType device);
    // `device`: a QInputDevice::DeviceType value (PointerDevice.Mouse, … in QML).
    Q_INVOKABLE bool canDrag(int device) const { return allowsDrag(static_cast<QInputDevice::DeviceType>(device)); }
};

}  // namespace brelo::ui
