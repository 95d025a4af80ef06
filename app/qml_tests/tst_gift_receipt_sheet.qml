import QtQuick
import QtTest
import Brelo.Ui
import Brelo.App.Ordering

Item {
    id: host
    width: 1100
    height: 760

    GiftReceiptSheetSamples { id: samples }
    Component {
        id: sheetComponent
        GiftReceiptSelectionSheet {}
    }

    TestCase {
        id: testCase
        name: "GiftReceiptSheet"
        when: windowShown

        property var sheet: null
        property var vm: null

        SignalSpy { id: finishedSpy; signalName: "finished" }

        function open(scenario) {
            vm = samples.create(scenario)
            finishedSpy.clear()
            finishedSpy.target = vm
            sheet = Sheets.show(host, sheetComponent, { viewModel: vm })
            verify(sheet !== null)
            if (scenario !== "loading") tryCompare(vm, "loading", false)
            wait(50)
        }
        function cleanup() {
            if (sheet && sheet.isOpen) sheet.dismiss()
            sheet = null
            host.width = 1100
            wait(20)
        }
        function find(name) { return findChild(sheet, name) }
        // A tap, then the rebuilt lists settle (replaced delegates are gone).
        function tap(item) {
            verify(item !== null)
            mouseClick(item)
            wait(50)
        }
        function paneLine(paneName, lineId) {
            const pane = find(paneName)
            return pane ? findChild(pane, "line_" + lineId) : null
        }

        function test_nothingToPrint() {
            open("empty")
            verify(find("giftEmptyText").visible)
            compare(find("giftPrint").enabled, false)
            compare(find("giftPrint").text, "Print Selected")
            mouseClick(find("giftCancel"))
            compare(finishedSpy.count, 1)
            compare(finishedSpy.signalArguments[0][0], false)
        }

        function test_wideOpensWithAnEmptyGiftReceiptBesideTheAvailableItems() {
            open("issue")
            const gift = find("giftPane")
            verify(gift.visible)
            verify(findChild(gift, "paneEmptyText").visible)
            compare(findChild(gift, "paneEmptyText").text, "No items added yet")
            verify(find("availablePane").visible)
            verify(paneLine("availablePane", "l1") !== null)
            verify(!find("giftModeSwitch").visible)
        }

        function test_narrowOpensOnTheEmptyGiftReceiptPane() {
            host.width = 480
            open("issue")
            verify(find("giftPane").visible)
            verify(findChild(find("giftPane"), "paneEmptyText").visible)
            verify(!find("availablePane").visible)
        }

        function test_twoTapsMoveALineOfTwoWholly() {
            open("issue")
            tap(paneLine("availablePane", "l1"))
            const badge = findChild(findChild(find("availablePane"), "group_10"), "countBadge")
            compare(badge.label, "2/3")
            tap(paneLine("availablePane", "l1"))
            tryVerify(() => paneLine("availablePane", "l1") === null)
            const moved = paneLine("giftPane", "l1")
            verify(moved !== null)
            compare(findChild(moved, "quantityChip").label, "2×")
            compare(find("giftPrint").text, "Print Selected (2)")
        }

        function test_moveAllEmptiesTheAvailableItemsAndPrintReturnsTheChoice() {
            open("issue")
            compare(find("giftAllAction").text, "Move all")
            mouseClick(find("giftAllAction"))
            tryCompare(findChild(find("availablePane"), "paneEmptyText"), "visible", true)
            compare(findChild(find("availablePane"), "paneEmptyText").text, "All items added")
            compare(find("giftAllAction").text, "Clear all")
            compare(find("giftPrint").text, "Print Selected (7)")
            mouseClick(find("giftPrint"))
            compare(finishedSpy.count, 1)
            compare(finishedSpy.signalArguments[0][0], true)
        }

        function test_collapsingAGroupCollapsesItInBothPanes() {
            open("issue")
            tap(paneLine("availablePane", "l3"))
            verify(paneLine("giftPane", "l3") !== null)
            const header = findChild(findChild(find("availablePane"), "group_20"), "groupHeader")
            tap(header)
            tryVerify(() => paneLine("availablePane", "l3") === null && paneLine("giftPane", "l3") === null)
        }

        function test_anExpiredReceiptShowsExpiredAndCanBeTicked() {
            open("reprint")
            verify(find("giftReprintPane") !== null)
            const expired = find("reprint_r2")
            verify(findChild(expired, "expiredText").visible)
            verify(!findChild(find("reprint_r1"), "expiredText").visible)
            verify(!findChild(find("reprint_r3"), "issuedText").visible)
            compare(findChild(find("reprint_r1"), "issuedText").text, "Issued 09/06/2026")
            mouseClick(expired)
            tryCompare(findChild(find("reprint_r2"), "reprintCheck"), "checked", true)
            compare(find("giftPrint").text, "Print Selected (1)")
            compare(find("giftAllAction").text, "Select all")
        }

        function test_theModeSwitchKeepsBothChoices() {
            open("both")
            verify(find("giftModeSwitch").visible)
            compare(find("giftModeIssue").text, "Issue new (6)")
            compare(find("giftModeReprint").text, "Reprint (3)")
            tap(paneLine("availablePane", "l1"))
            tap(find("giftModeReprint"))
            tryVerify(() => find("reprint_r1") !== null)
            tap(find("reprint_r1"))
            tryCompare(find("giftPrint"), "text", "Print Selected (2)")
            compare(find("giftModeIssue").text, "Issue new (6)")
            const choice = vm.choice()
            compare(choice.mintQuantities["l1"], 1)
            compare(choice.reprintReceiptIds, ["r1"])
        }

        function test_aFailedLoadOffersRetry() {
            open("failed")
            compare(find("giftErrorText").text, "Failed to load items. Please try again.")
            verify(find("giftRetry").visible)
            verify(find("giftAllAction").visible)
            mouseClick(find("giftRetry"))
            tryCompare(find("giftErrorText"), "visible", true)
        }

        function test_dismissingWhileLoadingGivesNothing() {
            open("loading")
            verify(find("giftLoading").visible)
            sheet.dismiss()
            compare(finishedSpy.count, 1)
            compare(finishedSpy.signalArguments[0][0], false)
            samples.release()
            wait(50)
            compare(vm.loading, true)
            compare(finishedSpy.count, 1)
        }
    }
}
