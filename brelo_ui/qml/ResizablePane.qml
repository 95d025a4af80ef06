import QtQuick
import Brelo.Ui

// A two-pane row whose divider staff drag. The first pane's share stays in [0.15, 0.4];
// `committed` reports it once per drag, at its end.
Item {
    id: root
    property Component firstPane: null
    property Component secondPane: null
    property real initialFraction: 0.25
    property real handleThickness: 4
    readonly property alias fraction: model.fraction
    readonly property alias model: model
    signal committed(real fraction)

    ResizablePaneModel {
        id: model
        initialFraction: root.initialFraction
        availableWidth: root.width
        onCommitted: fraction => root.committed(fraction)
    }

    // The handle with its 8 padding takes 4 + 16; the panes share the rest by flex.
    readonly property real _handleBox: handle.hitWidth + 16
    readonly property real _flexWidth: Math.max(0, width - _handleBox)

    Loader {
        id: first
        objectName: "resizableFirst"
        visible: model.shown
        width: root._flexWidth * model.firstFlex / (model.firstFlex + model.secondFlex)
        height: root.height
        sourceComponent: root.firstPane
    }
    DragHandle {
        id: handle
        objectName: "resizableHandle"
        visible: model.shown
        x: first.width + 8
        y: 8
        height: Math.max(0, root.height - 16)
        thickness: root.handleThickness
        hitWidth: 4
        width: hitWidth
        onDragUpdate: dx => model.dragUpdate(dx)
        onDragEnd: model.dragEnd()
    }
    Loader {
        id: second
        objectName: "resizableSecond"
        visible: model.shown
        x: first.width + root._handleBox
        width: root._flexWidth - first.width
        height: root.height
        sourceComponent: root.secondPane
    }
}
