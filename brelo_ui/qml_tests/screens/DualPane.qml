import QtQuick
import Brelo.Ui

// A dual pane of open and closed tabs; the scene size decides between side by side and
// the segmented control.
Rectangle {
    id: root
    color: Theme.applicationBackground

    Component {
        id: tabList
        ListView {
            id: list
            property string prefix: "Table"
            clip: true
            model: 14
            spacing: 0
            delegate: RailListEntry {
                width: ListView.view.width
                title: list.prefix + " " + (index + 1)
                subtitle: (index * 7 % 5 + 2) + " items · " + (12 + index * 3.5).toFixed(2) + " €"
                selected: index === 2
                emphasised: index % 3 === 0
                minimumHeight: 56
            }
        }
    }
    Component { id: openTabs; Loader { sourceComponent: tabList; onLoaded: item.prefix = "Table" } }
    Component { id: closedTabs; Loader { sourceComponent: tabList; onLoaded: item.prefix = "Bar seat" } }

    PinnedHeaderPane {
        anchors.fill: parent
        header: Component {
            Item {
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Move tabs"
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: Theme.colors.onSurface
                }
            }
        }
        body: Component {
            Item {
              ResponsiveDualPane {
                anchors.fill: parent
                anchors.margins: 16
                leftLabel: "Open tabs"
                rightLabel: "Closed tabs"
                instruction: "Tap a tab on one side to move it to the other."
                leftPane: openTabs
                rightPane: closedTabs
              }
            }
        }
    }
}
