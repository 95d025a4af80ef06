import QtQuick

// A scrolling area that applies the system insets once: `builder` gets the padding plus the
// view padding and returns the content; the content sees no view padding of its own.
Item {
    id: root
    property var padding: ({ left: 0, top: 0, right: 0, bottom: 0 })
    property var viewPadding: ({ left: 0, top: 0, right: 0, bottom: 0 })
    // Called with the resolved insets; returns the component to show.
    property var builder: null
    readonly property var resolvedPadding: ({
        left: padding.left + viewPadding.left, top: padding.top + viewPadding.top,
        right: padding.right + viewPadding.right, bottom: padding.bottom + viewPadding.bottom })
    readonly property alias contentItem: loader.item
    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.builder ? root.builder(root.resolvedPadding) : null
    }
}
