import QtQuick
import Brelo.Ui

// A pane's fixed header band above a divider and the scrolling body. The band's padding
// changes under an app bar; PaneLayouts.bandHeightOf / bandControlInsetOf let other header
// rows line up with it.
Item {
    id: root
    property Component header: null
    property Component body: null
    property real controlHeight: 40
    // No left and right padding around the header.
    property bool flush: false
    // Replaces the vertical header padding (undefined: the standard padding).
    property var gap: undefined
    // The header is placed as it is, without padding or fixed height.
    property bool rawHeader: false

    readonly property Item _scope: PaneLayouts.nearestPinnedPaneScope(root.parent)
    readonly property bool underAppBar: {
        const flag = _scope ? _scope.underAppBar : undefined
        return typeof flag === "boolean" ? flag : PaneLayouts.frameHasAppBar(root.parent)
    }
    readonly property var headerPadding: PaneLayouts.bandPadding(underAppBar, flush, gap)
    readonly property alias headerItem: headerLoader.item
    readonly property alias bodyItem: bodyLoader.item

    Item {
        id: band
        objectName: "pinnedHeaderBand"
        width: root.width
        height: root.header === null ? 0
              : root.rawHeader ? headerLoader.implicitHeight
              : root.headerPadding.top + root.controlHeight + root.headerPadding.bottom
        Loader {
            id: headerLoader
            objectName: "pinnedHeaderSlot"
            x: root.rawHeader ? 0 : root.headerPadding.left
            y: root.rawHeader ? 0 : root.headerPadding.top
            width: root.rawHeader ? band.width : band.width - root.headerPadding.left - root.headerPadding.right
            height: root.rawHeader ? implicitHeight : root.controlHeight
            sourceComponent: root.header
        }
    }
    CardDivider {
        id: divider
        objectName: "pinnedHeaderDivider"
        y: band.height
        width: root.width
    }
    Loader {
        id: bodyLoader
        objectName: "pinnedHeaderBody"
        y: divider.y + divider.height
        width: root.width
        height: Math.max(0, root.height - y)
        sourceComponent: root.body
    }
}
