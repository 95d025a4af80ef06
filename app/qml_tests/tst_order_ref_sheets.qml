import QtQuick
import QtTest
import Brelo.Ui
import Brelo.App.Ordering

// The register's two questions about the sale: open or merge a scanned order, and take-away
// or table for a menu item.
Item {
    id: host
    width: 1000
    height: 700

TestCase {
    id: testCase
    name: "OrderRefSheets"
    when: windowShown

    property var sheet: null
    property var answers: []

    function init() { answers = [] }
    function cleanup() {
        if (sheet && sheet.isOpen) sheet.dismiss()
        tryVerify(() => sheet === null || !sheet.visible)
        sheet = null
        wait(50)
    }
    function record(s) {
        sheet = s
        s.finished.connect((result, hasValue) => answers.push({ result: result, hasValue: hasValue }))
        tryVerify(() => findChild(host.parent, s.objectName) !== null || s.visible)
        wait(400)  // let the sheet finish opening
    }
    function paragraphs(s) {
        const body = findChild(s, "orderRefChoiceBody")
        verify(body !== null)
        let shown = 0
        for (let i = 0; i < body.children.length; ++i) {
            const child = body.children[i]
            if (child.visible && child.text !== undefined) shown++
        }
        return shown
    }

    function test_choiceSheetHasOneParagraphForAHeldSaleAndTwoOtherwise() {
        record(OrderRefSheets.showOrderRefChoiceSheet(host, true, "A-12"))
        compare(paragraphs(sheet), 1)
        compare(findChild(sheet, "orderRefChoiceParagraph").text,
                "The cart already has items. Add order A-12 to this sale, or open it on its own.")
        compare(findChild(sheet, "primaryAction").text, "Open A-12")
        compare(findChild(sheet, "secondaryAction").text, "Add to this sale")
        sheet.dismiss()
        tryVerify(() => sheet === null || !sheet.visible)
        record(OrderRefSheets.showOrderRefChoiceSheet(host, false, "A-12"))
        compare(paragraphs(sheet), 2)
        compare(findChild(sheet, "orderRefChoiceParkNote").text,
                "Opening it parks this sale. Get it back from Retrieve Sale.")
    }

    function test_choiceSheetAnswersByItsButtons_data() {
        return [{ tag: "open", button: "primaryAction", answer: "open" },
                { tag: "merge", button: "secondaryAction", answer: "merge" }]
    }
    function test_choiceSheetAnswersByItsButtons(data) {
        record(OrderRefSheets.showOrderRefChoiceSheet(host, false, "7"))
        mouseClick(findChild(sheet, data.button))
        tryCompare(answers, "length", 1)
        compare(answers[0].hasValue, true)
        compare(answers[0].result, data.answer)
    }

    function test_closingTheChoiceSheetGivesNoAnswer() {
        record(OrderRefSheets.showOrderRefChoiceSheet(host, false, "7"))
        mouseClick(host, 5, 5)  // outside the sheet
        tryCompare(answers, "length", 1)
        compare(answers[0].hasValue, false)
    }

    function test_menuItemSheetClosesOnlyByAChoice() {
        record(OrderRefSheets.showMenuItemActionSheet(host))
        mouseClick(host, 5, 5)
        sheet.back()
        wait(100)
        compare(answers.length, 0)
        verify(sheet.isOpen)
        const takeaway = findChild(sheet, "takeawayTile")
        const table = findChild(sheet, "assignTableTile")
        compare(takeaway.width, takeaway.height)
        compare(table.x - takeaway.x, takeaway.width + 12)
        mouseClick(table)
        tryCompare(answers, "length", 1)
        compare(answers[0].result, "assignTable")
    }

    Component {
        id: dialogComponent
        MenuItemActionDialog { width: 412 }
    }
    function test_dialogTilesShareTheWidthAndNameTheirChoice() {
        const dialog = createTemporaryObject(dialogComponent, host)
        const chosen = []
        dialog.chosen.connect(c => chosen.push(c))
        const tile = findChild(dialog, "takeawayTile")
        compare(tile.width, 200)
        mouseClick(tile)
        compare(chosen, ["takeaway"])
    }
}
}
