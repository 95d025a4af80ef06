import QtQuick
import Brelo.Ui

// The 1-wide rule on one edge of a sheet's top band or action bar, shown while `shown`.
Rectangle {
    property bool shown: false
    property bool onTop: true
    height: 1
    anchors.left: parent.left
    anchors.right: parent.right
    color: shown ? Theme.sheetDivider : "transparent"
    Behavior on color { ColorAnimation { duration: Theme.motionDuration(140) } }
}
