import QtQuick
import Brelo.Ui

// The theme examples page: both schemes side by side, then the palette in a light and a
// dark card.
Flickable {
    id: root
    objectName: "themeExamples"
    contentWidth: width
    contentHeight: column.height
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: column
        width: root.width
        spacing: 8

        Row {
            width: parent.width
            spacing: 8
            ColorSchemeShowcase { objectName: "lightSchemeShowcase"; width: (parent.width - 8) / 2; dark: false }
            ColorSchemeShowcase { objectName: "darkSchemeShowcase"; width: (parent.width - 8) / 2; dark: true }
        }

        Repeater {
            model: [false, true]
            Rectangle {
                id: card
                readonly property bool darkCard: modelData
                width: column.width
                height: grid.height + 48
                color: Theme.schemeColor("surface", darkCard)
                radius: 12
                Grid {
                    id: grid
                    x: 24
                    y: 24
                    width: card.width - 48
                    columns: 5
                    spacing: 8
                    Repeater {
                        model: Theme.paletteFamilies(card.darkCard)
                        ColorFamilyShowCase {
                            width: (grid.width - 4 * 8) / 5
                            height: width / 1.2
                            family: modelData
                        }
                    }
                }
            }
        }
    }
}
