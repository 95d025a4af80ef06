import QtQuick
import Brelo.Ui

// Two form fields side by side when the row is at least `breakpoint` wide (or has no width
// yet), stacked below it; `spacing` apart either way.
Item {
    id: row
    property Item first: null
    property Item second: null
    property real spacing: 16
    property real breakpoint: 600

    readonly property bool sideBySide: width <= 0 || width >= breakpoint
    readonly property real _half: (width - spacing) / 2

    implicitWidth: 600
    implicitHeight: sideBySide
        ? Math.max(first ? first.height : 0, second ? second.height : 0)
        : (first ? first.height : 0) + spacing + (second ? second.height : 0)

    onFirstChanged: if (first) first.parent = row
    onSecondChanged: if (second) second.parent = row

    Binding { target: row.first; property: "x"; value: 0; when: row.first !== null }
    Binding { target: row.first; property: "y"; value: 0; when: row.first !== null }
    Binding { target: row.first; property: "width"; value: row.sideBySide ? row._half : row.width; when: row.first !== null }
    Binding { target: row.second; property: "x"; value: row.sideBySide ? row._half + row.spacing : 0; when: row.second !== null }
    Binding { target: row.second; property: "y"; value: row.sideBySide || !row.first ? 0 : row.first.height + row.spacing; when: row.second !== null }
    Binding { target: row.second; property: "width"; value: row.sideBySide ? row._half : row.width; when: row.second !== null }
}
