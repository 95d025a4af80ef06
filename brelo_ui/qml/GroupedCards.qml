import QtQuick
import Brelo.Ui

// One card holding its children in a column, divided by indented rules.
Rectangle {
    id: root
    property real dividerIndent: 16
    default property list<Item> cards
    implicitHeight: column.implicitHeight
    radius: 12
    color: Theme.colors.surfaceBright
    border.width: Theme.dark ? 1 : 0
    border.color: Theme.cardOutline
    clip: true

    Column {
        id: column
        width: root.width
        Repeater {
            model: root.cards.length
            Column {
                width: column.width
                CardDivider {
                    objectName: "groupedDivider"
                    visible: index > 0
                    width: parent.width
                    indent: root.dividerIndent
                }
                Item {
                    width: parent.width
                    implicitHeight: root.cards[index].implicitHeight
                    height: implicitHeight
                    Component.onCompleted: {
                        const card = root.cards[index]
                        card.parent = this
                        card.width = Qt.binding(() => width)
                    }
                }
            }
        }
    }
}
