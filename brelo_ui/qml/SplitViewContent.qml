import QtQuick

// The main content taking the remaining width, a 16 gap and the side panel at its width.
// `stretch` false aligns both to the top at their own heights.
Item {
    id: root
    property Component mainContent: null
    property Component sidePanel: null
    property real sidePanelWidth: 280
    property bool stretch: true
    Loader {
        objectName: "splitMain"
        width: Math.max(0, root.width - root.sidePanelWidth - 16)
        height: root.stretch ? root.height : implicitHeight
        sourceComponent: root.mainContent
    }
    Loader {
        objectName: "splitSide"
        x: root.width - root.sidePanelWidth
        width: root.sidePanelWidth
        height: root.stretch ? root.height : implicitHeight
        sourceComponent: root.sidePanel
    }
}
