import QtQuick

// The options of one category (period to date, quarters) under a back arrow; the option whose
// label equals `selectedLabel` is highlighted.
Column {
    id: sublist
    property string title: ""
    property var labels: []
    property string selectedLabel: ""
    signal back()
    signal optionSelected(int index)
    spacing: 2

    DateRangeSublistHeader {
        width: sublist.width
        title: sublist.title
        onBack: sublist.back()
    }
    Repeater {
        model: sublist.labels
        delegate: DateRangeOptionTile {
            required property string modelData
            required property int index
            objectName: "optionTile" + index
            width: sublist.width
            label: modelData
            selected: modelData === sublist.selectedLabel
            onTapped: sublist.optionSelected(index)
        }
    }
}
