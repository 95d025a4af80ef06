import QtQuick
import QtQuick.Templates as T
import Brelo.Ui
import Brelo.App

// The application's one text field. With the configuration's on-screen keyboard on, a number
// field shows the number pad in a popover under itself and any other field opens the letter
// keyboard drawer; otherwise it takes the hardware and system keyboards. A number field keeps
// barcode-scanner bursts out of itself, and a field left empty gets its last committed text
// back.
Item {
    id: field
    objectName: "popupKeyboardFormField"

    // The edited text; without one the field keeps a controller of its own with `initialValue`.
    property TextEditingController controller: null
    property string initialValue: ""
    readonly property TextEditingController effectiveController: controller ? controller : ownController
    // "numeric" or "alphanumeric".
    property string popupKeyboardType: "alphanumeric"
    property string labelText: ""
    property string hintText: ""
    property string helperText: ""
    property string suffixText: ""
    property alias suffix: suffixSlot.data
    property Component prefix: null
    // "", "done", "search", "next".
    property string textInputAction: ""
    property bool clearInitialOnFirstInput: true
    property bool unfocusOnSubmit: true
    property var inputFormatters: []
    property bool readOnly: false
    property bool autofocus: false
    property int maxLength: -1
    property int maxLines: 1
    property int minLines: 1
    property int horizontalAlignment: TextInput.AlignLeft
    property bool decorated: true
    property real textPixelSize: 16
    property int textWeight: Font.Normal
    property color fillColor: Theme.dark ? Theme.colors.surfaceContainerHigh : Theme.colors.surfaceContainerLowest
    property real cornerRadius: 12
    property real horizontalPadding: 12
    // function(text) answering an error text, or an empty one / null when the text is valid.
    property var validator: null
    property string errorText: ""
    readonly property bool hasFocus: inputLoader.item ? inputLoader.item.activeFocus : false
    readonly property Item inputItem: inputLoader.item
    readonly property alias fieldLogic: fieldState
    readonly property bool onScreenKeyboard: KeyboardEnvironment.onScreenKeyboard
    readonly property bool multiLine: maxLines > 1

    signal changed(string text)
    signal fieldSubmitted(string text)
    signal tapped()
    signal tapOutside()

    function validate() {
        const error = validator ? validator(effectiveController.text) : ""
        errorText = error ? error : ""
        return errorText === ""
    }
    function forceFieldFocus() { if (inputLoader.item) inputLoader.item.forceActiveFocus() }

    implicitWidth: 240
    implicitHeight: column.implicitHeight
    opacity: enabled ? 1 : 0.38

    property bool _syncing: false
    function _syncFromController() {
        const c = effectiveController
        const input = inputLoader.item
        if (!c || !input) return
        _syncing = true
        if (input.text !== c.text) input.text = c.text
        if (c.selectionStart >= 0) {
            if (c.selectionStart === c.selectionEnd) input.cursorPosition = c.selectionStart
            else input.select(c.selectionStart, c.selectionEnd)
        }
        _syncing = false
    }
    function _inputEdited() {
        if (_syncing) return
        const input = inputLoader.item
        const caret = input.cursorPosition
        const start = input.selectionStart !== input.selectionEnd ? input.selectionStart : caret
        const end = input.selectionStart !== input.selectionEnd ? input.selectionEnd : caret
        fieldState.systemEdit(input.text, start, end)
        _syncFromController()
    }

    TextEditingController { id: ownController }
    Component.onCompleted: {
        if (!controller && initialValue !== "") ownController.text = initialValue
        fieldState.controller = effectiveController
        _syncFromController()
        if (autofocus) forceFieldFocus()
    }
    onInitialValueChanged: if (!controller) ownController.text = initialValue
    onEffectiveControllerChanged: { fieldState.controller = effectiveController; _syncFromController() }
    Component.onDestruction: fieldState.dispose()
    Connections {
        target: field.effectiveController
        function onValueChanged() { field._syncFromController() }
    }

    PopupKeyboardFormFieldState {
        id: fieldState
        popupKeyboardType: field.popupKeyboardType
        inputFormatters: field.inputFormatters
        clearInitialOnFirstInput: field.clearInitialOnFirstInput
        unfocusOnSubmit: field.unfocusOnSubmit
        textInputAction: field.textInputAction
        label: field.labelText
        maxLength: field.maxLength
        readOnly: field.readOnly
        enabled: field.enabled
        keyTarget: inputLoader.item
        onChanged: text => field.changed(text)
        onFieldSubmitted: text => field.fieldSubmitted(text)
        onFocusRequested: field.forceFieldFocus()
        onUnfocusRequested: if (inputLoader.item) inputLoader.item.focus = false
        onFocusNextRequested: {
            const input = inputLoader.item
            const next = input ? input.nextItemInFocusChain(true) : null
            if (next && next !== input) next.forceActiveFocus(Qt.TabFocusReason)
        }
        onTapOutsideNotified: field.tapOutside()
    }

    Column {
        id: column
        width: field.width
        spacing: 4

        Text {
            visible: field.decorated && field.labelText !== ""
            text: field.labelText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: field.errorText !== "" ? Theme.colors.error : field.hasFocus ? Theme.colors.primary : Theme.colors.onSurfaceVariant
        }
        Rectangle {
            id: box
            objectName: "fieldBox"
            width: column.width
            height: field.multiLine
                    ? Math.max(field.minLines, Math.min(field.maxLines, inputLoader.item ? inputLoader.item.lineCount : 1)) * (field.textPixelSize * 1.4) + 24
                    : Math.max(field.decorated ? 48 : 40, field.textPixelSize * 1.5 + 16)
            radius: field.cornerRadius
            color: field.decorated ? field.fillColor : "transparent"
            border.width: field.decorated ? (field.hasFocus || field.errorText !== "" ? 2 : 1) : 0
            border.color: field.errorText !== "" ? Theme.colors.error : field.hasFocus ? Theme.colors.primary : Theme.colors.outlineVariant

            Loader {
                id: prefixLoader
                anchors.left: parent.left
                anchors.leftMargin: field.prefix ? 8 : 0
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: field.prefix
            }
            Loader {
                id: inputLoader
                anchors.left: prefixLoader.right
                anchors.leftMargin: field.horizontalPadding
                anchors.right: suffixRow.left
                anchors.rightMargin: field.suffixText !== "" || suffixSlot.children.length > 0 ? 8 : field.horizontalPadding
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.topMargin: field.multiLine ? 12 : 0
                anchors.bottomMargin: field.multiLine ? 12 : 0
                sourceComponent: field.multiLine ? multiLineInput : singleLineInput
                onLoaded: field._syncFromController()
            }
            Text {
                anchors.fill: inputLoader
                visible: field.effectiveController.text === "" && field.hintText !== ""
                text: field.hintText
                verticalAlignment: field.multiLine ? Text.AlignTop : Text.AlignVCenter
                horizontalAlignment: field.horizontalAlignment === TextInput.AlignHCenter ? Text.AlignHCenter : Text.AlignLeft
                font.family: Theme.fontFamily
                font.pixelSize: field.textPixelSize
                color: Theme.colors.onSurfaceVariant
                elide: Text.ElideRight
            }
            Row {
                id: suffixRow
                anchors.right: parent.right
                anchors.rightMargin: field.suffixText !== "" || suffixSlot.children.length > 0 ? 8 : 0
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    objectName: "fieldSuffixText"
                    visible: field.suffixText !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: field.suffixText
                    font.family: Theme.fontFamily
                    font.pixelSize: field.textPixelSize
                    color: Theme.colors.onSurfaceVariant
                }
                Row { id: suffixSlot; anchors.verticalCenter: parent.verticalCenter }
            }
            TapHandler {
                gesturePolicy: TapHandler.DragThreshold
                grabPermissions: PointerHandler.ApprovesTakeOverByAnything
                onTapped: {
                    if (!field.enabled) return
                    if (!field.onScreenKeyboard || !field.hasFocus) field.forceFieldFocus()
                    fieldState.tapped()
                    field.tapped()
                }
            }
        }
        Text {
            visible: text !== ""
            width: column.width
            wrapMode: Text.Wrap
            text: field.errorText !== "" ? field.errorText : field.helperText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: field.errorText !== "" ? Theme.colors.error : Theme.colors.onSurfaceVariant
        }
    }

    Component {
        id: singleLineInput
        TextInput {
            objectName: "fieldInput"
            verticalAlignment: TextInput.AlignVCenter
            horizontalAlignment: field.horizontalAlignment
            font.family: Theme.fontFamily
            font.pixelSize: field.textPixelSize
            font.weight: field.textWeight
            color: Theme.colors.onSurface
            selectionColor: Theme.colors.primaryContainer
            selectedTextColor: Theme.colors.onPrimaryContainer
            clip: true
            readOnly: field.readOnly
            enabled: field.enabled
            activeFocusOnPress: !field.onScreenKeyboard || field.popupKeyboardType !== "numeric"
            inputMethodHints: field.onScreenKeyboard ? Qt.ImhNoPredictiveText : (field.popupKeyboardType === "numeric" ? Qt.ImhDigitsOnly : Qt.ImhNone)
            onTextChanged: field._inputEdited()
            onActiveFocusChanged: fieldState.focusChanged(activeFocus)
            onAccepted: fieldState.submittedFromKeyboard()
        }
    }
    Component {
        id: multiLineInput
        TextEdit {
            objectName: "fieldInput"
            wrapMode: TextEdit.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: field.textPixelSize
            color: Theme.colors.onSurface
            selectionColor: Theme.colors.primaryContainer
            selectedTextColor: Theme.colors.onPrimaryContainer
            clip: true
            readOnly: field.readOnly
            enabled: field.enabled
            onTextChanged: field._inputEdited()
            onActiveFocusChanged: fieldState.focusChanged(activeFocus)
        }
    }

    // The number pad under a number field while it has the focus (on-screen keyboard on).
    T.Popup {
        id: popover
        objectName: "numericPopover"
        parent: box
        y: box.height + 8
        x: 0
        margins: 16
        padding: 0
        focus: false
        closePolicy: T.Popup.NoAutoClose
        visible: field.onScreenKeyboard && field.popupKeyboardType === "numeric" && field.hasFocus
        onOpened: fieldState.numericPopoverShown()
        onClosed: fieldState.numericPopoverHidden()
        contentItem: FrostedKeypadCard {
            NumericPopupWindow {
                width: 320
                controller: field.effectiveController
                inputFormatters: field.inputFormatters
                hasDismiss: true
                onChanged: fieldState.numericInput()
                onDismiss: if (field.inputItem) field.inputItem.focus = false
            }
        }
        background: Item {}
    }
}
