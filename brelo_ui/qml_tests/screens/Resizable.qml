import QtQuick
import Brelo.Ui

// The settings layout: a rail whose width staff drag, beside the content.
Rectangle {
    color: Theme.applicationBackground
    ResizablePane {
        anchors.fill: parent
        initialFraction: 0.26
        firstPane: Component {
            Rectangle {
                color: Theme.colors.surfaceContainerLow
                Column {
                    x: 8; y: 12
                    width: parent.width - 16
                    Repeater {
                        model: ["Device", "Printers", "Payment terminals", "Receipts", "Taxes", "Staff"]
                        RailListEntry { required property int index; required property string modelData
                                        width: parent.width; title: modelData; selected: index === 1; minimumHeight: 48 }
                    }
                }
            }
        }
        secondPane: Component {
            Item {
                PinnedHeaderColumn {
                    anchors.fill: parent
                    header: Component {
                        Item {
                            Text { anchors.verticalCenter: parent.verticalCenter; text: "Printers"; font.family: Theme.fontFamily
                                   font.pixelSize: 18; font.weight: Font.DemiBold; color: Theme.colors.onSurface }
                        }
                    }
                    body: Component {
                        Item {
                          ResponsiveLayoutGrid {
                            y: 16
                            width: parent.width
                            margin: 16
                            cells: [{ child: cardA, span: 6 }, { child: cardB, span: 4 }]
                          }
                        }
                    }
                }
                Component {
                    id: cardA
                    DetailPaneSurface {
                        height: 160
                        DetailCardHeader { x: 16; y: 16; width: parent.width - 32; title: "Kitchen printer" }
                    }
                }
                Component {
                    id: cardB
                    DetailPaneSurface {
                        height: 160
                        DetailCardHeader { x: 16; y: 16; width: parent.width - 32; title: "Bar printer" }
                    }
                }
            }
        }
    }
}
