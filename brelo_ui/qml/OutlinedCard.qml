import QtQuick
import Brelo.Ui

// A card with a 1-wide outline drawn over its content, lifted by `elevation` (1, the kit's
// card default, unless given; 0 lies flat): a soft shadow around the card that spreads and
// drops further the higher it is.
Item {
    id: root
    property color color: "transparent"
    property color borderColor: Theme.colors.outlineVariant
    property real elevation: 1
    property real margin: 0
    property bool clipContent: false
    default property alias content: body.data
    implicitWidth: body.childrenRect.width + 2 * margin
    implicitHeight: body.childrenRect.height + 2 * margin

    // Drawn without shader effects: three rings of the scheme's shadow colour around the card
    // shape, each a third of the elevation wide and fainter than the one inside it, the whole
    // dropped by half the elevation. Nothing is drawn under the card, so a transparent card
    // stays clear.
    Item {
        id: shadow
        objectName: "cardShadow"
        visible: root.elevation > 0
        anchors.fill: fill
        anchors.topMargin: root.elevation / 2
        anchors.bottomMargin: -root.elevation / 2
        Repeater {
            model: 3
            Rectangle {
                objectName: "cardShadowRing"
                readonly property real band: root.elevation / 3
                readonly property real spread: band * (index + 1)
                x: -spread
                y: -spread
                width: shadow.width + 2 * spread
                height: shadow.height + 2 * spread
                radius: 12 + spread
                color: "transparent"
                border.width: band
                border.color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b,
                                      [0.10, 0.06, 0.03][index])
            }
        }
    }
    Rectangle {
        id: fill
        anchors.fill: parent
        anchors.margins: root.margin
        radius: 12
        color: root.color
        clip: root.clipContent
        Item { id: body; anchors.fill: parent }
    }
    Rectangle {
        objectName: "cardOutline"
        anchors.fill: fill
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: root.borderColor
    }
}
