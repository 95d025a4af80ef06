import QtQuick
import Brelo.Ui

// Badge, bold title, optional italic message and optional extra content, centred.
Item {
    id: root
    property string title: ""
    property string message: ""
    property int icon: 0xE645
    // warning, error, success or info.
    property string tone: "warning"
    property Component badge: null
    property Component child: null

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 16

    Column {
        id: column
        y: 16
        width: Math.min(root.width, 420)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Loader {
            objectName: "messageBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: root.badge ? root.badge : defaultBadge
        }
        Component {
            id: defaultBadge
            SheetMessageBadge { icon: root.icon; tone: root.tone }
        }
        Text {
            objectName: "messageTitle"
            width: parent.width
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        Text {
            objectName: "messageText"
            visible: root.message !== ""
            width: parent.width
            text: root.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.italic: true
            font.weight: Font.Light
            color: Theme.colors.onSurface
        }
        Loader {
            active: root.child !== null
            visible: active
            width: parent.width
            sourceComponent: root.child
        }
    }
}
