import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// A tinted card-like selector: an icon tile, a small label and the chosen value (or the
// placeholder in the outline colour). The whole card turns to the error tint with `hasError`.
Item {
    id: trigger
    property int icon: 0
    property string label: ""
    property string displayText: ""
    property string placeholder: ""
    property bool isLoading: false
    property bool hasError: false
    property var tapAction: null

    readonly property color accent: hasError ? Theme.colors.error : Theme.colors.primary
    readonly property color textColor: hasError ? Theme.colors.error : Theme.colors.onSurfaceVariant
    readonly property color fill: hasError
        ? Qt.rgba(Theme.colors.error.r, Theme.colors.error.g, Theme.colors.error.b, 0.1)
        : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.08)

    implicitWidth: 320
    implicitHeight: Math.max(56, cardRow.implicitHeight + 16)
    opacity: enabled ? 1 : 0.38
    Accessible.role: Accessible.ComboBox
    Accessible.name: label
    Accessible.description: displayText.length > 0 ? displayText : placeholder

    T.AbstractButton {
        id: surface
        anchors.fill: parent
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
        bottomPadding: 8
        onClicked: if (trigger.tapAction) trigger.tapAction()
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            objectName: "selectorFill"
            radius: 12
            color: trigger.fill
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                visible: surface.down
                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.08)
            }
        }
        contentItem: Item {
            implicitHeight: cardRow.implicitHeight
            Row {
                id: cardRow
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    objectName: "selectorTile"
                    width: 36
                    height: 36
                    radius: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: Qt.rgba(trigger.accent.r, trigger.accent.g, trigger.accent.b, 0.14)
                    Icon {
                        anchors.centerIn: parent
                        code: trigger.icon
                        size: 20
                        color: trigger.accent
                    }
                }
                Item { width: 12; height: 1 }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: cardRow.width - 36 - 12 - 8 - 22
                    spacing: 4
                    Text {
                        objectName: "selectorLabel"
                        width: parent.width
                        text: trigger.label
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.6
                        color: trigger.textColor
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "selectorValue"
                        width: parent.width
                        text: trigger.displayText.length > 0 ? trigger.displayText : trigger.placeholder
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: trigger.displayText.length > 0 ? Theme.colors.onSurface : Theme.colors.outline
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                Item { width: 8; height: 1 }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    code: 0xE5C5
                    size: 22
                    color: trigger.textColor
                }
            }
        }
    }
}
