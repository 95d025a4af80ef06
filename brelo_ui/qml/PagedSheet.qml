import QtQuick
import Brelo.Ui

// The kit's modal surface: pages switched by `pageIndex`, a bottom sheet below 600 wide
// and a centred dialog of `maxWidth` otherwise. It closes with a value through finish()
// or without one (close button, barrier, back, drag); `finished` tells the opener.
// Open it with Sheets.show() or open(); it fills its parent (the window's content item).
FocusScope {
    id: sheet
    objectName: "pagedSheet"

    property list<PagedSheetPage> pages
    property int pageIndex: 0
    property bool dismissible: true
    // When set (true or false), decides whether back and Escape may close the sheet.
    property var dismissibleOverride: undefined
    property real maxWidth: 720
    // Opened from inside another sheet: the lighter barrier.
    property bool nested: false
    property bool destroyOnClose: false
    // Objects the sheet takes over: destroyed, in order, once it is gone.
    property var disposables: []
    readonly property bool isOpen: _open
    readonly property PagedSheetPage currentPage: pages.length > 0 ? pages[Math.max(0, Math.min(pageIndex, pages.length - 1))] : null
    readonly property var layout: Theme.sheetLayout(width, height, maxWidth)
    readonly property bool bottomSheet: layout.bottomSheet
    readonly property alias completion: completionObject
    readonly property alias scrollRules: rules
    // Marks the content so sheets opened from inside know they are nested.
    readonly property bool isPagedSheet: true

    // The value the sheet closed with (hasValue false when it was dismissed).
    signal finished(var result, bool hasValue)

    property bool _open: false
    property bool _hasValue: false

    anchors.fill: parent
    visible: _open || exitAnimation.running
    z: 1000

    function open() {
        _open = true
        panel.dragOffset = 0
        panel.enterProgress = 0
        enterAnimation.duration = layout.enterMs
        enterAnimation.restart()
        forceActiveFocus()
    }

    // Closes with a value.
    function finish(result) {
        if (completionObject.done) return
        _hasValue = result !== undefined
        completionObject.complete(result)
        _close()
    }

    // Closes without a value.
    function dismiss() { finish(undefined) }

    // A back request (system back, Escape): the previous page, or closing when allowed.
    function back() {
        if (pageIndex >= 1) {
            pageIndex = pageIndex - 1
            return
        }
        const allowed = dismissibleOverride === undefined ? dismissible : dismissibleOverride === true
        if (allowed) dismiss()
    }

    function _close() {
        _open = false
        exitAnimation.duration = layout.exitMs
        exitAnimation.restart()
    }

    onPageIndexChanged: rules.reset()
    Component.onDestruction: {
        for (const d of disposables) {
            if (d && typeof d.destroy === "function") d.destroy()
        }
    }

    SheetCompletion {
        id: completionObject
        onCompleted: result => sheet.finished(result, sheet._hasValue)
    }
    SheetScrollRules { id: rules }

    Keys.onEscapePressed: event => { event.accepted = true; sheet.back() }
    Keys.onBackPressed: event => { event.accepted = true; sheet.back() }

    NumberAnimation {
        id: enterAnimation
        target: panel; property: "enterProgress"; to: 1; easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: exitAnimation
        target: panel; property: "enterProgress"; to: 0; easing.type: Easing.InCubic
        onFinished: if (sheet.destroyOnClose) sheet.destroy()
    }

    // The barrier.
    Rectangle {
        id: barrier
        objectName: "sheetBarrier"
        anchors.fill: parent
        color: sheet.nested ? Theme.nestedModalScrim : Theme.modalScrim
        opacity: panel.enterProgress
        MouseArea {
            anchors.fill: parent
            onClicked: if (sheet.dismissible) sheet.dismiss()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        id: panel
        objectName: "sheetPanel"
        property real enterProgress: 0
        readonly property real bandHeight: sheet.currentPage && sheet.currentPage.hasTitle
                                           ? sheet.currentPage.navigationBarHeight : 0
        readonly property real naturalHeight: bandHeight + flick.contentHeight

        width: sheet.layout.width
        height: Math.min(naturalHeight, sheet.layout.maxHeight)
        x: (sheet.width - width) / 2
        property real dragOffset: 0
        readonly property bool dragEnabled: sheet.bottomSheet && sheet.dismissible
                                            && sheet.currentPage !== null && sheet.currentPage.dragEnabled
        y: sheet.bottomSheet ? sheet.height - height * enterProgress + dragOffset
                             : (sheet.height - height) / 2 + 24 * (1 - enterProgress)
        opacity: sheet.bottomSheet ? 1 : enterProgress
        radius: 16
        color: Theme.colors.surface
        clip: true

        // A bottom sheet has straight bottom corners.
        Rectangle {
            visible: sheet.bottomSheet
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
        // Swallow presses so they do not reach the barrier.
        MouseArea { anchors.fill: parent; onWheel: wheel => wheel.accepted = false }

        // A bottom sheet is dismissed by dragging it down past half its height or by a
        // downward fling.
        DragHandler {
            id: drag
            target: null
            enabled: panel.dragEnabled
            xAxis.enabled: false
            onTranslationChanged: panel.dragOffset = Math.max(0, translation.y)
            onActiveChanged: {
                if (active) return
                if (panel.dragOffset > panel.height / 2 || centroid.velocity.y > 700) {
                    sheet.dismiss()
                } else {
                    panel.dragOffset = 0
                }
            }
        }
        Rectangle {
            objectName: "sheetDragHandle"
            visible: panel.dragEnabled
            z: 2
            width: 32
            height: 4
            radius: 2
            y: 8
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.colors.outlineVariant
        }

        Flickable {
            id: flick
            objectName: "sheetContent"
            anchors { left: parent.left; right: parent.right; top: band.bottom; bottom: parent.bottom }
            contentWidth: width
            contentHeight: content.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            function report() {
                rules.apply(contentY, originY, Math.max(originY, originY + contentHeight - height))
            }
            onContentYChanged: report()
            onContentHeightChanged: Qt.callLater(report)
            onHeightChanged: Qt.callLater(report)

            Column {
                id: content
                width: flick.width
                Item { width: 1; height: sheet.currentPage && sheet.currentPage.hasTitle ? 4 : 28 }
                Loader {
                    id: bodyLoader
                    objectName: "sheetBody"
                    x: sheet.currentPage ? sheet.currentPage.bodyHorizontalPadding : 0
                    width: parent.width - 2 * x
                    sourceComponent: sheet.currentPage ? sheet.currentPage.body : null
                    onLoaded: Qt.callLater(flick.report)
                }
                Item { width: 1; height: 16 }
                Item { width: 1; height: actionBar.visible ? actionBar.height : 0 }
            }
        }

        // Top band: title, subtitle, back button.
        Rectangle {
            id: band
            objectName: "sheetTopBand"
            visible: height > 0
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: panel.bandHeight
            color: Theme.colors.surface
            radius: panel.radius
            readonly property bool hasBack: sheet.currentPage !== null && sheet.currentPage.parentIndex >= 0

            TonalIconButton {
                objectName: "sheetBackButton"
                visible: band.hasBack
                x: 16
                y: 12
                iconCode: 0xE5C4
                tooltip: "Back"
                onClicked: sheet.pageIndex = sheet.currentPage.parentIndex
            }
            Column {
                objectName: "sheetTitleBlock"
                x: band.hasBack ? 72 : 16
                y: 12
                width: band.width - x - 72
                spacing: 2
                Text {
                    objectName: "sheetTitle"
                    width: parent.width
                    text: sheet.currentPage ? sheet.currentPage.title : ""
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    font.letterSpacing: -0.2
                    color: Theme.colors.onSurface
                    elide: Text.ElideRight
                }
                Text {
                    visible: text !== ""
                    width: parent.width
                    text: sheet.currentPage ? sheet.currentPage.subtitle : ""
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.colors.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
            SheetChromeRule {
                objectName: "sheetTopRule"
                anchors.bottom: parent.bottom
                shown: rules.contentAbove
            }
        }

        // Trailing control: the page's own widget, else the close button.
        Loader {
            objectName: "sheetTrailing"
            anchors { right: parent.right; rightMargin: 16; top: parent.top; topMargin: 12 }
            readonly property PagedSheetPage page: sheet.currentPage
            sourceComponent: !page ? null
                           : page.trailingNavBarWidget ? page.trailingNavBarWidget
                           : page.showCloseButton ? closeButton : null
        }
        Component {
            id: closeButton
            TonalIconButton {
                objectName: "sheetCloseButton"
                iconCode: 0xE5CD
                tooltip: "Close"
                onClicked: sheet.dismiss()
            }
        }

        // Sticky action bar.
        Rectangle {
            id: actionBar
            objectName: "sheetActionBar"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: barLoader.item ? barLoader.item.implicitHeight + 32 : 0
            visible: barLoader.item !== null && barLoader.item.implicitHeight > 0
            color: Theme.colors.surface
            Loader {
                id: barLoader
                x: 16
                y: 16
                width: parent.width - 32
                sourceComponent: sheet.currentPage ? sheet.currentPage.stickyActionBar : null
            }
            SheetChromeRule {
                objectName: "sheetBottomRule"
                anchors.top: parent.top
                shown: rules.contentBelow
            }
        }
    }
}
