import QtQuick
import Brelo.Ui

// A list-and-detail screen on a wide layout: the rail list beside the floating detail card.
Rectangle {
    id: root
    color: Theme.applicationBackground

    Component {
        id: rail
        Column {
            spacing: 0
            RailListCountHeader { width: parent.width; count: 5; singular: "invoice" }
            Repeater {
                model: ["INV-2041", "INV-2040", "INV-2039", "INV-2038", "INV-2037"]
                RailListEntry {
                    required property int index
                    required property string modelData
                    width: parent.width
                    title: modelData
                    subtitle: ["Café Lumen", "Nordlicht GmbH", "", "Walk-in", "Hotel Sora"][index]
                    selected: index === 1
                    emphasised: index === 0
                    readonly property real amount: [84.5, 115.75, 12.9, 7.4, 248][index]
                    trailing: Component {
                        Text {
                            text: amount.toFixed(2) + " €"
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }
    Component {
        id: overview
        Column {
            spacing: 12
            DetailCardHeader { width: parent.width; title: "Nordlicht GmbH" }
            Repeater {
                model: [["Issued", "12 Mar 2026"], ["Due", "26 Mar 2026"], ["Total", "115.75 €"], ["Paid", "0.00 €"]]
                Item {
                    required property var modelData
                    width: parent.width
                    height: 24
                    Text { text: modelData[0]; font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.colors.onSurfaceVariant }
                    Text { anchors.right: parent.right; text: modelData[1]; font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.colors.onSurface }
                }
            }
        }
    }
    Component {
        id: empty
        DetailPanePlaceholder { icon: 0xE873; title: "No payments yet"; subtitle: "Payments recorded against this invoice appear here." }
    }
    Component {
        id: detail
        Item {
            DetailPaneSurface {
                anchors.fill: parent
                SplitViewTabbedLayout {
                    anchors.fill: parent
                    tabs: [{ label: "Overview", content: overview }, { label: "Payments", content: empty }]
                }
            }
        }
    }
    Component {
        id: sidePanel
        DetailPaneSurface {
            DetailPanePlaceholder {
                anchors.fill: parent
                icon: 0xE8B6
                title: "Select an invoice"
                subtitle: "Its details open here."
            }
        }
    }

    Loader {
        x: 16; y: 16
        width: 300
        height: parent.height - 32
        sourceComponent: rail
    }
    SplitViewContent {
        x: 332; y: 16
        width: parent.width - 348
        height: parent.height - 32
        mainContent: detail
        sidePanel: sidePanel
        sidePanelWidth: 280
    }
}
