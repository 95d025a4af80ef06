import QtQuick
import Brelo.Ui

// A detail page's frame: app bar on top, the bottom bar (when it takes room) at the bottom,
// the body between. The top inset is never applied; the bottom one only without a bottom
// bar. Not flush keeps at least 16 on the sides and, without a bottom bar, 16 at the bottom.
Rectangle {
    id: root
    readonly property bool isScreenFrame: true
    property Item header: null
    property Item bottomBar: null
    property bool flush: true
    property Component body: null
    property var viewPadding: ({ left: 0, top: 0, right: 0, bottom: 0 })
    readonly property alias bodyItem: bodyLoader.item
    readonly property bool _hasBottomBar: bottomBar !== null && bottomBar.height > 0

    color: Theme.colors.surface
    onHeaderChanged: if (header) { header.parent = root; header.width = Qt.binding(() => root.width) }
    onBottomBarChanged: if (bottomBar) { bottomBar.parent = root; bottomBar.width = Qt.binding(() => root.width);
                                         bottomBar.y = Qt.binding(() => root.height - bottomBar.height) }
    Loader {
        id: bodyLoader
        objectName: "routeBody"
        readonly property real side: root.flush ? 0 : 16
        readonly property real bottomInset: root._hasBottomBar ? 0 : root.viewPadding.bottom
        x: Math.max(root.viewPadding.left, side)
        y: root.header ? root.header.height : 0
        width: root.width - x - Math.max(root.viewPadding.right, side)
        height: Math.max(0, (root._hasBottomBar ? root.bottomBar.y : root.height)
                            - y - (root.flush || root._hasBottomBar ? bottomInset : Math.max(bottomInset, 16)))
        sourceComponent: root.body
    }
}
