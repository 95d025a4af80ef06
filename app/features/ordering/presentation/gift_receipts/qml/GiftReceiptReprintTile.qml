import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// One receipt that may be printed again: a checkbox, its item, code, issue date and, when
// past its expiry, "Expired". Expired receipts can be ticked too.
Rectangle {
    id: tile
    required property var modelData
    required property GiftReceiptSelectionViewModel viewModel
    objectName: "reprint_" + modelData.id
    implicitHeight: column.implicitHeight + 20
    radius: 12
    color: modelData.selected ? Theme.colors.secondaryContainer : Theme.colors.surfaceContainerLow
    border.width: 1
    border.color: Theme.colors.outlineVariant

    Icon {
        id: check
        objectName: "reprintCheck"
        readonly property bool checked: tile.modelData.selected
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        code: checked ? 0xe834 : 0xe835
        size: 24
        color: checked ? Theme.colors.primary : Theme.colors.onSurfaceVariant
    }
    Column {
        id: column
        x: 52
        y: 10
        width: parent.width - 64
        spacing: 3
        Text {
            text: tile.modelData.title
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Medium
            color: Theme.colors.onSurface
        }
        Text {
            visible: tile.modelData.variantOptions !== ""
            text: tile.modelData.variantOptions
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.colors.onSurfaceVariant
        }
        Text {
            text: tile.modelData.code
            font.family: Theme.monoFontFamily
            font.pixelSize: 13
            color: Theme.colors.onSurface
        }
        Row {
            spacing: 10
            visible: tile.modelData.issued !== "" || tile.modelData.expired
            Text {
                objectName: "issuedText"
                visible: tile.modelData.issued !== ""
                text: tile.modelData.issued
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
            }
            Text {
                objectName: "expiredText"
                visible: tile.modelData.expired
                text: "Expired"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.colors.error
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: tile.viewModel.toggleReprint(tile.modelData.id)
    }
}
