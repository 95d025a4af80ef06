import QtQuick
import Brelo.Ui
import QtQuick.Templates as T

// A full-screen red warning that keeps the user where they are: a tap anywhere (the barrier,
// the texts) or "Close" closes it, and nothing under it sees the tap. Open it with
// Sheets.showBlockingWarning(); `closed` tells the opener.
FocusScope {
    id: root
    objectName: "blockingWarningOverlay"
    property string title: "Unprocessed menu items detected."
    property string message: "Please process pending menu items before continuing."
    // Material Symbols "warning".
    property int iconCode: 0xE002
    property bool destroyOnClose: false
    readonly property bool isOpen: _open
    // Keys stay off the screens beneath.
    readonly property bool isModalPage: true

    signal closed()

    property bool _open: false

    anchors.fill: parent
    visible: _open
    z: 1000

    function open() {
        _open = true
        forceActiveFocus()
    }
    function close() {
        if (!_open) return
        _open = false
        closed()
        if (destroyOnClose) destroy()
    }

    Keys.onEscapePressed: event => { event.accepted = true; root.close() }
    Keys.onBackPressed: event => { event.accepted = true; root.close() }
    Keys.onPressed: event => { event.accepted = true }

    Rectangle {
        objectName: "blockingWarningBarrier"
        anchors.fill: parent
        color: Theme.blockingErrorScrim
        MouseArea {
            anchors.fill: parent
            onClicked: root.close()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Column {
        id: column
        objectName: "blockingWarningContent"
        anchors.centerIn: parent
        Icon {
            objectName: "blockingWarningIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            code: root.iconCode
            size: 32
            color: Theme.colors.onError
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "blockingWarningTitle"
            width: Math.min(implicitWidth, root.width - 48)
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            font.family: Theme.fontFamily
            font.pixelSize: 22
            color: Theme.colors.onError
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "blockingWarningMessage"
            width: Math.min(implicitWidth, root.width - 48)
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.message
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Medium
            color: Theme.colors.onError
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 32 }
        T.Button {
            id: closeButton
            objectName: "blockingWarningClose"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Close"
            focusPolicy: Qt.NoFocus
            leftPadding: 24
            rightPadding: 24
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: 40
            onClicked: root.close()
            contentItem: Row {
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    code: 0xE5CD
                    size: 18
                    color: Theme.colors.onError
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: closeButton.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.colors.onError
                }
            }
            background: Rectangle {
                radius: height / 2
                color: closeButton.down ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                border.width: 1
                border.color: Theme.colors.onError
            }
        }
    }
}
