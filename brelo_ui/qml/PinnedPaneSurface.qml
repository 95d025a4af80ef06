import QtQuick
import Brelo.Ui

// Draws a pane as a floating card with 16 around it (wide screens without an app bar) or
// flush in the safe area, and tells the columns inside through a PinnedPaneScope.
Item {
    id: root
    property Component child: null
    // Overrides whether the pane is under an app bar (undefined: ask the screen frame).
    property var underAppBarOverride: undefined
    // The width the layout choice follows; the window's by default.
    property real screenWidth: Window.width > 0 ? Window.width : width
    property var viewPadding: ({ left: 0, top: 0, right: 0, bottom: 0 })

    readonly property bool underAppBar: typeof underAppBarOverride === "boolean" ? underAppBarOverride
                                        : PaneLayouts.frameHasAppBar(root.parent)
    readonly property bool floating: PaneLayouts.paneFloats(underAppBar, screenWidth)
    readonly property alias childItem: loader.item

    DetailPaneSurface {
        id: card
        objectName: "pinnedPaneCard"
        visible: root.floating
        // SafeContent: the system insets, then 16 on every side.
        x: root.viewPadding.left + 16
        y: root.viewPadding.top + 16
        width: root.width - root.viewPadding.left - root.viewPadding.right - 32
        height: root.height - root.viewPadding.top - root.viewPadding.bottom - 32
    }
    PinnedPaneScope {
        id: scope
        objectName: "pinnedPaneScope"
        underAppBar: root.underAppBar
        // Flush: the top, left and right insets, not the bottom one.
        x: root.floating ? card.x : root.viewPadding.left
        y: root.floating ? card.y : root.viewPadding.top
        width: root.floating ? card.width : root.width - root.viewPadding.left - root.viewPadding.right
        height: root.floating ? card.height : root.height - root.viewPadding.top
        clip: root.floating
        Loader {
            id: loader
            anchors.fill: parent
            sourceComponent: root.child
        }
    }
}
