import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// One pane of the issue panes: the groups with lines for it, each a card with a header (name,
// count badge, expand icon) and its line tiles. A tap on a line moves one unit across.
Item {
    id: pane
    required property GiftReceiptSelectionViewModel viewModel
    property bool giftPane: true
    readonly property var groups: giftPane ? viewModel.giftGroups : viewModel.availableGroups

    Text {
        objectName: "paneEmptyText"
        visible: pane.groups.length === 0
        anchors.centerIn: parent
        text: pane.giftPane ? "No items added yet" : "All items added"
        font.family: Theme.fontFamily
        font.pixelSize: 15
        color: Theme.colors.onSurfaceVariant
    }

    ListView {
        anchors.fill: parent
        clip: true
        spacing: 12
        model: pane.groups
        delegate: OutlinedCard {
            id: card
            required property var modelData
            objectName: "group_" + (modelData.key === "" ? "none" : modelData.key)
            width: ListView.view.width
            elevation: 0
            color: Theme.colors.surfaceContainerLow
            implicitHeight: groupColumn.implicitHeight

            Column {
                id: groupColumn
                width: parent.width

                Item {
                    objectName: "groupHeader"
                    width: parent.width
                    height: 48
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.modelData.taxonName
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.colors.onSurface
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        // The count badge: count / total, in the primary colours above 0.
                        Rectangle {
                            objectName: "countBadge"
                            readonly property string label: card.modelData.count + "/" + card.modelData.total
                            anchors.verticalCenter: parent.verticalCenter
                            height: 24
                            width: badgeText.implicitWidth + 20
                            radius: 12
                            color: card.modelData.count > 0 ? Theme.colors.primary : Theme.colors.surfaceContainerHighest
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: parent.label
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: card.modelData.count > 0 ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
                            }
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            code: card.modelData.expanded ? 0xe5ce : 0xe5cf
                            size: 22
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: pane.viewModel.toggleGroup(card.modelData.key)
                    }
                }

                Repeater {
                    model: card.modelData.expanded ? card.modelData.items : []
                    delegate: Item {
                        id: tile
                        required property var modelData
                        objectName: "line_" + modelData.id
                        width: groupColumn.width
                        height: tileColumn.implicitHeight + 16

                        Rectangle {
                            anchors.top: parent.top
                            width: parent.width
                            height: 1
                            color: Theme.colors.outlineVariant
                        }
                        Column {
                            id: tileColumn
                            x: 16
                            y: 8
                            width: parent.width - 32
                            spacing: 4
                            Row {
                                spacing: 10
                                // The quantity chip.
                                Rectangle {
                                    objectName: "quantityChip"
                                    readonly property string label: tile.modelData.quantity + "×"
                                    height: 24
                                    width: Math.max(32, chipText.implicitWidth + 14)
                                    radius: 6
                                    color: Theme.colors.secondaryContainer
                                    Text {
                                        id: chipText
                                        anchors.centerIn: parent
                                        text: parent.label
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 13
                                        font.weight: Font.Medium
                                        color: Theme.colors.onSecondaryContainer
                                    }
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: tile.modelData.title
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    color: Theme.colors.onSurface
                                }
                            }
                            Text {
                                visible: tile.modelData.variantOptions !== ""
                                leftPadding: 42
                                text: tile.modelData.variantOptions
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: Theme.colors.onSurfaceVariant
                            }
                            Repeater {
                                model: tile.modelData.details
                                delegate: Row {
                                    required property var modelData
                                    leftPadding: modelData.nested ? 54 : 42
                                    spacing: 6
                                    Text {
                                        text: modelData.text
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 13
                                        color: Theme.colors.onSurfaceVariant
                                    }
                                    // The fee tag.
                                    Rectangle {
                                        visible: modelData.fee
                                        height: 18
                                        width: feeText.implicitWidth + 10
                                        radius: 4
                                        color: Theme.colors.tertiaryContainer
                                        Text {
                                            id: feeText
                                            anchors.centerIn: parent
                                            text: "FEE"
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 10
                                            font.bold: true
                                            color: Theme.colors.onTertiaryContainer
                                        }
                                    }
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: pane.giftPane ? pane.viewModel.moveToAvailable(tile.modelData.id)
                                                     : pane.viewModel.moveToGift(tile.modelData.id)
                        }
                    }
                }
            }
        }
    }
}
