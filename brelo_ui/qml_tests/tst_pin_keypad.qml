import QtQuick
import QtTest
import Brelo.Ui

Item {
    id: host
    width: 800
    height: 700

    // A caller that keeps the digits, as every PIN screen does.
    Component {
        id: caller
        Item {
            id: screen
            anchors.fill: parent
            property var calls: []
            property string pin: ""
            property alias pad: keypad
            property alias field: field
            Column {
                PinSpheres { objectName: "spheres"; filledCount: screen.pin.length; total: 4 }
                PinKeypad {
                    id: keypad
                    enteredLength: screen.pin.length
                    autoSubmit: true
                    onDigit: d => { screen.pin += d; screen.calls.push(d) }
                    onBackspace: { screen.pin = screen.pin.slice(0, -1); screen.calls.push("backspace") }
                    onSubmit: screen.calls.push("submit")
                }
                TextInput { id: field; objectName: "otherField"; width: 200; height: 30 }
            }
        }
    }

    TestCase {
        name: "PinKeypad"
        when: windowShown

        function init() { Theme.reducedMotion = true }

        function digitKey(screen, d) {
            const keys = findAll(screen.pad, "pinDigitButton")
            for (const k of keys) if (k.digit === d) return k
            return null
        }
        function findAll(item, name) {
            const out = []
            const walk = it => {
                for (let i = 0; i < it.children.length; ++i) {
                    const c = it.children[i]
                    if (c.objectName === name) out.push(c)
                    walk(c)
                }
            }
            walk(item)
            return out
        }
        // Hardware keys are taken at most one per 30 ms: a person's pace.
        function typeKey(key, text) {
            wait(45)
            keyClick(key)
        }

        function test_keys_in_reading_order() {
            const screen = createTemporaryObject(caller, host)
            const digits = findAll(screen.pad, "pinDigitButton").map(k => k.digit)
            compare(digits.join(""), "1234567890")
            compare(findChild(screen.pad, "pinBackspaceKey").iconCode, 0xE14A)
            verify(screen.pad.width <= 272)
        }

        function test_on_screen_digits_submit_once_when_complete() {
            const screen = createTemporaryObject(caller, host)
            for (const d of ["4", "0", "0", "7"]) mouseClick(digitKey(screen, d))
            compare(screen.calls, ["4", "0", "0", "7", "submit"])
            compare(findAll(screen, "pinSphere").filter(s => s.filled).length, 4)
            // A fifth digit is dropped.
            mouseClick(digitKey(screen, "1"))
            compare(screen.calls.length, 5)
            mouseClick(findChild(screen.pad, "pinBackspaceKey"))
            compare(screen.pin, "400")
            compare(findAll(screen, "pinSphere").filter(s => s.filled).length, 3)
        }

        function test_busy_submit_key_shows_a_ring_and_refuses() {
            const screen = createTemporaryObject(caller, host)
            screen.pad.isLoading = true
            screen.pad.highlightSubmit = true
            const submitKey = findChild(screen.pad, "pinSubmitKey")
            verify(!submitKey.enabled)
            verify(findChild(submitKey, "pinIconProgress").visible)
            verify(!findChild(submitKey, "pinIconGlyph").visible)
            compare(findChild(submitKey, "pinIconFill").color, Theme.colors.primary)
            mouseClick(submitKey)
            for (const d of ["1", "2", "3", "4"]) mouseClick(digitKey(screen, d))
            compare(screen.calls, ["1", "2", "3", "4"])
        }

        function test_hardware_keys_reach_the_pad() {
            const screen = createTemporaryObject(caller, host)
            typeKey(Qt.Key_1)
            typeKey(Qt.Key_2)
            typeKey(Qt.Key_Backspace)
            typeKey(Qt.Key_Delete)
            typeKey(Qt.Key_9)
            compare(screen.calls, ["1", "2", "backspace", "backspace", "9"])
        }

        function test_a_focused_text_field_keeps_its_keys() {
            const screen = createTemporaryObject(caller, host)
            screen.field.forceActiveFocus()
            typeKey(Qt.Key_5)
            typeKey(Qt.Key_6)
            compare(screen.calls, [])
            compare(screen.field.text, "56")
            screen.field.focus = false
            screen.forceActiveFocus()
            typeKey(Qt.Key_7)
            compare(screen.calls, ["7"])
        }

        function test_a_page_on_top_mutes_the_pad() {
            const screen = createTemporaryObject(caller, host)
            const warning = Sheets.showBlockingWarning(screen)
            typeKey(Qt.Key_3)
            compare(screen.calls, [])
            warning.close()
            screen.forceActiveFocus()
            typeKey(Qt.Key_3)
            compare(screen.calls, ["3"])
        }

        function test_spheres_fill_from_the_left() {
            const screen = createTemporaryObject(caller, host)
            screen.pin = "12"
            const spheres = findAll(screen, "pinSphere")
            compare(spheres.length, 4)
            compare(spheres.map(s => s.filled), [true, true, false, false])
            compare(spheres[0].color, Theme.colors.onSurface)
        }
    }
}
