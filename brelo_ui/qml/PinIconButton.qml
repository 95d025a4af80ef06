import QtQuick
import Brelo.Ui
import QtQuick.Templates as T

// One round icon key of the PIN pad (backspace, submit): 80 across, lifted by 1; primary
// colours when `highlighted`. While `isLoading` it is disabled and shows a progress ring.
T.Button {
    id: control
    objectName: "pinIconButton"
    property int iconCode: 0
    property bool isLoading: false
    // Mirrors the glyph in right-to-left layouts (the backspace arrow).
    property bool mirrorInRightToLeft: false
    readonly property color foreground: highlighted ? Theme.colors.onPrimary : Theme.colors.onSurface
    readonly property color fill: highlighted ? Theme.colors.primary : Theme.colors.surfaceContainerHighest
    implicitWidth: 80
    implicitHeight: 80
    padding: 0
    focusPolicy: Qt.NoFocus
    enabled: !isLoading

    contentItem: Item {
        Icon {
            objectName: "pinIconGlyph"
            anchors.centerIn: parent
            visible: !control.isLoading
            code: control.iconCode
            size: 24
            color: control.foreground
            transform: Scale {
                origin.x: 12
                xScale: control.mirrorInRightToLeft && control.mirrored ? -1 : 1
            }
        }
        CircularProgress {
            objectName: "pinIconProgress"
            anchors.centerIn: parent
            visible: control.isLoading
            width: 24
            height: 24
            strokeWidth: 2
            color: control.highlighted ? Theme.colors.onPrimary : Theme.colors.primary
        }
    }
    background: Item {
        Rectangle {
            width: parent.width; height: parent.height; y: 1
            radius: width / 2
            color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, 0.18)
        }
        Rectangle {
            objectName: "pinIconFill"
            anchors.fill: parent
            radius: width / 2
            color: control.down ? Qt.darker(control.fill, 1.08) : control.fill
        }
    }
}
