import QtQuick
import QtTest
import Brelo.Ui

Item {
    id: host
    width: 900
    height: 700

    Component { id: signalSpyComponent; SignalSpy {} }
    Component { id: filledLoader; FilledLoaderButton { text: "Close session" } }
    Component { id: outlinedLoader; OutlinedLoaderButton { text: "Print test page" } }
    Component { id: dropdown; DropdownTriggerButton { width: 300; labelText: "Customer *"; hintText: "Select customer" } }
    Component {
        id: tonal
        TonalSelectorTrigger { width: 320; icon: 0xF17E; label: "Cash drawer"; placeholder: "Select a drawer" }
    }
    Component {
        id: twoFields
        ResponsiveTwoFieldRow {
            first: Rectangle { implicitHeight: 56; height: 56 }
            second: Rectangle { implicitHeight: 56; height: 56 }
        }
    }
    Component {
        id: fieldRow
        ResponsiveFieldRow {
            Rectangle { height: 56 }
            Rectangle { height: 56 }
            Rectangle { height: 56 }
        }
    }
    Component { id: rail; RailIconSlot { icon: 0xE88A } }
    Component {
        id: tabBar
        HeaderTabBar {
            width: 600
            tabs: [{ label: "Main", icon: 0xE88A }, { label: "Drinks", icon: 0xE540 }, { label: "Desserts" }]
        }
    }
    Component {
        id: wheelStrip
        HorizontalWheelScroll {
            id: wrap
            property alias strip: strip
            width: 300
            height: 40
            Flickable {
                id: strip
                width: 300
                height: 40
                contentWidth: 700
                flickableDirection: Flickable.HorizontalFlick
                Rectangle { width: 700; height: 40; color: "steelblue" }
            }
        }
    }
    Component {
        id: fittingStrip
        HorizontalWheelScroll {
            width: 300
            height: 40
            Flickable {
                width: 300
                height: 40
                contentWidth: 200
                flickableDirection: Flickable.HorizontalFlick
                Rectangle { width: 200; height: 40 }
            }
        }
    }
    Component {
        id: longList
        ListView {
            width: 200
            height: 200
            model: 50
            delegate: Rectangle { width: 200; height: 40; color: index % 2 ? "white" : "gainsboro" }
        }
    }

    TestCase {
        name: "LoaderButtons"
        when: windowShown

        function init() { Theme.reducedMotion = true }

        function test_loading_without_action_looks_enabled_shows_the_ring_and_ignores_presses() {
            for (const component of [filledLoader, outlinedLoader]) {
                const button = createTemporaryObject(component, host, { isLoading: true })
                waitForRendering(button)
                verify(button.enabled)
                compare(button.opacity, 1)
                verify(findChild(button, "loaderButtonRing").visible)
                compare(findChild(button, "loaderButtonLabel").opacity, 0)
                mouseClick(button)
            }
        }

        function test_loading_ignores_presses_and_keeps_its_width() {
            let presses = 0
            const button = createTemporaryObject(filledLoader, host, { pressAction: () => ++presses })
            waitForRendering(button)
            const idleWidth = button.width
            mouseClick(button)
            compare(presses, 1)
            button.isLoading = true
            compare(button.width, idleWidth)
            mouseClick(button)
            compare(presses, 1)
            button.isLoading = false
            mouseClick(button)
            compare(presses, 2)
            verify(!findChild(button, "loaderButtonRing").visible)
        }

        function test_without_action_and_not_loading_is_disabled() {
            const button = createTemporaryObject(outlinedLoader, host)
            verify(!button.enabled)
            verify(button.opacity < 1)
        }
    }

    TestCase {
        name: "SelectorTriggers"
        when: windowShown

        function init() { Theme.reducedMotion = true; Theme.targetDark = false }

        function test_empty_loading_trigger_shows_loading_and_floats_its_label() {
            const field = createTemporaryObject(dropdown, host, { isLoading: true })
            compare(findChild(field, "triggerValue").text, "Loading...")
            verify(findChild(field, "triggerRing").visible)
            compare(findChild(field, "triggerRing").width, 20)
            verify(!findChild(field, "triggerArrow").visible)
            verify(field.labelFloats)
            compare(field.height, 56)
        }

        function test_empty_idle_trigger_rests_its_label_inside() {
            const field = createTemporaryObject(dropdown, host)
            verify(!field.labelFloats)
            compare(findChild(field, "triggerValue").text, "Customer *")
            field.displayText = "Acme Ltd"
            verify(field.labelFloats)
            compare(findChild(field, "triggerValue").text, "Acme Ltd")
            compare(findChild(field, "triggerValue").color, Theme.colors.onSurface)
        }

        function test_taps_run_only_while_enabled() {
            let taps = 0
            const field = createTemporaryObject(dropdown, host, { displayText: "Acme Ltd", tapAction: () => ++taps })
            waitForRendering(field)
            mouseClick(field)
            compare(taps, 1)
            field.enabled = false
            mouseClick(field)
            compare(taps, 1)
            const grey = Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.38)
            compare(String(findChild(field, "triggerValue").color), String(grey))
            compare(String(findChild(field, "triggerArrow").color), String(grey))
        }

        function test_error_look_without_message() {
            const field = createTemporaryObject(dropdown, host, { hasError: true })
            compare(findChild(field, "triggerOutline").border.color, Theme.colors.error)
        }

        function test_tonal_trigger_placeholder_in_outline_colour_and_error_tint() {
            const card = createTemporaryObject(tonal, host)
            const value = findChild(card, "selectorValue")
            compare(value.text, "Select a drawer")
            compare(value.color, Theme.colors.outline)
            compare(findChild(card, "selectorLabel").color, Theme.colors.onSurfaceVariant)
            verify(card.height >= 56)
            card.hasError = true
            compare(card.accent, Theme.colors.error)
            compare(findChild(card, "selectorLabel").color, Theme.colors.error)
            const fill = findChild(card, "selectorFill").color
            fuzzyCompare(fill.a, 0.1, 0.01)
            fuzzyCompare(fill.r, Theme.colors.error.r, 0.01)
            card.displayText = "Drawer 2"
            compare(value.text, "Drawer 2")
            compare(value.color, Theme.colors.onSurface)
        }

        function test_tonal_trigger_tap() {
            let taps = 0
            const card = createTemporaryObject(tonal, host, { tapAction: () => ++taps })
            waitForRendering(card)
            mouseClick(card)
            compare(taps, 1)
        }
    }

    TestCase {
        name: "ResponsiveFieldRows"
        when: windowShown

        function test_two_fields_side_by_side_from_600_and_stacked_below() {
            const row = createTemporaryObject(twoFields, host, { width: 600 })
            compare(row.first.width, 292)
            compare(row.second.x, 308)
            compare(row.second.y, 0)
            compare(row.implicitHeight, 56)
            row.width = 599
            compare(row.first.width, 599)
            compare(row.second.x, 0)
            compare(row.second.y, 72)
            compare(row.implicitHeight, 128)
            row.spacing = 12
            compare(row.second.y, 68)
        }

        function test_field_row_shares_or_wraps() {
            const row = createTemporaryObject(fieldRow, host, { width: 632, screenWidth: 1200 })
            const fields = row.fields
            compare(fields[0].width, 200)
            compare(fields[2].x, 432)
            compare(fields[2].y, 0)
            row.screenWidth = 500
            compare(fields[0].width, 308)
            compare(fields[1].x, 324)
            compare(fields[2].x, 0)
            compare(fields[2].y, 72)
        }
    }

    TestCase {
        name: "HeaderTabsAndRail"
        when: windowShown

        function init() { Theme.reducedMotion = true }
        function cleanup() { Theme.reducedMotion = true }

        function tabs(bar) {
            const list = []
            const walk = it => {
                for (let i = 0; i < it.children.length; ++i) {
                    if (it.children[i].objectName === "headerTab") list.push(it.children[i])
                    walk(it.children[i])
                }
            }
            walk(bar)
            return list
        }

        function test_tab_tap_selects_and_reports() {
            const bar = createTemporaryObject(tabBar, host)
            const spy = createTemporaryObject(signalSpyComponent, host, { target: bar, signalName: "tabTapped" })
            waitForRendering(bar)
            const list = tabs(bar)
            compare(list.length, 3)
            compare(list[0].height, 46)
            verify(list[0].isCurrent)
            mouseClick(list[2])
            compare(spy.signalArguments[0][0], 2)
            compare(bar.controller.index, 2)
            verify(list[2].isCurrent)
            compare(findChild(list[2], "headerTabLabel").color, Theme.colors.primary)
            compare(findChild(list[0], "headerTabLabel").color, Theme.colors.onSurfaceVariant)
        }

        function test_colour_change_alone_cross_fades_same_symbol_does_not() {
            const slot = createTemporaryObject(rail, host)
            compare(slot.width, 44)
            compare(slot.symbolSwitches, 0)
            slot.icon = 0xE88A
            slot.filled = false
            compare(slot.symbolSwitches, 0)
            slot.color = Theme.colors.primary
            compare(slot.symbolSwitches, 1)
            compare(findChild(slot, "railSymbol").color, Theme.colors.primary)
            slot.color = Qt.lighter(Theme.colors.primary, 1.0)
            compare(slot.symbolSwitches, 1)
            slot.filled = true
            compare(slot.symbolSwitches, 2)
        }

        function test_cross_fade_runs_with_motion_on() {
            Theme.reducedMotion = false
            const slot = createTemporaryObject(rail, host)
            waitForRendering(slot)
            slot.icon = 0xE7F4
            const leaving = findChild(slot, "railSymbolLeaving")
            verify(leaving.visible)
            compare(leaving.code, 0xE88A)
            tryCompare(findChild(slot, "railSymbol"), "opacity", 1, 1000)
            tryCompare(leaving, "visible", false)
        }

        function test_status_dot_scales_in_and_out() {
            Theme.reducedMotion = false
            const slot = createTemporaryObject(rail, host)
            const dot = findChild(slot, "railStatusDot")
            verify(!dot.visible)
            slot.statusColor = "#e53935"
            verify(dot.visible)
            verify(dot.scale < 1)
            tryCompare(dot, "scale", 1, 1000)
            compare(dot.x, 28)
            compare(dot.y, 8)
            slot.statusColor = null
            verify(!dot.visible)
            const leaving = findChild(slot, "railStatusLeaving")
            verify(leaving.visible)
            verify(leaving.scale > 0)
            tryCompare(leaving, "visible", false, 1000)
            compare(slot.statusSwitches, 2)
        }
    }

    TestCase {
        name: "WheelAndDragScrolling"
        when: windowShown

        function test_wheel_step_near_the_end_stops_at_the_end() {
            const wrap = createTemporaryObject(wheelStrip, host)
            waitForRendering(wrap)
            const strip = wrap.strip
            strip.contentX = 370
            mouseWheel(wrap, 150, 20, 0, -120)
            compare(strip.contentX, 400)
            mouseWheel(wrap, 150, 20, 0, -120)
            compare(strip.contentX, 400)
            mouseWheel(wrap, 150, 20, 0, 120)
            compare(strip.contentX, 300)
        }

        function test_strip_that_fits_does_not_move() {
            const wrap = createTemporaryObject(fittingStrip, host)
            waitForRendering(wrap)
            mouseWheel(wrap, 150, 20, 0, -120)
            compare(wrap.target.contentX, 0)
        }

        function test_a_list_drags_with_the_mouse() {
            verify(PosScrollBehavior.canDrag(PointerDevice.Mouse))
            const list = createTemporaryObject(longList, host)
            waitForRendering(list)
            mouseDrag(list, 100, 180, 0, -150)
            tryVerify(() => list.contentY > 50)
        }
    }
}
