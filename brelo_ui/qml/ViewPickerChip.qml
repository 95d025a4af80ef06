import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// A selectable chip of the view picker: optional leading symbol, the label and an optional
// trailing symbol, 8 of inner padding on every side.
T.AbstractButton {
    id: chip
    property bool selected: false
    property int avatarCode: 0
    property int trailingCode: 0
    // Digits of equal width (the count chip's number).
    property bool tabularDigits: false

    padding: 8
    implicitWidth: contentRow.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(32, contentRow.implicitHeight + topPadding + bottomPadding)
    font.family: tabularDigits ? Theme.monoFontFamily : Theme.fontFamily
    font.pixelSize: 14
    font.weight: Font.Medium
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 8
        color: chip.selected ? Theme.colors.secondaryContainer
             : chip.down ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.08)
             : "transparent"
        border.width: chip.selected ? 0 : 1
        border.color: Theme.colors.outlineVariant
    }
    readonly property color _foreground: selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant
    contentItem: Item {
        implicitWidth: contentRow.implicitWidth
        implicitHeight: contentRow.implicitHeight
        Row {
            id: contentRow
            anchors.centerIn: parent
            spacing: 8
            Icon {
                visible: chip.avatarCode !== 0
                code: chip.avatarCode
                size: 18
                color: Theme.colors.primary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "chipLabel"
                text: chip.text
                font: chip.font
                color: chip._foreground
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                visible: chip.trailingCode !== 0
                code: chip.trailingCode
                size: 18
                color: chip._foreground
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
