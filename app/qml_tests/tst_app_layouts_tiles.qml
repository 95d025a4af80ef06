import QtQuick
import QtTest
import Brelo.Ui
import Brelo.App

// The visible stage the tests create their objects on.
Item {
    id: host
    width: 1300
    height: 800

    TestCase {
        id: testCase
        name: "AppLayoutsButtonsTiles"
        when: windowShown
        width: 1300
        height: 800

        Component {
            id: twoPaneComponent
            ResizableTwoPaneWidget {
                height: 400
                deviceWidth: 1300
                leftBuilder: Component { Rectangle { objectName: "leftContent"; color: "red" } }
                rightBuilder: Component { Rectangle { objectName: "rightContent"; color: "blue" } }
            }
        }
        Component {
            id: splitComponent
            ResponsiveSplitViewScaffold {
                height: 400
                rail: Component { Rectangle { objectName: "railContent" } }
                detail: Component { Rectangle { objectName: "detailContent" } }
                narrowBody: Component { Rectangle { objectName: "narrowContent" } }
            }
        }
        Component {
            id: radioComponent
            RadioButton { width: 240; groupValue: "full"; value: "full"; label: "Pay in full" }
        }
        Component {
            id: multiComponent
            MultiSelectButton { width: 240; maxSelection: 2; label: "No onions" }
        }
        Component {
            id: tileComponent
            GridTileWidget { width: 160; height: 160; title: "Espresso"; color: "#7a4b2a" }
        }
        Component {
            id: avatarComponent
            InitialsAvatar { radius: 20 }
        }
        Component {
            id: tasksComponent
            TaskProgressList { width: 300 }
        }
        Component {
            id: switchComponent
            ServiceViewSwitch { width: 400; current: "floor" }
        }
        Component {
            id: logoComponent
            ApplicationLogo { height: 24 }
        }
        Component {
            id: spyComponent
            SignalSpy {}
        }

        function init() { Theme.reducedMotion = true }
        function cleanup() { Theme.targetDark = false }

        function test_two_panes_start_at_seven_tenths_with_a_handle() {
            const pane = createTemporaryObject(twoPaneComponent, host, { width: 1004 })
            compare(findChild(pane, "twoPaneLeft").width, 700)
            compare(findChild(pane, "twoPaneRight").x, 704)
            compare(findChild(pane, "twoPaneRight").width, 300)
            const handle = findChild(pane, "twoPaneHandle")
            verify(handle.visible)
            compare(handle.x, 686)
            verify(findChild(pane, "leftContent") !== null)
            verify(findChild(pane, "rightContent") !== null)
            compare(pane.leftBreakpoint, "medium")
            compare(pane.rightBreakpoint, "small")
        }

        function test_dragging_the_handle_stops_at_the_bounds() {
            const pane = createTemporaryObject(twoPaneComponent, host, { width: 1004 })
            const handle = findChild(pane, "twoPaneHandle")
            mouseDrag(handle, 16, 200, 400, 0)
            tryCompare(pane.model, "fraction", 0.85)
            compare(findChild(pane, "twoPaneLeft").width, 850)
            mouseDrag(findChild(pane, "twoPaneHandle"), 16, 200, -1200, 0)
            tryCompare(pane.model, "fraction", 0.2)
        }

        function test_an_empty_row_and_a_one_pane_device() {
            const empty = createTemporaryObject(twoPaneComponent, host, { width: 0 })
            verify(!findChild(empty, "twoPaneLeft").visible)
            verify(!findChild(empty, "twoPaneHandle").visible)
            const narrow = createTemporaryObject(twoPaneComponent, host, { width: 800, deviceWidth: 800 })
            compare(findChild(narrow, "twoPaneLeft").width, 800)
            verify(!findChild(narrow, "twoPaneRight").visible)
            verify(!findChild(narrow, "twoPaneHandle").visible)
        }

        function test_the_split_view_is_wide_from_840() {
            const wide = createTemporaryObject(splitComponent, host, { width: 840 })
            verify(findChild(wide, "splitViewPanes") !== null)
            verify(findChild(wide, "railContent") !== null)
            compare(findChild(wide, "narrowContent"), null)
            fuzzyCompare(findChild(wide, "splitViewPanes").fraction, 0.22, 1e-9)
            const narrow = createTemporaryObject(splitComponent, host, { width: 839 })
            verify(findChild(narrow, "narrowContent") !== null)
            compare(findChild(narrow, "splitViewPanes"), null)
        }

        function test_a_chosen_radio_is_a_primary_pill_and_reports_again_when_tapped() {
            const radio = createTemporaryObject(radioComponent, host)
            const spy = createTemporaryObject(spyComponent, host, { target: radio, signalName: "changed" })
            const background = findChild(radio, "radioBackground")
            compare(background.radius, 24)
            compare(background.color, Theme.colors.primary)
            verify(findChild(radio, "radioBadge").visible)
            compare(findChild(findChild(radio, "radioBadge"), "roundedIconGlyph").code, 0xE5CA)
            compare(findChild(findChild(radio, "radioBadge"), "roundedIconGlyph").color, Theme.colors.primary)
            compare(findChild(findChild(radio, "radioBadge"), "roundedIconCircle").color, Theme.colors.onPrimary)
            mouseClick(radio)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "full")

            radio.groupValue = "split"
            compare(background.radius, 12)
            compare(background.color, Theme.colors.tertiaryContainer)
            verify(!findChild(findChild(radio, "radioBadge"), "roundedIconGlyph").visible)
            radio.shouldShowDisabledIcon = false
            verify(!findChild(radio, "radioBadge").parent.visible)

            radio.enabled = false
            compare(radio.opacity, 0.5)
            mouseClick(radio)
            compare(spy.count, 1)
        }

        function test_a_toned_radio_takes_the_tones_colours() {
            const tone = { tone: "#8e24aa", onTone: "#ffffff", toneContainer: "#f3e5f5", onToneContainer: "#4a148c" }
            const radio = createTemporaryObject(radioComponent, host, { tone: tone })
            compare(findChild(radio, "radioBackground").color, Qt.color("#8e24aa"))
            compare(findChild(radio, "radioLabel").color, Qt.color("#ffffff"))
            compare(findChild(findChild(radio, "radioBadge"), "roundedIconCircle").color, Qt.color("#ffffff"))
            compare(findChild(findChild(radio, "radioBadge"), "roundedIconGlyph").color, Qt.color("#8e24aa"))
            radio.groupValue = "other"
            compare(findChild(radio, "radioBackground").color, Qt.color("#f3e5f5"))
            compare(findChild(radio, "radioLabel").color, Qt.color("#4a148c"))
        }

        function test_a_radio_picture_that_fails_shows_the_fallback_symbol() {
            const radio = createTemporaryObject(radioComponent, host, { prefixImage: "file:///nowhere/missing.png" })
            tryVerify(() => findChild(radio, "radioPrefixImage").status === Image.Error)
            verify(!findChild(radio, "radioPrefixImage").visible)
        }

        function test_multi_select_at_its_most_ignores_a_third() {
            const full = createTemporaryObject(multiComponent, host, { selectedValues: ["a", "b"], value: "c" })
            const spy = createTemporaryObject(spyComponent, host, { target: full, signalName: "changed" })
            verify(!findChild(full, "multiSelectBadge").visible)
            mouseClick(full)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], ["a", "b"])
            full.value = "a"
            verify(findChild(full, "multiSelectBadge").visible)
            mouseClick(full)
            compare(spy.signalArguments[1][0], ["b"])
            compare(full.validationMessage, "")
            full.minSelection = 3
            compare(full.validationMessage, "Please select at least 3 item(s).")
        }

        function test_tile_titles_follow_the_settings() {
            const plain = createTemporaryObject(tileComponent, host)
            verify(findChild(plain, "tileTitleBox").visible)
            compare(findChild(plain, "tileTitle").maximumLineCount, 4)
            const zero = createTemporaryObject(tileComponent, host, { titleMaxLines: 0 })
            verify(!findChild(zero, "tileTitleBox").visible)
            const never = createTemporaryObject(tileComponent, host, { titleVisibility: "never" })
            verify(!findChild(never, "tileTitleBox").visible)
            const pictured = createTemporaryObject(tileComponent, host,
                                                   { titleVisibility: "when_no_image", imageUrl: "https://cdn.example/a.png" })
            verify(!findChild(pictured, "tileTitleBox").visible)
            pictured.showImage = false
            verify(findChild(pictured, "tileTitleBox").visible)
            verify(!findChild(pictured, "tilePicture").visible)
        }

        function test_a_badge_with_a_symbol_and_a_picture_shows_the_picture() {
            const both = createTemporaryObject(tileComponent, host, { icon: 0xE8CC, iconUrl: "qrc:/assets/svgs/brelo_logo.svg" })
            verify(findChild(both, "tileBadgePicture").visible)
            verify(!findChild(both, "tileBadgeSymbol").visible)
            const symbol = createTemporaryObject(tileComponent, host, { icon: 0xE8CC })
            verify(findChild(symbol, "tileBadgeSymbol").visible)
            const neither = createTemporaryObject(tileComponent, host)
            verify(!findChild(neither, "tileBadgeSymbol").visible)
            verify(!findChild(neither, "tileBadgePicture").visible)
        }

        function test_a_folder_tile_is_a_pile_that_taps_anywhere() {
            const folder = createTemporaryObject(tileComponent, host, { flat: false })
            const spy = createTemporaryObject(spyComponent, host, { target: folder, signalName: "tapped" })
            verify(findChild(folder, "tilePile") !== null)
            verify(findChild(folder, "backCard") !== null)
            mouseClick(folder, 10, 150)
            compare(spy.count, 1)
        }

        function test_avatar_initials() {
            compare(findChild(createTemporaryObject(avatarComponent, host, { firstName: "maria", lastName: "borg" }), "avatarInitials").text, "MB")
            compare(findChild(createTemporaryObject(avatarComponent, host, { firstName: "", lastName: "borg" }), "avatarInitials").text, "B")
            compare(findChild(createTemporaryObject(avatarComponent, host), "avatarInitials").text, "?")
        }

        function test_task_progress_is_the_completed_share() {
            const list = createTemporaryObject(tasksComponent, host, { tasks: [
                { label: "Database", taskState: "completed" },
                { label: "Configuration", taskState: "inProgress" },
                { label: "Printers", taskState: "pending" } ] })
            const track = findChild(list, "taskProgressTrack")
            const bar = findChild(list, "taskProgressBar")
            fuzzyCompare(bar.width, track.width / 3, 0.01)
            compare(bar.color, Theme.colors.primary)
            list.hasError = true
            compare(bar.color, Theme.colors.error)
            const none = createTemporaryObject(tasksComponent, host, { tasks: [] })
            verify(!none.visible)
        }

        function test_the_service_switch_opens_the_bookings() {
            const sw = createTemporaryObject(switchComponent, host)
            const spy = createTemporaryObject(spyComponent, host, { target: sw, signalName: "routeRequested" })
            const tabs = findChild(sw, "serviceViewTabs")
            tabs.tabTapped(0)
            compare(spy.count, 0)
            tabs.tabTapped(1)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "/pos/reservations")
        }

        function test_logos_turn_pink_in_the_dark_and_dim_when_disabled() {
            const logo = createTemporaryObject(logoComponent, host, { enabled: false })
            compare(logo.opacity, 0.38)
            compare(logo.source, "qrc:/assets/svgs/brelo_logo.svg")
            tryCompare(findChild(logo, "logoImage"), "status", Image.Ready)
            Theme.targetDark = true
            tryCompare(Theme, "dark", true)
            compare(logo.source, "qrc:/assets/svgs/brelo_logo_pink.svg")
        }
    }
}
