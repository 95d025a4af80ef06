import QtQuick
import QtTest
import Brelo.Ui

Item {
    id: host
    width: 1000
    height: 800

    // What lies under a modal surface: it must not see the taps that close it.
    MouseArea {
        id: underneath
        anchors.fill: parent
        property int taps: 0
        onClicked: taps += 1
    }

    Component {
        id: overlay
        OnScreenKeyboardOverlay {
            Rectangle { objectName: "keyboard"; width: 300; height: 220; color: "grey" }
        }
    }
    Component {
        id: card
        FrostedKeypadCard {
            Rectangle { width: 600; height: 200 }
        }
    }
    Component {
        id: listContent
        ListView {
            id: list
            property var scrollController: null
            property var sheet: null
            objectName: "sheetList"
            model: 50
            delegate: Rectangle { width: list.width; height: 48; color: index % 2 ? "white" : "lightgrey" }
            onScrollControllerChanged: if (scrollController) scrollController.attach(list)
        }
    }

    TestCase {
        name: "KeyboardAndSheets"
        when: windowShown

        function init() { Theme.reducedMotion = true; Theme.targetDark = false; underneath.taps = 0 }
        function cleanup() { Theme.targetDark = false }

        function test_keyboard_overlay_pads_the_keyboard() {
            const o = createTemporaryObject(overlay, host)
            compare(o.y + o.height, host.height)
            compare(o.width, host.width)
            compare(o.height, 16 + 220 + 24)
            const kb = findChild(o, "keyboard")
            const at = kb.mapToItem(o, 0, 0)
            compare(at.x, 16)
            compare(at.y, 16)
            o.bottomInset = 34
            compare(o.height, 16 + 220 + 34)
            compare(findChild(o, "keyboardOverlayCard").color, Theme.colors.surfaceContainerHigh)
            Theme.targetDark = true
            tryCompare(Theme, "dark", true)
            compare(findChild(o, "keyboardOverlayCard").color, Theme.colors.surfaceContainerLowest)
        }

        function test_frosted_card_width_follows_the_screen() {
            const c = createTemporaryObject(card, host, { screenWidth: 500 })
            compare(c.width, 280)
            c.screenWidth = 700
            compare(c.width, 360)
            c.screenWidth = 1300
            compare(c.width, 400)
            compare(findChild(c, "frostedKeypadBox").color, Theme.frostedSurface)
        }

        function test_caret_editor_from_qml() {
            const v = CaretTextEditor.insert({ text: "12", selectionStart: 1, selectionEnd: 1 }, "5")
            compare(v.text, "152")
            compare(v.selectionStart, 2)
            compare(CaretTextEditor.insert({ text: "12", selectionStart: 1, selectionEnd: 1 }, ""), null)
            compare(CaretTextEditor.backspaceWord({ text: "pay now  ", selectionStart: 9, selectionEnd: 9 }).text, "pay ")
            compare(OnScreenKeyboardMetrics.numericKeyboardHeight(1000, 600), 270)
        }

        function test_warning_shows_its_texts() {
            const w = Sheets.showBlockingWarning(host)
            compare(findChild(w, "blockingWarningTitle").text, "Unprocessed menu items detected.")
            compare(findChild(w, "blockingWarningMessage").text, "Please process pending menu items before continuing.")
            compare(findChild(w, "blockingWarningClose").text, "Close")
            compare(findChild(w, "blockingWarningTitle").color, Theme.colors.onError)
            compare(findChild(w, "blockingWarningBarrier").color, Theme.blockingErrorScrim)
            w.close()
        }

        function test_warning_closes_on_any_tap_and_nothing_else_happens_data() {
            return [{ tag: "barrier", target: "blockingWarningBarrier", x: 5, y: 5 },
                    { tag: "title", target: "blockingWarningTitle" },
                    { tag: "message", target: "blockingWarningMessage" },
                    { tag: "close", target: "blockingWarningClose" }]
        }
        function test_warning_closes_on_any_tap_and_nothing_else_happens(data) {
            const w = Sheets.showBlockingWarning(host)
            const closed = signalSpy.createObject(host, { target: w, signalName: "closed" })
            const target = findChild(w, data.target)
            if (data.x !== undefined) mouseClick(target, data.x, data.y)
            else mouseClick(target)
            compare(closed.count, 1)
            compare(underneath.taps, 0)
            closed.destroy()
        }

        function test_draggable_sheet_opens_at_90_percent_and_stops_at_half() {
            const s = Sheets.showDraggableBottomSheet(host, listContent, { topInset: 40, bottomInset: 34 })
            const panel = findChild(s, "draggableSheetPanel")
            const available = host.height - 40
            compare(panel.height, available * 0.9)
            compare(panel.y + panel.height, host.height)
            // The content ends 16 above the bottom inset.
            const body = findChild(s, "draggableSheetBody")
            compare(body.mapToItem(host, 0, body.height).y, host.height - 34 - 16)

            const handle = findChild(s, "draggableSheetHandle")
            mouseDrag(handle, handle.width / 2, 10, 0, 100)
            verify(panel.height < available * 0.9 - 50, "dragging the handle down shrinks the sheet")
            mouseDrag(handle, handle.width / 2, 10, 0, 600)
            compare(panel.height, available * 0.5)
            mouseDrag(handle, handle.width / 2, 10, 0, -800)
            compare(panel.height, available)
            s.dismiss()
        }

        function test_pulling_the_list_at_its_top_shrinks_the_sheet() {
            const s = Sheets.showDraggableBottomSheet(host, listContent)
            const panel = findChild(s, "draggableSheetPanel")
            const before = panel.height
            const list = s.content
            verify(list.atYBeginning)
            mouseDrag(list, list.width / 2, 40, 0, 200, Qt.LeftButton, Qt.NoModifier, 20)
            verify(panel.height < before, "the pull shrank the sheet: " + panel.height + " < " + before)
            s.dismiss()
        }

        function test_dismissing_the_draggable_sheet_answers_nothing() {
            const s = Sheets.showDraggableBottomSheet(host, listContent)
            const done = signalSpy.createObject(host, { target: s, signalName: "finished" })
            mouseClick(findChild(s, "draggableSheetBarrier"), 5, 5)
            compare(done.count, 1)
            compare(done.signalArguments[0][0], undefined)
            compare(done.signalArguments[0][1], false)
            compare(underneath.taps, 0)

            const again = Sheets.showDraggableBottomSheet(host, listContent)
            const done2 = signalSpy.createObject(host, { target: again, signalName: "finished" })
            again.finish("paid")
            compare(done2.signalArguments[0][0], "paid")
            compare(done2.signalArguments[0][1], true)
            done.destroy()
            done2.destroy()
        }
    }

    Component { id: signalSpy; SignalSpy {} }
}
