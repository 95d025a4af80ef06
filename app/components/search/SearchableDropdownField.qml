import QtQuick
import QtQuick.Templates as T
import Brelo.Ui
import Brelo.App

// A form field that picks one item of a list through a full-screen searchable list view, with
// validation, loading and error states. Items are shown by their `name`.
Item {
    id: root
    objectName: "searchableDropdownField"
    required property string label
    property var items: []
    property var value: null
    // function(item) answering an error text, or an empty one / null.
    property var validator: null
    property bool isLoading: false
    required property string hint
    property string errorText: ""
    // function(displayText, hasError, onTap) building the trigger instead of the standard one.
    property Component triggerComponent: null
    readonly property string displayText: value !== null && value !== undefined ? DropdownTexts.nameOf(value) : ""
    readonly property bool canOpen: enabled && !isLoading
    property string validationError: ""
    readonly property string shownError: validationError !== "" ? validationError : errorText
    readonly property bool viewOpen: view.opened

    signal changed(var item)

    function validate() {
        const error = validator ? validator(value) : ""
        validationError = error ? error : ""
        return validationError === ""
    }
    function open() {
        if (!canOpen) return
        search.searchText = ""
        viewController.clear()
        view.open()
    }
    function pick(item) {
        view.close()
        root.changed(item)
    }

    onValueChanged: validationError = ""
    implicitWidth: 320
    implicitHeight: column.implicitHeight

    TextEditingController {
        id: viewController
        onTextChanged: search.searchText = text
    }
    DropdownSearch {
        id: search
        items: root.items
    }

    Column {
        id: column
        width: root.width
        spacing: 4
        DropdownTriggerButton {
            id: trigger
            objectName: "dropdownTrigger"
            visible: root.triggerComponent === null
            width: column.width
            displayText: root.displayText
            hintText: root.hint
            labelText: root.label
            isLoading: root.isLoading
            hasError: root.shownError !== ""
            enabled: root.canOpen
            tapAction: root.canOpen ? function() { root.open() } : null
        }
        Loader {
            active: root.triggerComponent !== null
            width: column.width
            sourceComponent: root.triggerComponent
        }
        Text {
            objectName: "dropdownError"
            visible: root.shownError !== ""
            text: root.shownError
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.colors.error
        }
    }

    T.Popup {
        id: view
        objectName: "dropdownSearchView"
        parent: T.Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        padding: 0
        onOpened: {
            if (KeyboardEnvironment.onScreenKeyboard && KeyboardEnvironment.popupKeyboard)
                dropdownKeyboard.openFor(viewController)
        }
        onClosed: if (KeyboardEnvironment.popupKeyboard) KeyboardEnvironment.popupKeyboard.close()
        background: Rectangle { color: Theme.colors.surface }
        contentItem: Column {
            spacing: 0
            Item {
                width: view.width
                height: 64
                Icon {
                    id: back
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    code: 0xe5c4
                    TapHandler { onTapped: view.close() }
                }
                PopupKeyboardFormField {
                    objectName: "dropdownSearchField"
                    anchors.left: back.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    controller: viewController
                    hintText: DropdownTexts.searchHint(root.label)
                    decorated: false
                    clearInitialOnFirstInput: false
                }
            }
            Rectangle { width: view.width; height: 1; color: Theme.colors.outlineVariant }
            ListView {
                objectName: "dropdownList"
                width: view.width
                height: view.height - 65
                clip: true
                model: search.shown
                delegate: Rectangle {
                    readonly property var item: root.items[modelData]
                    readonly property bool chosen: root.value !== null && root.value !== undefined && item === root.value
                    objectName: "dropdownRow"
                    width: ListView.view.width
                    height: 52
                    color: chosen ? Qt.rgba(Theme.colors.primaryContainer.r, Theme.colors.primaryContainer.g, Theme.colors.primaryContainer.b, 0.3) : "transparent"
                    Text {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: DropdownTexts.nameOf(parent.item)
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        color: Theme.colors.onSurface
                    }
                    Icon {
                        visible: parent.chosen
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        code: 0xe5ca
                        size: 18
                        color: Theme.colors.primary
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.pick(parent.item) }
                }
                Text {
                    objectName: "dropdownEmptyMessage"
                    anchors.centerIn: parent
                    padding: 16
                    visible: search.emptyMessage !== ""
                    text: search.emptyMessage
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }
    }
    DropdownKeyboardOpener { id: dropdownKeyboard }
}
