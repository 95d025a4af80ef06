import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// The unit of the last-N preset: the current unit in a rounded field that lists the five
// units when tapped.
Item {
    id: dropdown
    property int unit: 0
    property var labels: ["Days", "Weeks", "Months", "Quarters", "Years"]
    signal unitChosen(int unit)
    implicitWidth: 140
    implicitHeight: 40

    Rectangle {
        objectName: "unitField"
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.outline
        Text {
            objectName: "unitText"
            x: 12
            width: parent.width - 44
            anchors.verticalCenter: parent.verticalCenter
            text: dropdown.labels[dropdown.unit] || ""
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 14 * Theme.textScale
            color: Theme.colors.onSurface
        }
        Icon {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            code: 0xE5C5
            size: 20
            color: Theme.colors.onSurfaceVariant
        }
        TapHandler { onTapped: menu.open() }
    }
    T.Popup {
        id: menu
        objectName: "unitMenu"
        y: dropdown.height + 4
        width: dropdown.width
        padding: 4
        background: Rectangle {
            radius: 8
            color: Theme.colors.surfaceContainerHigh
            border.width: 1
            border.color: Theme.colors.outlineVariant
        }
        contentItem: Column {
            Repeater {
                model: dropdown.labels
                delegate: DateRangeOptionTile {
                    required property string modelData
                    required property int index
                    objectName: "unitOption" + index
                    width: menu.width - 8
                    label: modelData
                    selected: index === dropdown.unit
                    onTapped: {
                        menu.close()
                        dropdown.unitChosen(index)
                    }
                }
            }
        }
    }
}
