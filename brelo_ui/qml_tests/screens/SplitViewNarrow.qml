import QtQuick
import Brelo.Ui

// The detail page a narrow layout opens for the selected entry.
Rectangle {
    color: Theme.colors.surface
    SplitViewDetailRouteScreen {
        anchors.fill: parent
        hasSelection: true
        header: SplitViewRouteAppBar { title: "INV-2040"; subtitle: "Nordlicht GmbH" }
        bottomBar: SplitViewStickyActionBar {
            leadingSummary: Component {
                Text { text: "Balance due 115.75 €"; font.family: Theme.fontFamily; font.pixelSize: 16; font.weight: Font.DemiBold; color: Theme.colors.onSurface }
            }
            actions: Component { UiButton { text: "Record payment" } }
        }
        flush: false
        body: Component {
            Column {
                spacing: 12
                Item { width: 1; height: 4 }
                DetailCardHeader { width: parent.width; title: "Lines" }
                Repeater {
                    model: [["2 × Flat white", "7.00 €"], ["1 × Lunch menu", "14.50 €"], ["Room hire", "94.25 €"]]
                    Item {
                        required property var modelData
                        width: parent.width
                        height: 24
                        Text { text: modelData[0]; font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.colors.onSurface }
                        Text { anchors.right: parent.right; text: modelData[1]; font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.colors.onSurface }
                    }
                }
            }
        }
    }
}
