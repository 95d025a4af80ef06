import QtQuick
import Brelo.Ui

// A 1-high rule in the card outline colour, indented at the start.
Item {
    property real indent: 0
    implicitHeight: 1
    height: 1
    Rectangle {
        x: parent.indent
        width: parent.width - parent.indent
        height: 1
        color: Theme.cardOutline
    }
}
