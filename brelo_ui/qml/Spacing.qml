import QtQuick

// Pads its content by the four given values; the content fills what is left.
Item {
    id: root
    property real top: 0
    property real bottom: 0
    property real left: 0
    property real right: 0
    default property alias content: inner.data
    implicitWidth: inner.childrenRect.width + left + right
    implicitHeight: inner.childrenRect.height + top + bottom
    Item {
        id: inner
        x: root.left
        y: root.top
        width: Math.max(0, root.width - root.left - root.right)
        height: Math.max(0, root.height - root.top - root.bottom)
    }
}
