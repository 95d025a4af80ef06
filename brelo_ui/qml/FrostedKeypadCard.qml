import QtQuick
import Brelo.Ui

// The floating card around a popup keypad: a translucent frosted box (the kit draws no blur)
// with a soft drop shadow, rounded 20, padded 12, at most as wide as the screen's
// breakpoint allows (280, 360 from medium, 400 from medium large).
Item {
    id: root
    objectName: "frostedKeypadCard"
    // The width of the screen the card floats on.
    property real screenWidth: Window.window ? Window.window.width : 0
    readonly property real maxWidth: OnScreenKeyboardMetrics.frostedCardMaxWidth(screenWidth)
    default property alias keypad: slot.data

    implicitWidth: Math.min(maxWidth, slot.childrenRect.width + 24)
    implicitHeight: slot.childrenRect.height + 24
    width: implicitWidth
    height: implicitHeight

    // Shadow: the scheme's shadow colour at 40 of 255 in all, dropped 8 and spread over 24
    // in rings that fade outwards.
    Item {
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: -8
        Repeater {
            model: 6
            Rectangle {
                readonly property real spread: (index + 1) * 2
                x: -spread
                y: -spread
                width: parent.width + 2 * spread
                height: parent.height + 2 * spread
                radius: 20 + spread
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b,
                                      (40 / 255) * (6 - index) / 21)
            }
        }
    }
    Rectangle {
        objectName: "frostedKeypadBox"
        anchors.fill: parent
        radius: 20
        color: Theme.frostedSurface
        border.width: 1
        border.color: Theme.colors.outlineVariant
        clip: true
        Item {
            id: slot
            x: 12
            y: 12
            width: parent.width - 24
            height: parent.height - 24
        }
    }
}
