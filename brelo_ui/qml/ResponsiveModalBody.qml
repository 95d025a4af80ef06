import QtQuick
import Brelo.Ui

// The body of a modal: 60 % of the screen height on single-pane layouts, `wideHeight`
// otherwise, with 16 padding around its content.
Item {
    id: root
    property real wideHeight: 400
    property real screenWidth: Window.width > 0 ? Window.width : width
    property real screenHeight: Window.height
    default property alias content: inner.data

    implicitHeight: PaneLayouts.modalBodyHeight(screenWidth, screenHeight, wideHeight)
    height: implicitHeight

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: 16
    }
}
