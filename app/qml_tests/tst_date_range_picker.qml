import QtQuick
import QtTest
import Brelo.Ui
import Brelo.App

// The visible stage the tests create their objects on.
Item {
    id: host
    width: 900
    height: 800

    TestCase {
        id: testCase
        name: "DateRangePicker"
        when: windowShown
        width: 900
        height: 800

        Component {
            id: viewModelComponent
            DateRangePickerViewModel { now: "2025-03-12T10:00:00" }
        }
        Component {
            id: bodyComponent
            DateRangePickerBody {}
        }
        Component {
            id: monthComponent
            CalendarMonthView { width: 280; firstDate: "2020-01-01"; lastDate: "2025-03-12"; today: "2025-03-12" }
        }
        Component {
            id: chipComponent
            Item {
                width: 900
                height: 800
                property alias chip: chip
                DateRangePickerChip { id: chip; label: "Pick dates"; now: "2025-03-12T10:00:00" }
            }
        }
        Component {
            id: spyComponent
            SignalSpy {}
        }

        function init() { Theme.reducedMotion = true }

        function makeBody(width) {
            const vm = createTemporaryObject(viewModelComponent, host)
            const body = createTemporaryObject(bodyComponent, host, { viewModel: vm, width: width })
            return { vm: vm, body: body }
        }

        function test_the_body_switches_at_620_wide() {
            const narrow = makeBody(619)
            verify(findChild(narrow.body, "categoryChips") !== null)
            verify(findChild(narrow.body, "sideColumn") === null)
            verify(findChild(narrow.body, "calendarMonth0") !== null)
            compare(findChild(narrow.body, "calendarMonth1"), null)

            const wide = makeBody(620)
            verify(findChild(wide.body, "sideColumn") !== null)
            compare(findChild(wide.body, "categoryChips"), null)
            compare(findChild(findChild(wide.body, "calendarMonth0"), "calendarMonthTitle").text, "February 2025")
            compare(findChild(findChild(wide.body, "calendarMonth1"), "calendarMonthTitle").text, "March 2025")
            // The current month is on show: only the previous arrow is offered, on the left month.
            verify(findChild(findChild(wide.body, "calendarMonth0"), "calendarPrevious").visible)
            verify(!findChild(findChild(wide.body, "calendarMonth0"), "calendarNext").visible)
            verify(!findChild(findChild(wide.body, "calendarMonth1"), "calendarNext").visible)
            wide.vm.stepMonth(-1)
            tryVerify(() => findChild(findChild(wide.body, "calendarMonth1"), "calendarNext").visible)
        }

        function test_period_to_date_replaces_the_categories_and_back_keeps_the_range() {
            const wide = makeBody(700)
            wide.vm.selectPeriodToDate(1)
            wide.vm.selectCategory(3)
            tryVerify(() => findChild(wide.body, "periodToDateSublist") !== null)
            const selected = findChild(findChild(wide.body, "periodToDateSublist"), "optionTile1")
            verify(selected.selected)
            mouseClick(findChild(wide.body, "sublistBack"))
            tryVerify(() => findChild(wide.body, "categorySidebar") !== null)
            verify(findChild(findChild(wide.body, "categorySidebar"), "categoryTile5").selected)
            compare(wide.vm.label, "1 Mar \u2013 12 Mar 2025")
        }

        function test_typing_the_count_sends_only_numbers_above_zero() {
            const narrow = makeBody(600)
            narrow.vm.selectCategory(2)
            compare(narrow.vm.label, "Last 7 days")
            let field = null
            tryVerify(() => (field = findChild(narrow.body, "countField")) !== null)
            compare(field.text, "7")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_0)
            compare(field.text, "0")
            compare(narrow.vm.label, "Last 7 days")
            keyClick(Qt.Key_Backspace)
            compare(field.text, "")
            compare(narrow.vm.label, "Last 7 days")
            keyClick(Qt.Key_A)
            compare(field.text, "")
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_4)
            compare(narrow.vm.label, "Last 14 days")
            narrow.vm.setLastUnit(1)
            compare(narrow.vm.label, "Last 14 weeks")
            compare(field.text, "14")
        }

        function test_the_quarter_chip_of_the_choice_is_highlighted_until_a_day_is_tapped() {
            const narrow = makeBody(600)
            narrow.vm.selectCategory(4)
            let chips = null
            tryVerify(() => (chips = findChild(narrow.body, "quarterChips")) !== null && chips.visible)
            compare(chips.labels, ["Q4 2024", "Q3 2024", "Q2 2024", "Q1 2024"])
            narrow.vm.selectQuarter(1)
            compare(chips.selectedIndex, 1)
            narrow.vm.selectDay("2024-09-10")
            compare(chips.selectedIndex, -1)
        }

        function test_days_out_of_reach_are_dimmed_and_deaf() {
            const view = createTemporaryObject(monthComponent, host, { month: "2025-03-01" })
            const spy = createTemporaryObject(spyComponent, host, { target: view, signalName: "daySelected" })
            const future = findChild(view, "calendarDay_2025-03-13")
            verify(future.isDisabled)
            verify(findChild(future, "calendarDayNumber").color.a < 0.5)
            mouseClick(future)
            compare(spy.count, 0)
            const today = findChild(view, "calendarDay_2025-03-12")
            compare(findChild(today, "calendarDayNumber").font.weight, Font.Bold)
            mouseClick(today)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "2025-03-12")

            const old = createTemporaryObject(monthComponent, host, { month: "2019-12-01" })
            verify(findChild(old, "calendarDay_2019-12-31").isDisabled)
        }

        function test_leading_blanks_follow_the_first_weekday() {
            // June 2025 starts on a Sunday, March 2025 on a Saturday.
            const june = createTemporaryObject(monthComponent, host, { month: "2025-06-01", lastDate: "2025-12-31" })
            const juneFirst = findChild(june, "calendarDay_2025-06-01")
            compare(juneFirst.parent.x, 0)
            const march = createTemporaryObject(monthComponent, host, { month: "2025-03-01" })
            const marchFirst = findChild(march, "calendarDay_2025-03-01")
            fuzzyCompare(marchFirst.parent.x, 6 * march.width / 7, 0.5)
        }

        function bandOf(cell) { return findChild(cell, "calendarBand") }

        function test_a_range_shows_circles_on_its_ends_and_bands_between() {
            const view = createTemporaryObject(monthComponent, host,
                                               { month: "2025-03-01", rangeStart: "2025-03-03", rangeEnd: "2025-03-09" })
            const start = findChild(view, "calendarDay_2025-03-03")
            const middle = findChild(view, "calendarDay_2025-03-06")
            const end = findChild(view, "calendarDay_2025-03-09")
            const outside = findChild(view, "calendarDay_2025-03-10")
            verify(findChild(start, "calendarEndPoint").visible)
            verify(findChild(end, "calendarEndPoint").visible)
            verify(!findChild(middle, "calendarEndPoint").visible)
            // The strips overlap their neighbours by half a pixel.
            fuzzyCompare(bandOf(start).x, start.width / 2, 0.5)
            fuzzyCompare(bandOf(start).x + bandOf(start).width, start.width, 0.5)
            fuzzyCompare(bandOf(end).x, 0, 0.5)
            fuzzyCompare(bandOf(end).width, end.width / 2, 0.5)
            verify(bandOf(middle).visible)
            fuzzyCompare(bandOf(middle).width, middle.width, 1)
            verify(!bandOf(outside).visible)

            const single = createTemporaryObject(monthComponent, host,
                                                 { month: "2025-03-01", rangeStart: "2025-03-05", rangeEnd: "2025-03-05" })
            const one = findChild(single, "calendarDay_2025-03-05")
            verify(findChild(one, "calendarEndPoint").visible)
            verify(!bandOf(one).visible)
        }

        function test_a_band_across_a_month_end_continues_in_the_next_month() {
            const february = createTemporaryObject(monthComponent, host,
                                                   { month: "2025-02-01", rangeStart: "2025-02-25", rangeEnd: "2025-03-04" })
            const march = createTemporaryObject(monthComponent, host,
                                                { month: "2025-03-01", rangeStart: "2025-02-25", rangeEnd: "2025-03-04" })
            const lastOfFebruary = findChild(february, "calendarDay_2025-02-28")
            verify(bandOf(lastOfFebruary).visible)
            fuzzyCompare(bandOf(lastOfFebruary).width, lastOfFebruary.width, 1)
            const firstOfMarch = findChild(march, "calendarDay_2025-03-01")
            fuzzyCompare(bandOf(firstOfMarch).width, firstOfMarch.width, 1)
            verify(findChild(findChild(march, "calendarDay_2025-03-04"), "calendarEndPoint").visible)
        }

        function test_the_chip_answers_only_an_applied_selection() {
            const holder = createTemporaryObject(chipComponent, host)
            const chip = holder.chip
            const spy = createTemporaryObject(spyComponent, host, { target: chip, signalName: "selected" })
            chip.open()
            let sheet = chip.openSheet
            verify(sheet !== null)
            // Nothing chosen yet: no label and Apply is off.
            let apply = null
            tryVerify(() => (apply = findChild(sheet, "applyButton")) !== null)
            verify(!apply.enabled)
            compare(findChild(sheet, "footerLabel").text, "")
            sheet.dismiss()
            tryCompare(chip, "openSheet", null)
            compare(spy.count, 0)

            chip.open()
            sheet = chip.openSheet
            sheet.viewModel.selectQuarter(0)
            tryVerify(() => (apply = findChild(sheet, "applyButton")) !== null && apply.enabled)
            mouseClick(apply)
            tryCompare(spy, "count", 1)
            compare(spy.signalArguments[0][0].label, "Q4 2024")
            compare(spy.signalArguments[0][0].start, "2024-10-01")
            compare(spy.signalArguments[0][0].end, "2024-12-31")
            compare(chip.label, "Pick dates")
        }
    }
}
