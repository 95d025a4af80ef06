import QtQuick
import QtTest
import Brelo.Ui

Item {
    id: host
    width: 900
    height: 600

    Component {
        id: rowFixed
        PriorityPlusRow {
            Rectangle { implicitWidth: 100; implicitHeight: 30 }
            Rectangle { implicitWidth: 100; implicitHeight: 30 }
            Rectangle { implicitWidth: 100; implicitHeight: 30 }
            moreButton: Rectangle { implicitWidth: 40; implicitHeight: 20 }
        }
    }
    Component {
        id: rowWidePinned
        PriorityPlusRow {
            Rectangle { implicitWidth: 100; implicitHeight: 30 }
            Rectangle { implicitWidth: 100; implicitHeight: 30 }
            Rectangle { implicitWidth: 500; implicitHeight: 30 }
            moreButton: Rectangle { implicitWidth: 40; implicitHeight: 30 }
        }
    }
    // The more button's width follows the hidden count (as a count chip's text does), so
    // the fit at 315 flips each time the button is rebuilt.
    Component {
        id: rowAlternating
        PriorityPlusRow {
            id: alternating
            property int rebuilds: 0
            onHiddenChanged: ++rebuilds
            Rectangle { implicitWidth: 100; implicitHeight: 30 }
            Rectangle { implicitWidth: 100; implicitHeight: 30 }
            Rectangle { implicitWidth: 100; implicitHeight: 30 }
            moreButton: Rectangle { implicitWidth: alternating.hidden.length === 1 ? 100 : 40; implicitHeight: 30 }
        }
    }
    Component {
        id: picker
        ViewPicker {
            width: 420
            labelOf: v => v.name
            iconOf: v => v.icon
            moreLabelOf: n => n + " more table views"
            allLabel: "All tables"
        }
    }
    Component {
        id: segmented
        ExpressiveSegmentedControl {
            segments: [
                { value: "light", icon: 0xE518, label: "Light" },
                { value: "dark", icon: 0xE51C, label: "Dark" },
                { value: "system", icon: 0xE1B1, label: "System" }
            ]
            selected: "light"
        }
    }

    readonly property var tableViews: [
        { name: "Terrace", icon: 0xE3A9 }, { name: "Main room", icon: 0xEA12 },
        { name: "Bar", icon: 0xE540 }, { name: "Upstairs", icon: 0xE5D8 },
        { name: "Garden", icon: 0xE3A9 }, { name: "Private dining", icon: 0xE7EF }
    ]

    TestCase {
        name: "PriorityPlusRow"
        when: windowShown

        function init() { Theme.reducedMotion = true }

        function itemsOf(row) {
            const list = []
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i] !== row.moreButton) list.push(row.children[i])
            return list
        }
        function shownIndices(row) {
            return itemsOf(row).map((c, i) => c.visible ? i : -1).filter(i => i >= 0)
        }

        function test_all_fit_without_more_button() {
            const row = createTemporaryObject(rowFixed, host, { width: 316 })
            waitForRendering(row)
            compare(shownIndices(row), [0, 1, 2])
            compare(itemsOf(row).map(c => c.x), [0, 108, 216])
            compare(row.contentWidth, 316)
            verify(!row.moreButton.visible)
            compare(row.hidden, [])
        }

        function test_one_short_hides_the_last_and_shows_more_a_frame_later() {
            const row = createTemporaryObject(rowFixed, host, { width: 315 })
            row.layoutNow()
            // The first layout already hides the third item but the more button was not
            // rebuilt for it yet.
            compare(shownIndices(row), [0, 1])
            verify(!row.moreButton.visible)
            compare(row.hidden, [])
            tryCompare(row, "moreShown", true)
            compare(row.hidden, [2])
            verify(row.moreButton.visible)
            compare(row.moreButton.x, 216)
            // Vertically centred in the 30 high row.
            compare(row.moreButton.y, 5)
            compare(row.contentWidth, 256)
            compare(row.implicitHeight, 30)
            verify(!row.overflowing)
        }

        function test_pinned_item_stays_and_its_predecessor_gives_way() {
            const row = createTemporaryObject(rowFixed, host, { width: 315, pinnedIndex: 2 })
            tryCompare(row, "moreShown", true)
            compare(shownIndices(row), [0, 2])
            compare(row.hidden, [1])
            compare(itemsOf(row)[2].x, 108)
        }

        function test_pinned_item_wider_than_the_room_is_shown_and_clipped() {
            const row = createTemporaryObject(rowWidePinned, host, { width: 315, pinnedIndex: 2 })
            tryCompare(row, "moreShown", true)
            compare(shownIndices(row), [2])
            compare(row.hidden, [0, 1])
            verify(row.contentWidth > 315)
            verify(row.overflowing)
            verify(row.clip)
            row.width = 800
            tryCompare(row, "overflowing", false)
            verify(!row.clip)
            tryCompare(row, "hidden", [])
        }

        function test_alternating_width_settles_after_three_rebuilds() {
            const row = createTemporaryObject(rowAlternating, host, { width: 315 })
            tryCompare(row, "rebuilds", 3)
            wait(100)
            compare(row.rebuilds, 3)
            // A new width starts over.
            row.width = 400
            tryCompare(row, "hidden", [])
            compare(row.rebuilds, 4)
        }
    }

    TestCase {
        name: "ViewPicker"
        when: windowShown

        function init() { Theme.reducedMotion = true }

        function chips(p) {
            const row = findChild(p, "viewChipRow")
            const list = []
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i].objectName === "viewChip") list.push(row.children[i])
            return list
        }

        function test_selected_last_view_stays_and_the_ones_before_move_to_the_count_chip() {
            const p = createTemporaryObject(picker, host, { views: host.tableViews, selected: host.tableViews[5] })
            const row = findChild(p, "viewChipRow")
            tryCompare(row, "moreShown", true)
            const list = chips(p)
            verify(list[5].visible)
            verify(list[5].selected)
            verify(list[0].visible)
            const hidden = row.hidden
            verify(hidden.length > 0)
            verify(hidden.indexOf(5) < 0)
            // The hidden ones are the ones between the last that fits and the selected one.
            compare(hidden[hidden.length - 1], 4)
            const more = findChild(p, "moreViewsChip")
            compare(more.text, "+" + hidden.length)
            compare(more.Accessible.name, hidden.length + " more table views")
            // The selected chip sits right before the count chip.
            verify(list[5].x < more.x)
        }

        function test_count_chip_reads_three_more_table_views() {
            const p = createTemporaryObject(picker, host, { views: host.tableViews, width: 330 })
            const row = findChild(p, "viewChipRow")
            tryCompare(row, "moreShown", true)
            // Find a width that hides exactly three views.
            let w = 330
            while (row.hidden.length !== 3 && w < 900) { w += 10; p.width = w; wait(30) }
            compare(row.hidden.length, 3)
            tryCompare(findChild(p, "moreViewsChip").Accessible, "name", "3 more table views")
        }

        function test_tapping_chips_reports_the_view_or_none() {
            const p = createTemporaryObject(picker, host, { views: host.tableViews.slice(0, 2), selected: host.tableViews[0] })
            const spy = createTemporaryObject(signalSpyComponent, host, { target: p, signalName: "viewChosen" })
            waitForRendering(p)
            const list = chips(p)
            mouseClick(list[0])
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], null)
            mouseClick(list[1])
            compare(spy.signalArguments[1][0].name, "Main room")
        }

        function test_count_chip_menu_chooses_a_hidden_view() {
            const p = createTemporaryObject(picker, host, { views: host.tableViews })
            const spy = createTemporaryObject(signalSpyComponent, host, { target: p, signalName: "viewChosen" })
            const row = findChild(p, "viewChipRow")
            tryCompare(row, "moreShown", true)
            mouseClick(findChild(p, "moreViewsChip"))
            const menu = findChild(p, "moreViewsMenu")
            tryCompare(menu, "opened", true)
            compare(menu.entries.length, row.hidden.length)
            compare(menu.entries[0].text, host.tableViews[row.hidden[0]].name)
            menu.entryChosen(0)
            compare(spy.signalArguments[0][0], host.tableViews[row.hidden[0]])
        }

        function test_menu_form_without_selection_shows_all_label_outlined() {
            const p = createTemporaryObject(picker, host, { views: host.tableViews, asMenu: true })
            const button = findChild(p, "viewMenuButton")
            verify(button.visible)
            compare(button.variant, "outlined")
            compare(findChild(p, "viewMenuLabel").text, "All tables")
            compare(button.iconCode, 0xE9B0)
            const menu = findChild(p, "viewMenu")
            compare(menu.entries[0].text, "All tables")
            verify(menu.entries[0].checked)
            verify(!menu.entries[1].checked)
            p.filledMenuButton = true
            compare(button.variant, "tonal")
        }

        function test_menu_form_with_selection_is_tonal_and_marks_the_view() {
            const p = createTemporaryObject(picker, host, { views: host.tableViews, asMenu: true, selected: host.tableViews[2] })
            const button = findChild(p, "viewMenuButton")
            compare(button.variant, "tonal")
            compare(findChild(p, "viewMenuLabel").text, "Bar")
            compare(button.iconCode, 0xE540)
            const menu = findChild(p, "viewMenu")
            verify(!menu.entries[0].checked)
            verify(menu.entries[3].checked)
            const spy = createTemporaryObject(signalSpyComponent, host, { target: p, signalName: "viewChosen" })
            menu.entryChosen(0)
            compare(spy.signalArguments[0][0], null)
            menu.entryChosen(1)
            compare(spy.signalArguments[1][0].name, "Terrace")
            p.filledMenuButton = false
            compare(button.variant, "outlined")
        }
    }

    Component { id: signalSpyComponent; SignalSpy {} }

    TestCase {
        name: "ExpressiveSegmentedControl"
        when: windowShown

        function init() { Theme.reducedMotion = true }
        function cleanup() { Theme.reducedMotion = true }

        function segments(control) {
            const list = []
            const walk = it => {
                for (let i = 0; i < it.children.length; ++i) {
                    if (it.children[i].objectName === "segment") list.push(it.children[i])
                    walk(it.children[i])
                }
            }
            walk(control)
            return list
        }

        function test_tapping_the_selected_segment_reports_it_again() {
            const control = createTemporaryObject(segmented, host)
            const spy = createTemporaryObject(signalSpyComponent, host, { target: control, signalName: "changed" })
            waitForRendering(control)
            mouseClick(segments(control)[0])
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "light")
            mouseClick(segments(control)[2])
            compare(spy.signalArguments[1][0], "system")
        }

        function test_only_the_selected_segment_shows_its_label() {
            const control = createTemporaryObject(segmented, host)
            waitForRendering(control)
            const list = segments(control)
            verify(list[0].isSelected)
            compare(list[0].Accessible.name, "")
            compare(list[1].Accessible.name, "Dark")
            const narrowWidth = list[1].width
            verify(list[0].width > narrowWidth + 20)
        }

        function test_changes_at_once_under_reduced_motion() {
            const control = createTemporaryObject(segmented, host)
            waitForRendering(control)
            const before = control.implicitWidth
            control.selected = "system"
            tryVerify(() => control.implicitWidth !== before)
            // No animation: the track already has its new width.
            compare(control.width, control.implicitWidth)
            compare(segments(control)[2].background.color, Theme.colors.primaryContainer)
        }

        function test_animates_the_track_with_motion_on() {
            Theme.reducedMotion = false
            const control = createTemporaryObject(segmented, host, { selected: "dark" })
            waitForRendering(control)
            tryCompare(control, "width", control.implicitWidth)
            const before = control.implicitWidth
            control.selected = "system"
            tryVerify(() => control.implicitWidth !== before)
            verify(control.width !== control.implicitWidth)
            tryCompare(control, "width", control.implicitWidth, 1000)
        }
    }
}
