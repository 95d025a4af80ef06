import QtQuick

// A list with its floating button laid over it, at the right edge and 8 above the bottom.
Item {
    id: root
    property Component content: null
    property Component floatingButton: null
    Loader { anchors.fill: parent; sourceComponent: root.content }
    Loader {
        objectName: "railFab"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        sourceComponent: root.floatingButton
    }
}
