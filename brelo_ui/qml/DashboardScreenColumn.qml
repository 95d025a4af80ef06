import QtQuick
import Brelo.Ui

// The page column of a dashboard screen: its child centred, at most 1600 wide.
Item {
    id: root
    default property Item child: null
    implicitHeight: child ? child.implicitHeight : 0
    onChildChanged: if (child) {
        child.parent = root
        child.width = Qt.binding(() => Math.min(1600, root.width))
        child.x = Qt.binding(() => (root.width - child.width) / 2)
    }
}
