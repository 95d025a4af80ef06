import QtQuick
import Brelo.Ui

// A card of a dashboard: header when titled, a rule between header and child, the child
// inside `padding`.
Rectangle {
    id: root
    default property Item child: null
    property string title: ""
    property string subtitle: ""
    property Component trailing: null
    property real padding: 16
    readonly property bool hasTitle: title !== ""

    implicitHeight: column.implicitHeight
    radius: 12
    color: Theme.colors.surfaceBright
    clip: true

    Column {
        id: column
        width: root.width
        DashboardSectionHeader {
            objectName: "sectionHeader"
            visible: root.hasTitle
            width: parent.width
            title: root.title
            subtitle: root.subtitle
            trailing: root.trailing
        }
        CardDivider {
            objectName: "sectionDivider"
            visible: root.hasTitle && root.child !== null
            width: parent.width
        }
        Item {
            id: holder
            visible: root.child !== null
            width: parent.width
            implicitHeight: root.child ? root.child.implicitHeight + 2 * root.padding : 0
            height: implicitHeight
        }
    }
    onChildChanged: if (child) {
        child.parent = holder
        child.x = Qt.binding(() => root.padding)
        child.y = Qt.binding(() => root.padding)
        child.width = Qt.binding(() => holder.width - 2 * root.padding)
    }
}
