import QtQuick
import Brelo.Ui
import Brelo.App

// The picker's action bar: the current label, "Cancel" and "Apply" (only with a range).
Item {
    id: footer
    required property DateRangePickerViewModel viewModel
    signal cancelled()
    signal applied(var result)
    implicitHeight: 44

    Text {
        objectName: "footerLabel"
        width: footer.width - buttons.width - 12
        anchors.verticalCenter: parent.verticalCenter
        text: footer.viewModel.label
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 14 * Theme.textScale
        font.weight: Font.Medium
        color: Theme.colors.onSurface
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        UiButton {
            objectName: "cancelButton"
            variant: "outlined"
            text: "Cancel"
            onClicked: footer.cancelled()
        }
        UiButton {
            objectName: "applyButton"
            variant: "filled"
            text: "Apply"
            enabled: footer.viewModel.canApply
            onClicked: footer.applied(footer.viewModel.result())
        }
    }
}
