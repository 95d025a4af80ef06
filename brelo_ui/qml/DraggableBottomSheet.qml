import QtQuick
import Brelo.Ui

// A tall modal bottom sheet for long scrolling lists whose height the user drags between
// half and the whole of the screen below the top inset. It opens at 90 %. The content comes
// from `builder` (a Component); it is given `scrollController`, to which it hands its list
// (scrollController.attach(list)) so that pulling the list down at its top shrinks the sheet.
// Open it with Sheets.showDraggableBottomSheet(); `finished` gives the value it closed with
// (hasValue false when it was dismissed).
FocusScope {
    id: sheet
    objectName: "draggableBottomSheet"
    property Component builder: null
    property real topInset: 0
    property real bottomInset: 0
    property real initialExtent: 0.9
    property real minExtent: 0.5
    property real maxExtent: 1.0
    property bool destroyOnClose: false
    // The share of the available height the sheet takes now.
    property real extent: initialExtent
    readonly property real availableHeight: Math.max(0, height - topInset)
    readonly property bool isOpen: _open
    readonly property alias completion: completionObject
    readonly property alias scrollController: controller
    readonly property alias content: bodyLoader.item
    readonly property bool isModalPage: true

    signal finished(var result, bool hasValue)

    property bool _open: false
    property bool _hasValue: false

    anchors.fill: parent
    visible: _open
    z: 1000

    function open() {
        extent = initialExtent
        _open = true
        forceActiveFocus()
    }
    function finish(result) {
        if (completionObject.done) return
        _hasValue = result !== undefined
        completionObject.complete(result)
        _open = false
        if (destroyOnClose) destroy()
    }
    function dismiss() { finish(undefined) }
    // Resizes the sheet by a drag of `dy` (down is positive), within its extents.
    function dragBy(dy) {
        if (availableHeight <= 0) return
        extent = Math.max(minExtent, Math.min(maxExtent, extent - dy / availableHeight))
    }

    SheetCompletion {
        id: completionObject
        onCompleted: result => sheet.finished(result, sheet._hasValue)
    }

    // Pulls on the attached list at its top resize the sheet instead of bouncing the list.
    QtObject {
        id: controller
        property Flickable list: null
        property real _lastOvershoot: 0
        function attach(flickable) {
            list = flickable
            flickable.boundsBehavior = Flickable.DragOverBounds
        }
        readonly property real overshoot: list ? list.verticalOvershoot : 0
        onOvershootChanged: {
            if (!list || !list.dragging) { _lastOvershoot = 0; return }
            if (overshoot < 0) sheet.dragBy(_lastOvershoot - overshoot)
            _lastOvershoot = overshoot
        }
    }

    Keys.onEscapePressed: event => { event.accepted = true; sheet.dismiss() }
    Keys.onBackPressed: event => { event.accepted = true; sheet.dismiss() }

    Rectangle {
        objectName: "draggableSheetBarrier"
        anchors.fill: parent
        color: Theme.modalScrim
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.dismiss()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        id: panel
        objectName: "draggableSheetPanel"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: sheet.availableHeight * sheet.extent
        radius: 16
        color: Theme.colors.surface
        clip: true
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
        MouseArea { anchors.fill: parent; onWheel: wheel => wheel.accepted = false }

        // The handle band: dragging it resizes the sheet both ways.
        Item {
            id: handleBand
            objectName: "draggableSheetHandle"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 28
            Rectangle {
                width: 32
                height: 4
                radius: 2
                y: 12
                anchors.horizontalCenter: parent.horizontalCenter
                color: Theme.colors.outlineVariant
            }
            DragHandler {
                id: handleDrag
                target: null
                xAxis.enabled: false
                property real _last: 0
                onActiveChanged: _last = 0
                onTranslationChanged: {
                    sheet.dragBy(translation.y - _last)
                    _last = translation.y
                }
            }
        }

        Loader {
            id: bodyLoader
            objectName: "draggableSheetBody"
            anchors {
                left: parent.left; right: parent.right; top: handleBand.bottom; bottom: parent.bottom
                leftMargin: 16; rightMargin: 16; bottomMargin: 16 + sheet.bottomInset
            }
            sourceComponent: sheet.builder
            onLoaded: {
                if (item.scrollController !== undefined) item.scrollController = controller
                if (item.sheet !== undefined) item.sheet = sheet
            }
        }
    }
}
