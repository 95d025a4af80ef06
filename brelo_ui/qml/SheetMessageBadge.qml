import QtQuick
import Brelo.Ui

// A 64-wide round badge in the tone's container colour; busy adds a spinning ring.
Item {
    id: root
    property int icon: 0xE645
    property string tone: "warning"
    property bool busy: false
    readonly property var family: Theme.sheetBadgeColors(tone)

    implicitWidth: 64
    implicitHeight: 64

    Rectangle {
        anchors.centerIn: parent
        width: 64
        height: 64
        radius: 32
        color: root.family.toneContainer
        Icon {
            anchors.centerIn: parent
            code: root.icon
            size: 32
            color: root.family.onToneContainer
        }
    }
    CircularProgress {
        visible: root.busy
        anchors.fill: parent
        color: root.family.tone
        strokeWidth: 3
    }
}
