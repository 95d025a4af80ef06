import QtQuick
import QtTest
import Brelo.Ui

Item {
    id: host
    width: 1000
    height: 700

    Component {
        id: threePages
        PagedSheet {
            id: s
            pages: [
                PagedSheetPage {
                    title: "First"
                    subtitle: "With a subtitle"
                    body: Component { Rectangle { objectName: "body0"; implicitHeight: 100; color: "red" } }
                },
                PagedSheetPage {
                    title: "Second"
                    parentIndex: 0
                    body: Component { Item { implicitHeight: 100 } }
                },
                PagedSheetPage {
                    title: "Third"
                    parentIndex: 0
                    body: Component { Item { implicitHeight: 100 } }
                }
            ]
        }
    }

    Component {
        id: tallPage
        PagedSheet {
            pages: [
                PagedSheetPage {
                    body: Component { Item { implicitHeight: 2000 } }
                    stickyActionBar: Component { SheetStackedActions { primaryLabel: "Save" } }
                }
            ]
        }
    }

    Component {
        id: noBar
        PagedSheet {
            property bool offer: false
            id: s2
            pages: [
                PagedSheetPage {
                    body: Component { Item { implicitHeight: 50 } }
                    stickyActionBar: Component {
                        Item { implicitHeight: s2.offer ? 56 : 0 }
                    }
                }
            ]
        }
    }

    Component {
        id: trailing
        PagedSheet {
            pages: [
                PagedSheetPage {
                    title: "T"
                    trailingNavBarWidget: Component { Text { objectName: "myTrailing"; text: "X" } }
                    body: Component { Item { implicitHeight: 50 } }
                }
            ]
        }
    }

    property int disposed: 0
    Component { id: disposable; QtObject { Component.onDestruction: host.disposed++ } }
    Component { id: thumb; Thumbnail { imageHeight: 48; source: Qt.resolvedUrl("logo.svg") } }

    TestCase {
        name: "PagedSheet"
        when: windowShown

        function init() {
            Theme.reducedMotion = true
            host.width = 1000
            host.height = 700
        }

        function open(component, props) {
            const s = createTemporaryObject(component, host, props || {})
            s.open()
            return s
        }

        function panel(s) { return findChild(s, "sheetPanel") }

        function test_presentation_sizes() {
            const s = open(threePages)
            verify(!s.bottomSheet)
            compare(panel(s).width, 720)
            compare(s.layout.maxHeight, 560)
            compare(panel(s).x, 140)
            host.width = 760
            compare(panel(s).width, 712)
            host.width = 599
            verify(s.bottomSheet)
            compare(panel(s).width, 599)
            compare(panel(s).y + panel(s).height, host.height)
            host.width = 1000
            host.height = 420
            compare(s.layout.maxHeight, 360)
            host.height = 400
            compare(s.layout.maxHeight, 320)
        }

        function test_tall_content_is_capped_and_rules_follow_the_scroll() {
            const s = open(tallPage)
            compare(panel(s).height, 560)
            const flick = findChild(s, "sheetContent")
            tryVerify(() => s.scrollRules.contentBelow)
            verify(!s.scrollRules.contentAbove)
            flick.contentY = flick.contentHeight - flick.height
            verify(s.scrollRules.contentAbove)
            verify(!s.scrollRules.contentBelow)
            const bar = findChild(s, "sheetActionBar")
            verify(bar.visible)
            compare(findChild(s, "primaryAction").height, 56)
        }

        function test_band_heights_and_back_button() {
            const s = open(threePages)
            compare(findChild(s, "sheetTopBand").height, 106)
            verify(!findChild(s, "sheetBackButton").visible)
            compare(findChild(s, "sheetTitleBlock").x, 16)
            s.pageIndex = 2
            compare(findChild(s, "sheetTopBand").height, 84)
            verify(findChild(s, "sheetBackButton").visible)
            compare(findChild(s, "sheetTitleBlock").x, 72)
            mouseClick(findChild(s, "sheetBackButton"))
            compare(s.pageIndex, 0, "back goes to the parent page, not index - 1")
        }

        function test_escape_per_page() {
            const s = open(threePages)
            const spy = createTemporaryObject(spyComponent, host, { target: s, signalName: "finished" })
            s.pageIndex = 2
            s.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(s.pageIndex, 1, "Escape shows index - 1")
            verify(s.isOpen)
            keyClick(Qt.Key_Escape)
            compare(s.pageIndex, 0)
            keyClick(Qt.Key_Escape)
            verify(!s.isOpen)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][1], false, "closed without a value")
        }

        function test_escape_follows_the_dismissible_override() {
            const s = open(threePages, { dismissibleOverride: false })
            s.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            verify(s.isOpen)
            s.dismissibleOverride = true
            keyClick(Qt.Key_Escape)
            verify(!s.isOpen)
        }

        function test_barrier_tap_closes_only_dismissible_sheets() {
            const fixed = open(threePages, { dismissible: false })
            mouseClick(findChild(fixed, "sheetBarrier"), 5, 5)
            verify(fixed.isOpen)
            fixed.finish("done")
            verify(!fixed.isOpen)
            compare(fixed.completion.result, "done")
        }

        function test_empty_action_bar_hides_and_returns() {
            const s = open(noBar)
            const bar = findChild(s, "sheetActionBar")
            verify(!bar.visible)
            s.offer = true
            verify(bar.visible)
            compare(bar.height, 56 + 32)
        }

        function test_trailing_widget_replaces_the_close_button() {
            const s = open(trailing)
            verify(findChild(s, "myTrailing") !== null)
            compare(findChild(s, "sheetCloseButton"), null)
        }

        function test_no_title_starts_with_a_spacer_and_no_band() {
            const s = open(noBar)
            compare(findChild(s, "sheetTopBand").height, 0)
            compare(findChild(s, "sheetBody").y, 28)
        }

        function test_confirm_sheet_barrier_answers_false() {
            const s = Sheets.showConfirmSheet(host, "This removes the line.", "Remove?", {})
            const spy = createTemporaryObject(spyComponent, host, { target: s, signalName: "answered" })
            verify(!s.nested)
            compare(s.maxWidth, 480)
            compare(findChild(s, "sheetCloseButton"), null, "no top-bar title: no close button")
            mouseClick(findChild(s, "sheetBarrier"), 5, 5)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], false)
        }

        function test_confirm_and_nested_alert() {
            const s = Sheets.showConfirmSheet(host, "", "Sign out?", { tone: "danger", topBarTitle: "Shift" })
            verify(findChild(s, "sheetCloseButton") !== null)
            compare(findChild(s, "messageText").visible, false)
            const alert = Sheets.showAlertSheet(findChild(s, "messageTitle"), "Printer offline", "Cannot print")
            verify(alert.nested, "opened from inside a sheet")
            compare(alert.scrollRules !== null, true)
            verify(!findChild(alert, "secondaryAction").visible, "one OK button")
            const spy = createTemporaryObject(spyComponent, host, { target: alert, signalName: "answered" })
            mouseClick(findChild(alert, "primaryAction"))
            compare(spy.signalArguments[0][0], true)
            const spy2 = createTemporaryObject(spyComponent, host, { target: s, signalName: "answered" })
            mouseClick(findChild(s, "primaryAction"))
            compare(spy2.signalArguments[0][0], true)
        }

        function test_drag_down_dismisses_a_bottom_sheet() {
            host.width = 500
            const s = open(threePages)
            verify(s.bottomSheet)
            const p = panel(s)
            verify(findChild(s, "sheetDragHandle").visible)
            tryCompare(p, "enterProgress", 1)
            // A slow, short drag springs back.
            const startY = p.y + 20
            mousePress(host, 250, startY)
            for (let i = 1; i <= 8; ++i) mouseMove(host, 250, startY + i * 5, 60)
            compare(p.dragOffset, 40)
            wait(100)
            mouseRelease(host, 250, startY + 40, Qt.LeftButton, Qt.NoModifier, 60)
            verify(s.isOpen, "a short drag springs back")
            compare(p.dragOffset, 0)
            mouseDrag(host, 250, p.y + 20, 0, p.height * 0.6)
            verify(!s.isOpen)
            s.pageIndex = 1
        }

        function test_child_pages_and_dialogs_do_not_drag() {
            const dialog = open(threePages)
            verify(!findChild(dialog, "sheetDragHandle").visible)
            host.width = 500
            dialog.pageIndex = 1
            verify(!findChild(dialog, "sheetDragHandle").visible)
        }

        function test_disposables_go_with_the_sheet() {
            host.disposed = 0
            const s = threePages.createObject(host, {
                disposables: [disposable.createObject(null), disposable.createObject(null)], destroyOnClose: true })
            s.open()
            compare(host.disposed, 0)
            s.dismiss()
            tryCompare(host, "disposed", 2)
        }

        function test_thumbnail_keeps_the_aspect_ratio() {
            const t = createTemporaryObject(thumb, host)
            tryCompare(t, "status", Image.Ready)
            compare(t.height, 48)
            compare(t.paintedHeight, 48)
            compare(t.implicitWidth, 96)
        }

        Component { id: spyComponent; SignalSpy {} }
    }
}
