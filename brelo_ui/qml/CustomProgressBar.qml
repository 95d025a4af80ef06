import QtQuick
import Brelo.Ui

// A success part in front of a warning part on a track, each limited to the track.
Item {
    id: root
    property real successFraction: 0
    property real warningFraction: 0
    property real barWidth: 200
    implicitWidth: barWidth
    implicitHeight: 8

    Rectangle {
        objectName: "track"
        anchors.centerIn: parent
        width: root.barWidth
        height: 8
        radius: 8
        color: Theme.colors.surfaceContainerHighest
        Rectangle {
            objectName: "warningPart"
            width: Math.max(0, Math.min(root.barWidth, root.barWidth * (root.successFraction + root.warningFraction)))
            height: 8
            radius: 8
            color: Theme.family("warning").tone
        }
        Rectangle {
            objectName: "successPart"
            width: Math.max(0, Math.min(root.barWidth, root.barWidth * root.successFraction))
            height: 8
            radius: 8
            color: Theme.family("success").tone
        }
    }
}
