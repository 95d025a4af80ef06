import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// The drop-down menu of the view picker: entries {text, icon, checked} under its anchor.
T.Popup {
    id: menu
    property var entries: []
    signal entryChosen(int index)

    y: parent ? parent.height + 4 : 0
    padding: 0
    topPadding: 8
    bottomPadding: 8
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    implicitWidth: Math.max(200, entryColumn.implicitWidth)
    implicitHeight: entryColumn.implicitHeight + topPadding + bottomPadding

    background: Rectangle {
        radius: 12
        color: Theme.colors.surfaceContainer
        border.width: 1
        border.color: Theme.colors.outlineVariant
    }
    contentItem: Column {
        id: entryColumn
        Repeater {
            model: menu.entries
            T.ItemDelegate {
                id: entry
                objectName: "viewMenuEntry"
                required property var modelData
                required property int index
                width: menu.width
                implicitWidth: entryRow.implicitWidth + 24
                implicitHeight: 48
                Accessible.name: modelData.text
                onClicked: {
                    menu.close()
                    menu.entryChosen(index)
                }
                background: Rectangle {
                    color: entry.down || entry.hovered
                           ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.08)
                           : "transparent"
                }
                contentItem: Item {
                    Row {
                        id: entryRow
                        x: 12
                        spacing: 12
                        anchors.verticalCenter: parent.verticalCenter
                        Icon {
                            visible: entry.modelData.icon !== 0
                            code: entry.modelData.icon
                            size: 20
                            color: Theme.colors.onSurfaceVariant
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: entry.modelData.text
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            color: Theme.colors.onSurface
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Icon {
                            objectName: "entrySelectionMark"
                            visible: entry.modelData.checked
                            code: 0xE668
                            size: 20
                            color: Theme.colors.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}
