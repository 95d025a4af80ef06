import QtQuick

// Pads its content by the display's view padding (zero on the till's fixed screens unless
// the host sets it).
Item {
    id: root
    property var viewPadding: ({ left: 0, top: 0, right: 0, bottom: 0 })
    default property alias content: inner.data
    // The given insets plus the view padding, side by side.
    function resolve(insets) {
        return { left: insets.left + viewPadding.left, top: insets.top + viewPadding.top,
                 right: insets.right + viewPadding.right, bottom: insets.bottom + viewPadding.bottom }
    }
    Item {
        id: inner
        x: root.viewPadding.left
        y: root.viewPadding.top
        width: Math.max(0, root.width - root.viewPadding.left - root.viewPadding.right)
        height: Math.max(0, root.height - root.viewPadding.top - root.viewPadding.bottom)
    }
}
