import QtQuick
import QtQuick.Templates as T
import QtTest
import Brelo.Ui

Item {
    id: host
    width: 1000
    height: 800

    Component { id: control; Rectangle { implicitHeight: 40; color: "teal" } }
    Component { id: filler; Rectangle { color: "gold" } }
    Component {
        id: columnOnPage
        T.Page {
            property alias column: col
            width: 600; height: 400
            header: Rectangle { height: 56; color: "gray" }
            PinnedHeaderColumn { id: col; width: 600; height: 300; header: control; body: filler }
        }
    }
    Component {
        id: bareColumn
        PinnedHeaderColumn { width: 600; height: 300; body: filler }
    }
    Component {
        id: scopedColumn
        PinnedPaneScope {
            property alias column: col
            width: 600; height: 300
            PinnedHeaderColumn { id: col; width: 600; height: 300; header: control; body: filler }
        }
    }
    Component {
        id: surfaceOnPage
        T.Page {
            property alias surface: surf
            width: 1000; height: 700
            header: Rectangle { height: 56; color: "gray" }
            PinnedHeaderPane { id: surf; width: 1000; height: 600; screenWidth: 1000; header: control; body: filler }
        }
    }
    Component {
        id: bareSurface
        PinnedHeaderPane { width: 1000; height: 600; header: control; body: filler }
    }
    Component {
        id: scrollList
        ListView {
            model: 200
            delegate: Rectangle { width: ListView.view.width; height: 40; color: index % 2 ? "white" : "lightgray" }
        }
    }
    Component {
        id: dualPane
        ResponsiveDualPane {
            width: screenWidth; height: 600
            leftLabel: "Open tabs"; rightLabel: "Closed tabs"
            instruction: "Tap a tab to move it."
            leftPane: scrollList; rightPane: filler
        }
    }
    Component {
        id: modalBody
        ResponsiveModalBody { width: 300; wideHeight: 420; screenHeight: 800 }
    }

    TestCase {
        name: "PinnedHeader"
        when: windowShown

        function geometry(column) {
            const slot = findChild(column, "pinnedHeaderSlot")
            const band = findChild(column, "pinnedHeaderBand")
            return { top: slot.y, below: band.height - slot.y - slot.height, band: band.height,
                     left: slot.x, right: band.width - slot.x - slot.width, control: slot.height }
        }

        function test_band_under_an_app_bar() {
            const page = createTemporaryObject(columnOnPage, host)
            const col = page.column
            verify(col.underAppBar)
            compare(geometry(col), { top: 0, below: 12, band: 52, left: 16, right: 16, control: 40 })
            compare(PaneLayouts.bandHeightOf(col), 52)
            compare(PaneLayouts.bandControlInsetOf(col), 6)
            compare(findChild(col, "pinnedHeaderDivider").y, 52)
            compare(findChild(col, "pinnedHeaderBody").y, 53)
        }

        function test_band_elsewhere() {
            const scope = createTemporaryObject(scopedColumn, host)
            verify(!scope.column.underAppBar)
            compare(geometry(scope.column), { top: 12, below: 12, band: 64, left: 16, right: 16, control: 40 })
            compare(PaneLayouts.bandHeightOf(scope.column), 64)
            compare(PaneLayouts.bandControlInsetOf(scope.column), 12)
        }

        function test_scope_flag_wins_and_is_followed() {
            const scope = createTemporaryObject(scopedColumn, host)
            scope.underAppBar = true
            verify(scope.column.underAppBar)
            compare(geometry(scope.column).band, 52)
            scope.underAppBar = false
            compare(geometry(scope.column).band, 64)
        }

        function test_gap_replaces_the_vertical_padding() {
            const page = createTemporaryObject(columnOnPage, host)
            page.column.gap = 8
            compare(geometry(page.column).top, 0)
            compare(geometry(page.column).below, 8)
            const scope = createTemporaryObject(scopedColumn, host)
            scope.column.gap = 8
            compare(geometry(scope.column).top, 8)
            compare(geometry(scope.column).below, 8)
        }

        function test_flush_drops_only_the_side_padding() {
            const scope = createTemporaryObject(scopedColumn, host)
            scope.column.flush = true
            compare(geometry(scope.column), { top: 12, below: 12, band: 64, left: 0, right: 0, control: 40 })
        }

        function test_no_header_still_draws_the_divider() {
            const col = createTemporaryObject(bareColumn, host)
            compare(findChild(col, "pinnedHeaderBand").height, 0)
            const divider = findChild(col, "pinnedHeaderDivider")
            verify(divider.visible)
            compare(divider.y, 0)
            compare(divider.height, 1)
            compare(findChild(col, "pinnedHeaderBody").y, 1)
        }

        function test_wide_screen_without_app_bar_floats_as_a_card() {
            const pane = createTemporaryObject(bareSurface, host, { screenWidth: 1000 })
            verify(pane.floating)
            const card = findChild(pane, "pinnedPaneCard")
            verify(card.visible)
            compare([card.x, card.y, card.width, card.height], [16, 16, 968, 568])
            const scope = findChild(pane, "pinnedPaneScope")
            compare([scope.x, scope.y, scope.width], [16, 16, 968])
            verify(!pane.childItem.underAppBar)
        }

        function test_narrow_screen_or_app_bar_is_flush() {
            const narrow = createTemporaryObject(bareSurface, host, { screenWidth: 500 })
            verify(!narrow.floating)
            verify(!findChild(narrow, "pinnedPaneCard").visible)
            const scope = findChild(narrow, "pinnedPaneScope")
            compare([scope.x, scope.y, scope.width, scope.height], [0, 0, 1000, 600])
            verify(!narrow.childItem.underAppBar)

            const page = createTemporaryObject(surfaceOnPage, host)
            verify(page.surface.underAppBar)
            verify(!page.surface.floating)
            verify(page.surface.childItem.underAppBar)
            compare(findChild(page.surface.childItem, "pinnedHeaderBand").height, 52)
        }
    }

    TestCase {
        name: "ResponsiveDualPane"
        when: windowShown

        function test_segmented_at_700_side_by_side_at_900() {
            const narrow = createTemporaryObject(dualPane, host, { screenWidth: 700 })
            verify(narrow.singlePane)
            verify(findChild(narrow, "dualPaneSegmented").visible)
            verify(narrow.leftItem.visible)
            verify(!findChild(narrow, "dualPaneRight").visible)

            const wide = createTemporaryObject(dualPane, host, { screenWidth: 900 })
            verify(!wide.singlePane)
            verify(!findChild(wide, "dualPaneSegmented").visible)
            const left = findChild(wide, "dualPaneLeft")
            const right = findChild(wide, "dualPaneRight")
            verify(left.visible && right.visible)
            compare(left.width, (900 - 16) / 2)
            compare(right.x, (900 - 16) / 2 + 16)
            compare(left.y, findChild(wide, "dualPaneLeftHeader").height + 8)
        }

        function test_chosen_segment_survives_widening_and_narrowing() {
            const pane = createTemporaryObject(dualPane, host, { screenWidth: 700 })
            waitForRendering(pane)
            mouseClick(findChild(pane, "dualPaneSegment1"))
            compare(pane.selectedIndex, 1)
            verify(findChild(pane, "dualPaneRight").visible)
            verify(!findChild(pane, "dualPaneLeft").visible)
            pane.screenWidth = 900
            pane.width = 900
            verify(findChild(pane, "dualPaneLeft").visible)
            pane.screenWidth = 700
            pane.width = 700
            compare(pane.selectedIndex, 1)
            verify(findChild(pane, "dualPaneRight").visible)
            verify(!findChild(pane, "dualPaneLeft").visible)
        }

        function test_left_pane_keeps_its_scroll() {
            const pane = createTemporaryObject(dualPane, host, { screenWidth: 700 })
            const list = pane.leftItem
            list.contentY = 1200
            pane.selectedIndex = 1
            pane.screenWidth = 900
            pane.screenWidth = 700
            pane.selectedIndex = 0
            compare(pane.leftItem, list)
            compare(list.contentY, 1200)
        }

        function test_modal_body_on_a_narrow_screen_is_sixty_percent_high() {
            const narrow = createTemporaryObject(modalBody, host, { screenWidth: 700 })
            compare(narrow.height, 480)
            const wide = createTemporaryObject(modalBody, host, { screenWidth: 1000 })
            compare(wide.height, 420)
        }
    }
}
