import QtQuick
import Brelo.Ui

// The bar under a detail page: a leading summary and the actions; no room without actions.
Rectangle {
    id: root
    property Component actions: null
    property Component leadingSummary: null
    property var viewPadding: ({ left: 0, top: 0, right: 0, bottom: 0 })

    visible: actions !== null
    implicitHeight: visible ? Math.max(summaryLoader.implicitHeight, actionsLoader.implicitHeight) + 24 + 1 + viewPadding.bottom : 0
    height: implicitHeight
    color: Theme.colors.surfaceBright
    Rectangle { width: parent.width; height: 1; color: Theme.colors.outlineVariant }
    Loader {
        id: actionsLoader
        anchors.right: parent.right
        anchors.rightMargin: 16 + root.viewPadding.right
        y: 13 + (root.height - root.viewPadding.bottom - 25 - height) / 2
        sourceComponent: root.actions
    }
    Loader {
        id: summaryLoader
        x: 16 + root.viewPadding.left
        y: 13 + (root.height - root.viewPadding.bottom - 25 - height) / 2
        width: Math.max(0, actionsLoader.x - 12 - x)
        sourceComponent: root.leadingSummary
    }
}
