import QtQuick

// The six categories of the picker, one tile each, with their icons.
Column {
    id: sidebar
    property int selected: 5
    property var labels: []
    signal categorySelected(int category)
    spacing: 2
    readonly property var icons: [0xE8DF, 0xE8B3, 0xE916, 0xEBCC, 0xEFE7, 0xE742]

    Repeater {
        model: sidebar.labels
        delegate: DateRangeOptionTile {
            required property string modelData
            required property int index
            objectName: "categoryTile" + index
            width: sidebar.width
            label: modelData
            icon: sidebar.icons[index]
            selected: index === sidebar.selected
            onTapped: sidebar.categorySelected(index)
        }
    }
}
