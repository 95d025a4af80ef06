import QtQuick
import Brelo.Ui
import Brelo.App

// Two panes side by side with a draggable divider: the left pane's share starts at the
// configured "initial_fraction" (0.7 by default, kept within 0.2 and 0.85); with
// "is_enabled" false there is neither gap nor handle. On a device whose width recommends one
// pane only the left pane shows. Each pane is a builder (a Component, which wins) or a fixed
// child; builders read `leftBreakpoint` and `rightBreakpoint`, the breakpoints of the panes'
// own widths.
Item {
    id: root
    objectName: "resizableTwoPane"
    property Component leftBuilder: null
    property Component rightBuilder: null
    property Item leftChild: null
    property Item rightChild: null
    // The window's width; it decides between one pane and two.
    property real deviceWidth: Window.window ? Window.window.width : width
    readonly property alias model: model
    readonly property string leftBreakpoint: model.leftBreakpoint
    readonly property string rightBreakpoint: model.rightBreakpoint

    // A fixed child is shown only when its side has no builder.
    function _place() {
        if (leftChild) { leftChild.parent = leftHolder; leftChild.visible = leftBuilder === null }
        if (rightChild) { rightChild.parent = rightHolder; rightChild.visible = rightBuilder === null }
    }
    onLeftChildChanged: _place()
    onRightChildChanged: _place()
    Component.onCompleted: _place()

    ResizableTwoPaneModel {
        id: model
        availableWidth: root.width
        deviceWidth: root.deviceWidth
    }

    Item {
        id: leftPane
        objectName: "twoPaneLeft"
        visible: !model.empty
        width: model.leftWidth
        height: root.height
        clip: true
        Loader {
            anchors.fill: parent
            active: root.leftBuilder !== null
            sourceComponent: root.leftBuilder
        }
        Item { id: leftHolder; anchors.fill: parent }
    }
    Item {
        id: rightPane
        objectName: "twoPaneRight"
        visible: !model.empty && model.bothPanes
        x: model.rightX
        width: model.rightWidth
        height: root.height
        clip: true
        Loader {
            anchors.fill: parent
            active: rightPane.visible && root.rightBuilder !== null
            sourceComponent: root.rightBuilder
        }
        Item { id: rightHolder; anchors.fill: parent }
    }
    DragHandle {
        objectName: "twoPaneHandle"
        visible: !model.empty && model.bothPanes && model.resizable
        x: model.handleX
        width: 32
        hitWidth: 32
        height: root.height
        onDragUpdate: dx => model.dragUpdate(dx)
    }
}
