import QtQuick
import QtTest
import Brelo.Ui
import Brelo.App

// The visible stage the tests create their objects on.
Item {
    id: host
    width: 1000
    height: 800

    TestCase {
        id: testCase
        name: "MaintenanceOverlays"
        when: windowShown
        width: 1000
        height: 800

        // Stands in for the root application's maintenance overlay.
        Component {
            id: fakeOverlayComponent
            QtObject {
                property bool available: true
                property bool maintenanceMode: false
                property string deviceLabel: "v5.40.0"
                property bool sheetOpen: false
                property bool staging: false
                property string stagingText: "acme.brelo.dev"
                property var actions: [
                    { key: "logs", title: "View logs", subtitle: "Open the in-app log viewer", icon: 0xE873 },
                    { key: "13", title: "Printers", subtitle: "Discover, test, and program printers", icon: 0xE8AD },
                    { key: "2", title: "Device info", subtitle: "Version, pairing, and platform details", icon: 0xE88E } ]
                property var printerActions: [
                    { key: "1", title: "Find printers", subtitle: "Discover printers nearby", icon: 0xE8B6 } ]
                property var log: []
                function openSheet() {
                    log.push("openSheet")
                    if (sheetOpen) return false
                    sheetOpen = true
                    return true
                }
                function sheetClosed() { log.push("sheetClosed"); sheetOpen = false }
                function longPress() { log.push("longPress") }
                function pageOf(key) { return key === "logs" ? -1 : parseInt(key) }
                function runAction(key) { log.push("run:" + key + (sheetOpen ? ":open" : ":closed")) }
                function exitMaintenance() { log.push("exit") }
            }
        }
        Component {
            id: overlaysComponent
            Item {
                width: 1000
                height: 800
                property alias overlays: overlays
                MaintenanceOverlays { id: overlays; anchors.fill: parent }
            }
        }
        Component {
            id: mainComponent
            Loader { source: "qrc:/Brelo/App/qml/Main.qml"; width: 640; height: 360 }
        }

        function init() { Theme.reducedMotion = true }
        // A sheet a failed test left open would lie over the next test.
        function cleanup() {
            for (const sheet of openSheets(host)) sheet.destroy()
        }

        function make(props) {
            const fake = createTemporaryObject(fakeOverlayComponent, host, props || {})
            const holder = createTemporaryObject(overlaysComponent, host)
            holder.overlays.overlay = fake
            return { fake: fake, root: holder, overlays: holder.overlays }
        }

        // Sheets open over the whole window: on the top-most item.
        function openSheets(item) {
            let top = item
            while (top.parent) top = top.parent
            const sheets = []
            for (let i = 0; i < top.children.length; ++i) {
                const child = top.children[i]
                if (child.objectName === "maintenanceAdminSheet" && child.isOpen) sheets.push(child)
            }
            return sheets
        }

        function test_maintenance_off_shows_the_handle_and_no_notch() {
            const s = make()
            verify(findChild(s.overlays, "maintenanceEntryHandle").visible)
            verify(!findChild(s.overlays, "maintenanceNotch").visible)
            const handle = findChild(s.overlays, "maintenanceEntryHandle")
            compare(handle.x, 4)
            compare(handle.y, 4)
            compare(handle.width, 60)
            s.fake.available = false
            verify(!handle.visible)
        }

        function test_a_long_press_on_the_handle_runs_the_prompt() {
            const s = make()
            const handle = findChild(s.overlays, "maintenanceEntryHandle")
            mousePress(handle, 30, 30)
            wait(1000)
            mouseRelease(handle, 30, 30)
            compare(s.fake.log, ["longPress"])
        }

        function test_maintenance_on_shows_the_notch_with_the_device_label() {
            const s = make({ maintenanceMode: true, deviceLabel: "Device 17 \u00b7 v5.40.0" })
            const notch = findChild(s.overlays, "maintenanceNotch")
            verify(notch.visible)
            verify(!findChild(s.overlays, "maintenanceEntryHandle").visible)
            compare(findChild(notch, "maintenanceNotchLabel").text, "Device 17 \u00b7 v5.40.0")
            compare(notch.Accessible.name, "Maintenance mode. Tap to open admin actions.")
            fuzzyCompare(notch.x + notch.width / 2, 500, 1)
            compare(notch.y, 8)
        }

        function test_two_quick_taps_open_one_sheet_and_page_thirteen_goes_back_to_the_list() {
            const s = make({ maintenanceMode: true })
            // The first tap opens the sheet; a second one that arrives before the sheet is up
            // reaches the notch too and opens nothing.
            mouseClick(findChild(s.overlays, "maintenanceNotch"))
            findChild(s.overlays, "maintenanceAdminBar").openSheet()
            compare(openSheets(s.root).length, 1)
            compare(s.fake.log, ["openSheet", "openSheet"])
            const sheet = openSheets(s.root)[0]
            compare(sheet.pages.length, 18)
            compare(sheet.currentPage.title, "Maintenance mode")
            let printers = null
            tryVerify(() => (printers = findChild(sheet, "maintenanceAction_13")) !== null)
            mouseClick(printers)
            compare(sheet.pageIndex, 13)
            compare(sheet.currentPage.title, "Printers")
            mouseClick(findChild(sheet, "sheetBackButton"))
            compare(sheet.pageIndex, 0)
            compare(findChild(sheet, "maintenanceFooterLabel").text, "v5.40.0")

            // An action that leaves the sheet closes it first.
            mouseClick(findChild(sheet, "maintenanceAction_logs"))
            compare(s.fake.log[s.fake.log.length - 1], "run:logs:closed")
            tryCompare(s.fake, "sheetOpen", false)
        }

        function test_the_exit_button_closes_the_sheet_then_leaves_maintenance() {
            const s = make({ maintenanceMode: true })
            findChild(s.overlays, "maintenanceAdminBar").openSheet()
            const sheet = openSheets(s.root)[0]
            let button = null
            tryVerify(() => (button = findChild(sheet, "exitMaintenanceButton")) !== null)
            compare(button.text, "Exit maintenance mode")
            mouseClick(button)
            compare(s.fake.log, ["openSheet", "sheetClosed", "exit"])
        }

        function test_the_staging_banner_shows_the_domain_and_nothing_in_production() {
            const s = make()
            const banner = findChild(s.overlays, "stagingBanner")
            verify(!banner.visible)
            s.fake.staging = true
            verify(banner.visible)
            compare(banner.width, 80)
            compare(findChild(banner, "stagingText").text, "acme.brelo.dev")
            compare(findChild(banner, "stagingText").font.pixelSize, 10)
        }

        function test_the_root_screen_carries_the_overlays() {
            const loader = createTemporaryObject(mainComponent, host)
            tryCompare(loader, "status", Loader.Ready)
            const overlays = findChild(loader.item, "screenOverlays")
            verify(overlays !== null)
            compare(overlays.overlay, null)
            verify(!findChild(overlays, "maintenanceNotch").visible)
        }
    }
}
