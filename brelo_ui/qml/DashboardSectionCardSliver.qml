import QtQuick
import Brelo.Ui

// A dashboard card around a long list: the header and a rule scroll with the entries, which
// are built as they come into view.
ListView {
    id: root
    property string title: ""
    property string subtitle: ""
    property Component trailing: null
    property real padding: 16

    clip: true
    leftMargin: 0
    rightMargin: 0
    bottomMargin: padding
    header: Column {
        width: root.width
        DashboardSectionHeader {
            width: parent.width
            title: root.title
            subtitle: root.subtitle
            trailing: root.trailing
        }
        CardDivider { width: parent.width }
        Item { width: 1; height: root.padding }
    }
    Rectangle {
        objectName: "sliverCard"
        parent: root
        z: -1
        width: root.width
        y: Math.max(0, -root.contentY + root.originY)
        height: Math.min(root.height, root.contentHeight - Math.max(0, root.contentY - root.originY))
        radius: 12
        color: Theme.colors.surfaceBright
    }
}
