import QtQuick
import Brelo.Ui

// Content inside every system inset with 16 above and below, and 16 on the sides unless flush.
Item {
    id: root
    property bool flush: false
    property var viewPadding: ({ left: 0, top: 0, right: 0, bottom: 0 })
    default property alias content: spacing.content
    Spacing {
        id: spacing
        x: root.viewPadding.left
        y: root.viewPadding.top
        width: Math.max(0, root.width - root.viewPadding.left - root.viewPadding.right)
        height: Math.max(0, root.height - root.viewPadding.top - root.viewPadding.bottom)
        top: 16
        bottom: 16
        left: root.flush ? 0 : 16
        right: root.flush ? 0 : 16
    }
}
