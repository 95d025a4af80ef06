import QtQuick
import QtTest
import Brelo.Ui

Item {
    id: host
    width: 1100
    height: 700

    Component { id: filler; Rectangle { color: "gold" } }
    Component { id: other; Rectangle { color: "navy" } }
    Component { id: third; Rectangle { color: "plum" } }
    Component { id: countHeader; RailListCountHeader { width: 300 } }
    Component { id: routeScreen; SplitViewDetailRouteScreen { width: 400; height: 600; body: filler } }
    Component { id: routeAppBar; SplitViewRouteAppBar { title: "INV-1" } }
    Component { id: railEntry; RailListEntry { width: 300; title: "INV-1" } }
    Component {
        id: resizable
        ResizablePane { width: 1004; height: 400; firstPane: filler; secondPane: other }
    }
    Component {
        id: grid
        ResponsiveLayoutGrid {
            width: 1000; height: 200
            cells: [{ child: filler, span: 6 }, { child: other, span: 4 }]
        }
    }
    Component {
        id: responsive
        ResponsiveWidget { defaultChild: filler }
    }
    Component { id: spyMaker; SignalSpy {} }

    TestCase {
        name: "SplitViewBlocks"
        when: windowShown

        function test_count_header_texts_data() {
            return [
                { tag: "one", count: 1, singular: "session", plural: "sessions", text: "1 session" },
                { tag: "zero", count: 0, singular: "session", plural: "sessions", text: "0 sessions" },
                { tag: "two", count: 2, singular: "session", plural: "sessions", text: "2 sessions" },
                { tag: "onlySingular", count: 2, singular: "invoice", plural: undefined, text: "2 invoices" },
            ]
        }
        function test_count_header_texts(data) {
            const header = createTemporaryObject(countHeader, host,
                                                 { count: data.count, singular: data.singular, plural: data.plural })
            compare(findChild(header, "railCountText").text, data.text)
            verify(header.height > 0)
        }

        function test_count_header_without_count_takes_no_room() {
            const header = createTemporaryObject(countHeader, host, { singular: "session" })
            compare(header.text, "")
            compare(header.height, 0)
            verify(!header.visible)
        }

        function test_route_screen_closes_when_selection_goes_away() {
            const screen = createTemporaryObject(routeScreen, host, { hasSelection: true })
            const spy = createTemporaryObject(spyMaker, host, { target: screen, signalName: "closeRequested" })
            screen.hasSelection = true
            compare(spy.count, 0)
            screen.hasSelection = false
            compare(spy.count, 1)
            screen.hasSelection = true
            compare(spy.count, 1)
        }

        function test_back_button_asks_to_close() {
            const bar = createTemporaryObject(routeAppBar, host, { width: 400 })
            const screen = createTemporaryObject(routeScreen, host, { hasSelection: true, header: bar })
            const spy = createTemporaryObject(spyMaker, host, { target: screen, signalName: "closeRequested" })
            waitForRendering(screen)
            mouseClick(findChild(bar, "routeBack"))
            compare(spy.count, 1)
            compare(findChild(screen, "routeBody").y, 56)
        }

        function test_selected_entry_ignores_emphasis_and_hides_empty_subtitle() {
            const entry = createTemporaryObject(railEntry, host, { selected: true, emphasised: true, subtitle: "" })
            const title = findChild(entry, "railEntryTitle")
            compare(title.color, Theme.colors.primary)
            compare(title.font.weight, Font.DemiBold)
            verify(!findChild(entry, "railEntrySubtitle").visible)
        }
    }

    TestCase {
        name: "ResizablePane"
        when: windowShown

        function test_flex_splits_the_width() {
            const pane = createTemporaryObject(resizable, host, { initialFraction: 0.22 })
            compare(pane.model.firstFlex, 220)
            compare(pane.model.secondFlex, 780)
            const first = findChild(pane, "resizableFirst")
            const second = findChild(pane, "resizableSecond")
            fuzzyCompare(first.width, (1004 - 20) * 0.22, 1e-6)
            fuzzyCompare(second.x + second.width, 1004, 1e-6)
        }

        function test_drag_commits_once_at_its_end() {
            const pane = createTemporaryObject(resizable, host, { initialFraction: 0.2 })
            const spy = createTemporaryObject(spyMaker, host, { target: pane, signalName: "committed" })
            waitForRendering(pane)
            const handle = findChild(pane, "resizableHandle")
            const y = handle.height / 2
            mousePress(handle, 2, y)
            mouseMove(handle, 52, y)
            mouseMove(handle, 102, y)
            compare(spy.count, 0)
            fuzzyCompare(pane.fraction, 0.3, 1e-9)
            verify(handle.dragging)
            tryCompare(findChild(handle, "dragGrip"), "width", 8)
            mouseRelease(handle, 102, y)
            compare(spy.count, 1)
            fuzzyCompare(spy.signalArguments[0][0], 0.3, 1e-9)
            verify(!handle.dragging)
        }

        function test_zero_width_row_shows_nothing_and_ignores_drags() {
            const pane = createTemporaryObject(resizable, host, { initialFraction: 0.3, width: 0 })
            verify(!findChild(pane, "resizableFirst").visible)
            pane.model.dragUpdate(100)
            compare(pane.fraction, 0.3)
        }
    }

    TestCase {
        name: "ResponsiveLayout"
        when: windowShown

        function test_grid_cells_span_columns() {
            const g = createTemporaryObject(grid, host)
            const a = findChild(g, "gridCell0")
            const b = findChild(g, "gridCell1")
            fuzzyCompare(a.width, 574.4, 1e-9)
            fuzzyCompare(b.width, 377.6, 1e-9)
            fuzzyCompare(a.mapToItem(g, 0, 0).x, 16, 1e-9)
            fuzzyCompare(b.mapToItem(g, 0, 0).x, 16 + 574.4 + 16, 1e-9)
        }

        function test_widget_falls_back_to_the_default_child() {
            const w = createTemporaryObject(responsive, host, { mediumLargeChild: third, deviceWidth: 700 })
            compare(w.choice, "default")
            compare(w.sourceComponent, filler)
            w.deviceWidth = 1300
            compare(w.sourceComponent, third)
        }

        function test_widget_follows_a_given_pane_breakpoint() {
            const w = createTemporaryObject(responsive, host,
                                            { mediumChild: other, mediumLargeChild: third, deviceWidth: 1600, breakpoint: "small" })
            compare(w.sourceComponent, filler)
            w.breakpoint = "medium"
            compare(w.sourceComponent, other)
        }
    }
}
