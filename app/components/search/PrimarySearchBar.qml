import QtQuick
import Brelo.Ui
import Brelo.App

// The search bar of the list screens: searches 300 ms after the last change and at once on
// submit; a cancel button and an optional trailing control.
Item {
    id: bar
    objectName: "primarySearchBar"
    required property TextEditingController controller
    property string hintText: ""
    property bool showCancelAlways: false
    property bool autofocus: false
    property bool rounded: false
    property Component trailing: null
    property color fillColor: Theme.dark ? Theme.colors.surfaceContainerHigh : Theme.colors.surfaceContainerLow
    readonly property bool cancelVisible: showCancelAlways || controller.text !== ""
    readonly property alias field: searchField

    signal search(string text)
    signal cancel()

    implicitWidth: 320
    implicitHeight: rounded ? 56 : 40

    SearchDebouncer {
        id: debounce
        onSearch: text => bar.search(text)
    }
    Component.onDestruction: debounce.cancel()
    Component.onCompleted: if (autofocus) searchField.forceFieldFocus()

    Rectangle {
        anchors.fill: parent
        radius: bar.rounded ? 100 : 12
        color: bar.fillColor
    }
    Icon {
        id: searchIcon
        anchors.left: parent.left
        anchors.leftMargin: bar.rounded ? 16 : 12
        anchors.verticalCenter: parent.verticalCenter
        size: bar.rounded ? 24 : 20
        code: 0xe8b6
        color: Theme.colors.onSurfaceVariant
    }
    PopupKeyboardFormField {
        id: searchField
        anchors.left: searchIcon.right
        anchors.leftMargin: 8
        anchors.right: suffix.left
        anchors.verticalCenter: parent.verticalCenter
        controller: bar.controller
        popupKeyboardType: "alphanumeric"
        textInputAction: "search"
        hintText: bar.hintText
        decorated: false
        horizontalPadding: 0
        textPixelSize: bar.rounded ? 16 : 14
        clearInitialOnFirstInput: true
        unfocusOnSubmit: true
        onChanged: text => debounce.changed(text)
        onFieldSubmitted: text => debounce.submitted(text)
    }
    Row {
        id: suffix
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        Item {
            objectName: "searchCancel"
            width: bar.cancelVisible ? 36 : 0
            height: 36
            visible: bar.cancelVisible
            Icon {
                anchors.centerIn: parent
                code: 0xe5cd
                size: 20
                color: Theme.colors.onSurfaceVariant
            }
            TapHandler {
                onTapped: {
                    bar.cancel()
                    bar.controller.clear()
                }
            }
        }
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: bar.trailing
            // Taps on the trailing control stay with it.
            TapHandler { gesturePolicy: TapHandler.WithinBounds }
        }
    }
}
