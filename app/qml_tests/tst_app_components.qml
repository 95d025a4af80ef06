import QtQuick
import QtTest
import Brelo.Ui
import Brelo.App
import Brelo.AppTest

Item {
    id: host
    width: 1000
    height: 700

TestCase {
    id: testCase
    name: "AppComponents"
    when: windowShown

    function init() { KeyboardTestControls.reset() }
    function cleanup() {
        if (KeyboardEnvironment.popupKeyboard) KeyboardEnvironment.popupKeyboard.close()
        KeyboardTestControls.reset()
    }

    Component {
        id: keyboardComponent
        OnScreenKeyboard { width: 800; keyboardHeight: 240 }
    }
    Component {
        id: containerScene
        Item {
            width: 1000; height: 700
            property alias field: textField
            property alias button: button
            property int clicks: 0
            OnScreenKeyboardContainer {
                anchors.fill: parent
                PopupKeyboardFormField {
                    id: textField
                    x: 20; y: 20; width: 300
                    labelText: "Name"
                    initialValue: "Latte"
                }
                Rectangle {
                    id: button
                    x: 400; y: 20; width: 120; height: 48
                    color: "grey"
                    TapHandler { onTapped: clicks++ }
                }
            }
            PopupKeyboardHost {}
        }
    }
    Component {
        id: burstScene
        Column {
            width: 400
            property alias quantity: quantityField
            property alias search: searchBar
            property alias quantityText: quantityText
            property alias searchText: searchText
            TextEditingController { id: quantityText; text: "2" }
            TextEditingController { id: searchText }
            PopupKeyboardFormField {
                id: quantityField
                width: 200
                controller: quantityText
                popupKeyboardType: "numeric"
                labelText: "Quantity"
            }
            PrimarySearchBar {
                id: searchBar
                width: 300
                controller: searchText
                hintText: "Search"
            }
        }
    }
    Component {
        id: dropdownComponent
        SearchableDropdownField {
            width: 300
            label: "Cash drawer"
            hint: "Select a drawer"
        }
    }
    Component {
        id: contactComponent
        ContactInfoSection {
            emailController: TextEditingController {}
            phoneController: TextEditingController {}
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_a_keyboard_without_dismiss_leaves_an_inert_gap() {
        const keyboard = createTemporaryObject(keyboardComponent, host)
        const spy = createTemporaryObject(spyComponent, testCase, { target: keyboard, signalName: "keyPressed" })
        const gap = findChild(keyboard, "key_3_0")
        verify(gap !== null)
        compare(findChild(gap, "keyFace").visible, false)
        mouseClick(gap)
        compare(spy.count, 0)
        keyboard.hasDismiss = true
        // The rows are built anew; the old keys go on the next turn of the event loop.
        tryVerify(() => {
            const k = findChild(keyboard, "key_3_0")
            return k !== null && findChild(k, "keyFace").visible
        })
        const hide = findChild(keyboard, "key_3_0")
        mouseClick(hide)
        compare(spy.count, 1)
    }

    function test_a_tap_into_the_content_closes_the_drawer_and_still_reaches_the_control() {
        KeyboardTestControls.setOnScreenKeyboard(true)
        const scene = createTemporaryObject(containerScene, host)
        mouseClick(scene.field)
        tryCompare(KeyboardEnvironment, "keyboardOpen", true)
        verify(findChild(scene, "alphaNumericOnScreenKeyboardOverlay") !== null)
        // A tap on the content closes the drawer and still reaches the control.
        mouseClick(scene.button)
        compare(scene.clicks, 1)
        tryCompare(KeyboardEnvironment, "keyboardOpen", false)
        tryVerify(() => findChild(scene, "alphaNumericOnScreenKeyboardOverlay") === null)
    }

    function test_a_scan_burst_is_kept_out_of_a_number_field_but_typed_into_a_search_bar() {
        const scene = createTemporaryObject(burstScene, host)
        scene.quantity.forceFieldFocus()
        const code = "5901234123457"
        for (const c of code) keyClick(c)
        keyClick(Qt.Key_Return)
        KeyboardTestControls.advance(100)
        compare(scene.quantityText.text, "2")
        compare(KeyboardTestControls.logCount("PopupKeyboardFormField :: kept a barcode scan out of number field \"Quantity\""), 1)

        scene.search.field.forceFieldFocus()
        for (const c of code) keyClick(c)
        compare(scene.searchText.text, code)
    }

    function test_the_dropdown_ignores_taps_while_loading_or_disabled() {
        const drawers = [{ name: "Main cash drawer" }, { name: "Bar drawer" }]
        const field = createTemporaryObject(dropdownComponent, host, { items: drawers, value: drawers[0], isLoading: true })
        mouseClick(findChild(field, "dropdownTrigger"))
        compare(field.viewOpen, false)
        field.isLoading = false
        field.enabled = false
        mouseClick(findChild(field, "dropdownTrigger"))
        compare(field.viewOpen, false)
        field.enabled = true
        mouseClick(findChild(field, "dropdownTrigger"))
        tryCompare(field, "viewOpen", true)
        const list = findChild(field, "dropdownList")
        verify(list !== null)
        tryVerify(() => list.count === 2)
    }

    function test_contact_fields_stack_when_narrow_and_require_the_email_when_asked() {
        const section = createTemporaryObject(contactComponent, host, { width: 400, isEmailRequired: true })
        verify(section.phoneField.y > section.emailField.y)
        section.width = 900
        compare(section.phoneField.y, section.emailField.y)
        verify(section.phoneField.x > section.emailField.x)
        verify(!section.validate())
        compare(section.emailField.errorText, "Email address is required")
        compare(section.emailField.labelText, "Email Address *")
    }
}
}
