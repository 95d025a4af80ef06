import QtQuick
import Brelo.Ui

Rectangle {
    id: root
    color: Theme.colors.surface
    Text {
        x: 24; y: 24
        text: "Register"
        font.family: Theme.fontFamily; font.pixelSize: 28; font.weight: Font.Bold
        color: Theme.colors.onSurface
    }
    PagedSheet {
        id: sheet
        pageIndex: 1
        pages: [
            PagedSheetPage { title: "Table 12"; body: Component { Item { implicitHeight: 10 } } },
            PagedSheetPage {
                title: "Split the bill"
                subtitle: "Bottom sheet below 600 wide"
                parentIndex: 0
                body: Component {
                    Column {
                        spacing: 12
                        PrimaryAlert { width: parent.width; alertTone: "info"; message: "Each guest pays their own lines; shared lines are split evenly." }
                        Repeater {
                            model: ["Guest 1 — €18.40", "Guest 2 — €22.10", "Guest 3 — €9.80", "Guest 4 — €31.00", "Shared — €12.00"]
                            Rectangle {
                                width: parent.width; height: 56; radius: 12
                                color: Theme.colors.surfaceBright
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter; x: 16
                                    text: modelData; font.family: Theme.fontFamily; font.pixelSize: 15
                                    color: Theme.colors.onSurface
                                }
                                DetailBadge {
                                    anchors.verticalCenter: parent.verticalCenter; anchors.right: parent.right; anchors.rightMargin: 16
                                    text: index % 2 ? "Paid" : "Open"; icon: index % 2 ? 0xE5CA : 0xE8B5
                                    fillColor: Theme.family(index % 2 ? "success" : "pending").toneContainer
                                    contentColor: Theme.family(index % 2 ? "success" : "pending").onToneContainer
                                }
                            }
                        }
                    }
                }
                stickyActionBar: Component {
                    Row {
                        spacing: 8
                        UiButton { width: (parent.parent.width - 8) / 2; minimumHeight: 56; variant: "tonal"; text: "Back" }
                        UiButton { width: (parent.parent.width - 8) / 2; minimumHeight: 56; buttonTheme: "success"; text: "Take €93.30"; iconCode: 0xE870 }
                    }
                }
            }
        ]
        Component.onCompleted: open()
    }
}
