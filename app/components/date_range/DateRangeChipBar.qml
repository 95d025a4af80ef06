import QtQuick
import Brelo.Ui

// One row of choice chips, 8 apart, scrolled sideways (also by an ordinary mouse wheel) when
// it is wider than its room.
HorizontalWheelScroll {
    id: bar
    property var labels: []
    property int selectedIndex: -1
    signal chipSelected(int index)
    implicitHeight: 36
    height: 36

    Flickable {
        id: strip
        width: bar.width
        height: 36
        contentWidth: chips.implicitWidth
        contentHeight: 36
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chips
            spacing: 8
            Repeater {
                model: bar.labels
                delegate: ViewPickerChip {
                    required property string modelData
                    required property int index
                    objectName: "chip_" + modelData
                    text: modelData
                    selected: index === bar.selectedIndex
                    onClicked: bar.chipSelected(index)
                }
            }
        }
    }
}
