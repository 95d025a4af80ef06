import QtQuick
import QtTest
import Brelo.Ui

Item {
    id: host
    width: 1200
    height: 800

    Component {
        id: fiveCells
        DividedKpiGrid {
            minCellWidth: 200
            DashboardKpiCell { label: "Cash"; value: "4,110.00" }
            DashboardKpiCell { label: "Card"; value: "7,911.11" }
            DashboardKpiCell { label: "Vouchers"; value: "340.80" }
            DashboardKpiCell { label: "Tips"; value: "119.99"; footer: Component { Item { implicitWidth: 10; implicitHeight: 30 } } }
            DashboardKpiCell { label: "Voids"; value: "8" }
        }
    }
    // The dashboard's case: the grid is a card's child and gets its width only once the card
    // has one.
    Component {
        id: gridInCard
        DashboardSectionCard {
            title: "Payments"
            padding: 0
            DividedKpiGrid {
                minCellWidth: 200
                DashboardKpiCell { label: "Cash"; value: "4,110.00" }
                DashboardKpiCell { label: "Card"; value: "7,911.11" }
                DashboardKpiCell { label: "Vouchers"; value: "340.80" }
                DashboardKpiCell { label: "Tips"; value: "119.99" }
                DashboardKpiCell { label: "Voids"; value: "8" }
            }
        }
    }
    Component { id: bareCard; DashboardSectionCard { width: 400; title: "Payments" } }
    Component {
        id: filledCard
        DashboardSectionCard { width: 400; title: "Payments"; Item { implicitHeight: 40 } }
    }
    Component { id: untitledCard; DashboardSectionCard { width: 400; Item { implicitHeight: 40 } } }
    Component { id: printerNotice; PrinterScanEmptyNotice { width: 360 } }
    // Placed with room on its left: the menu opens right-aligned under the button.
    Component { id: scopeToggle; LocationScopeToggle { x: 600; y: 40; thisLocationCount: 3; allLocationsCount: 12 } }
    Component {
        id: pagedList
        PaginatedSliverList {
            width: 300; height: 400
            emptyText: "No customers found"
            delegate: Item { objectName: "row"; width: 300; height: 30 }
        }
    }

    TestCase {
        name: "DashboardListsLocation"
        when: windowShown

        function init() { Theme.reducedMotion = true; Theme.targetDark = false }

        function findAll(item, name) {
            const found = []
            const walk = it => {
                if (it.objectName === name) found.push(it)
                for (let i = 0; i < it.children.length; ++i) walk(it.children[i])
            }
            walk(item)
            return found
        }
        function findOne(item, name) {
            const all = findAll(item, name)
            verify(all.length === 1, name + ": found " + all.length)
            return all[0]
        }
        function visibleCount(item, name) { return findAll(item, name).filter(it => it.visible).length }
        function cellsOf(grid) {
            const cells = []
            for (let i = 0; i < grid.cells.length; ++i) cells.push(grid.cells[i])
            return cells
        }
        function sortedRowTops(grid) {
            const tops = []
            for (const c of cellsOf(grid)) if (tops.indexOf(c.y) < 0) tops.push(c.y)
            return tops.sort((a, b) => a - b)
        }
        function rowCounts(grid) {
            return sortedRowTops(grid).map(top => cellsOf(grid).filter(c => c.y === top).length)
        }

        // Cells laid out for the width the grid has now, whatever width it had before.
        function test_kpi_grid_follows_its_width_data() {
            return [
                {tag: "1000 wide: one row of 5", width: 1000, rows: [5], cellWidth: 200},
                {tag: "700 wide: rows of 3 and 2", width: 700, rows: [3, 2], cellWidth: 200},
                {tag: "150 wide: one column at the whole width", width: 150, rows: [1, 1, 1, 1, 1], cellWidth: 150},
            ]
        }
        function test_kpi_grid_follows_its_width(data) {
            const grid = createTemporaryObject(fiveCells, host, {width: 0})
            waitForRendering(grid)
            grid.width = data.width
            compare(rowCounts(grid), data.rows)
            const tops = sortedRowTops(grid)
            for (let i = 0; i < grid.cells.length; ++i) {
                const c = grid.cells[i]
                compare(c.parent, grid, "cell " + i + " is the grid's")
                verify(c.visible, "cell " + i + " visible")
                compare(c.width, data.cellWidth, "cell " + i + " width")
                compare(c.x, (i % data.rows[0]) * data.cellWidth, "cell " + i + " x")
                compare(c.y, tops[Math.floor(i / data.rows[0])] , "cell " + i + " row")
                verify(c.height > 0, "cell " + i + " has a height")
            }
            // A hairline between rows, none above the first.
            compare(visibleCount(grid, "kpiRowHairline"), data.rows.length - 1)
            compare(grid.implicitHeight, grid.cells[grid.cells.length - 1].y + grid.cells[grid.cells.length - 1].height)
        }

        function test_kpi_grid_row_takes_tallest_cell_height() {
            const grid = createTemporaryObject(fiveCells, host, {width: 1000})
            const tallest = Math.max(...cellsOf(grid).map(c => c.implicitHeight))
            verify(grid.cells[3].implicitHeight === tallest && grid.cells[0].implicitHeight < tallest)
            for (let i = 0; i < grid.cells.length; ++i) compare(grid.cells[i].height, tallest)
        }

        function test_kpi_grid_inside_a_card_gets_the_card_width() {
            const card = createTemporaryObject(gridInCard, host)
            waitForRendering(card)
            card.width = 1000
            const grid = card.child
            compare(grid.width, 1000)
            compare(rowCounts(grid), [5])
            for (let i = 0; i < grid.cells.length; ++i) {
                compare(grid.cells[i].width, 200)
                compare(grid.cells[i].x, 200 * i)
                verify(grid.cells[i].visible)
            }
            // The card grows to hold the one row of cells below its header and rule.
            const header = findOne(card, "sectionHeader")
            tryVerify(() => card.implicitHeight >= grid.cells[0].height + header.height, 1000,
                      "card " + card.implicitHeight + ", cell " + grid.cells[0].height + ", header " + header.height)
            verify(card.implicitHeight < 2 * grid.cells[0].height + header.height)
        }

        function test_section_card_divider_only_between_header_and_child_data() {
            return [
                {tag: "titled, no child", component: bareCard, divider: false, header: true},
                {tag: "titled with child", component: filledCard, divider: true, header: true},
                {tag: "child without title", component: untitledCard, divider: false, header: false},
            ]
        }
        function test_section_card_divider_only_between_header_and_child(data) {
            const card = createTemporaryObject(data.component, host)
            compare(findOne(card, "sectionDivider").visible, data.divider)
            compare(findOne(card, "sectionHeader").visible, data.header)
        }

        function test_printer_notice_searching_then_nothing_found() {
            const notice = createTemporaryObject(printerNotice, host, {searching: true})
            compare(findOne(notice, "noticeTitle").text, "Searching…")
            verify(!findOne(notice, "noticeHint").visible)
            const searchingHeight = notice.implicitHeight
            notice.searching = false
            compare(findOne(notice, "noticeTitle").text, "No printers responded")
            const hint = findOne(notice, "noticeHint")
            verify(hint.visible)
            compare(hint.text, "Check the printer is powered on and connected (same Wi-Fi on port 9100, plugged in over USB, or paired over Bluetooth). Then tap Refresh.")
            tryVerify(() => notice.implicitHeight > searchingHeight + hint.height, 1000, "the box grows to hold the hint")
        }

        function test_location_toggle_label_and_menu_marking_data() {
            return [
                {tag: "this location, blank name", scope: "thisLocation", name: "   ", label: "This location (3)", marked: "scopeEntryThis"},
                {tag: "this location, trimmed name", scope: "thisLocation", name: "  Harbour Bar ", label: "Harbour Bar (3)", marked: "scopeEntryThis"},
                {tag: "all locations", scope: "all", name: "Harbour Bar", label: "All locations (12)", marked: "scopeEntryAll"},
            ]
        }
        function test_location_toggle_label_and_menu_marking(data) {
            const toggle = createTemporaryObject(scopeToggle, host, {scope: data.scope, locationName: data.name})
            compare(findOne(toggle, "scopeLabel").text, data.label)
            mouseClick(findOne(toggle, "scopeButton"))
            tryVerify(() => toggle.menuOpen)
            const entries = ["scopeEntryThis", "scopeEntryAll"].map(n => findOne(toggle.Window.contentItem, n))
            for (const entry of entries) {
                const check = findOne(entry, "scopeCheck")
                compare(check.visible, entry.objectName === data.marked, entry.objectName + " check")
            }
            // The menu has a surface of its own, wide enough for its entries.
            const menuBox = entries[0].parent.parent
            verify(menuBox.width >= entries[0].width, "menu width " + menuBox.width)
            verify(menuBox.height >= entries[0].height + entries[1].height, "menu height " + menuBox.height)
        }

        function test_location_toggle_choosing_the_selected_scope_still_reports() {
            const toggle = createTemporaryObject(scopeToggle, host, {scope: "all"})
            const chosen = []
            toggle.scopeChosen.connect(s => chosen.push(s))
            mouseClick(findOne(toggle, "scopeButton"))
            tryVerify(() => toggle.menuOpen)
            mouseClick(findOne(toggle.Window.contentItem, "scopeEntryAll"))
            compare(chosen, ["all"])
            tryVerify(() => !toggle.menuOpen)
            mouseClick(findOne(toggle, "scopeButton"))
            tryVerify(() => toggle.menuOpen)
            mouseClick(findOne(toggle.Window.contentItem, "scopeEntryThis"))
            compare(chosen, ["all", "thisLocation"])
        }

        function test_paginated_list_states_data() {
            return [
                {tag: "no items yet", props: {}, phase: "nothing", rows: 0, spinner: false, error: false, empty: false, footer: "none"},
                {tag: "first page loading", props: {items: undefined, isLoading: true}, phase: "loading", rows: 0, spinner: true, error: false, empty: false, footer: "none"},
                {tag: "loading beats error", props: {isLoading: true, hasError: true}, phase: "loading", rows: 0, spinner: true, error: false, empty: false, footer: "none"},
                {tag: "first page failed", props: {hasError: true}, phase: "error", rows: 0, spinner: false, error: true, empty: false, footer: "none"},
                {tag: "error beats items", props: {items: ["a"], hasError: true}, phase: "error", rows: 0, spinner: false, error: true, empty: false, footer: "none"},
                {tag: "empty result", props: {items: []}, phase: "empty", rows: 0, spinner: false, error: false, empty: true, footer: "none"},
                {tag: "empty while loading more: only the spinner", props: {items: [], isLoadingMore: true}, phase: "items", rows: 0, spinner: false, error: false, empty: false, footer: "loadingMore"},
                {tag: "items", props: {items: ["a", "b", "c"]}, phase: "items", rows: 3, spinner: false, error: false, empty: false, footer: "none"},
                {tag: "further page loading", props: {items: ["a", "b"], isLoadingMore: true}, phase: "items", rows: 2, spinner: false, error: false, empty: false, footer: "loadingMore"},
                {tag: "further page failed keeps the items", props: {items: ["a", "b"], hasLoadMoreError: true}, phase: "items", rows: 2, spinner: false, error: false, empty: false, footer: "loadMoreError"},
            ]
        }
        function test_paginated_list_states(data) {
            const list = createTemporaryObject(pagedList, host, data.props)
            compare(list.phase, data.phase)
            tryCompare(list, "count", data.rows)
            waitForRendering(list)
            compare(visibleCount(list, "listSpinner"), data.spinner ? 1 : 0, "first-page spinner")
            compare(visibleCount(list, "listError"), data.error ? 1 : 0, "first-page error")
            compare(visibleCount(list, "listEmpty"), data.empty ? 1 : 0, "empty text")
            compare(list.footerItem.phase, data.footer)
            compare(visibleCount(list, "footerSpinner"), data.footer === "loadingMore" ? 1 : 0, "footer spinner")
            compare(visibleCount(list, "footerError"), data.footer === "loadMoreError" ? 1 : 0, "footer error")
            if (data.empty) compare(findOne(list, "listEmpty").text, "No customers found")
            // The footer sits below the last row.
            if (data.rows > 0) {
                const rows = findAll(list.contentItem, "row").filter(r => r.visible)
                compare(rows.length, data.rows)
                const lastBottom = Math.max(...rows.map(r => r.y + r.height))
                verify(list.footerItem.y >= lastBottom, "footer at " + list.footerItem.y + ", rows end at " + lastBottom)
            }
        }
    }
}
