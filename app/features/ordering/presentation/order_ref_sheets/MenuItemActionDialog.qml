import QtQuick
import Brelo.Ui

// Two square tiles side by side: take-away or assign a table. `chosen` gives "takeaway" or
// "assignTable".
Item {
    id: root
    objectName: "menuItemActionDialog"
    signal chosen(string choice)

    readonly property real tileSize: Math.max(0, (width - 12) / 2)
    implicitHeight: tiles.implicitHeight

    Flow {
        id: tiles
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.tileSize * 2 + spacing
        spacing: 12

        Repeater {
            model: [
                { choice: "takeaway", label: "Take-away", icon: 0xF1CC },
                { choice: "assignTable", label: "Assign table", icon: 0xEAC6 }
            ]
            UiButton {
                objectName: modelData.choice + "Tile"
                width: root.tileSize
                height: root.tileSize
                variant: "tonal"
                text: modelData.label
                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        width: parent.width
                        spacing: 8
                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            code: modelData.icon
                            size: 28
                            color: Theme.colors.onSecondaryContainer
                        }
                        Text {
                            width: parent.width
                            text: modelData.label
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: Theme.colors.onSecondaryContainer
                        }
                    }
                }
                onClicked: root.chosen(modelData.choice)
            }
        }
    }
}
