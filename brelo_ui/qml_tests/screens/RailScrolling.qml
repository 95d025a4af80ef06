import QtQuick
import Brelo.Ui

Rectangle {
    color: Theme.colors.surface
    Column {
        x: 24; y: 24
        spacing: 20
        HeaderTabBar {
            width: 700
            tabs: [{ label: "Main", icon: 0xE88A }, { label: "Drinks", icon: 0xE540 },
                   { label: "Desserts", icon: 0xE7E9 }, { label: "Specials" }]
            Component.onCompleted: controller.index = 1
        }
        Text { text: "Rail icon slots"; color: Theme.colors.onSurfaceVariant; font.family: Theme.fontFamily; font.pixelSize: 12 }
        Row {
            spacing: 12
            Rectangle { width: 44; height: 44; radius: 12; color: Theme.colors.secondaryContainer; RailIconSlot { icon: 0xE88A; color: Theme.colors.onSecondaryContainer } }
            RailIconSlot { icon: 0xE7F4; statusColor: Theme.colors.error }
            RailIconSlot { icon: 0xE8B8 }
            RailIconSlot { icon: 0xE1E0; color: Theme.colors.primary; statusColor: Theme.family("success").tone }
            RailIconSlot { icon: 0xE8CC; statusColor: Theme.family("warning").tone }
        }
        Text { text: "Chip strip scrolled by the wheel"; color: Theme.colors.onSurfaceVariant; font.family: Theme.fontFamily; font.pixelSize: 12 }
        Rectangle {
            width: 420; height: 48; color: "transparent"; border.color: Theme.colors.outlineVariant; radius: 8
            HorizontalWheelScroll {
                anchors.fill: parent
                anchors.margins: 8
                Flickable {
                    id: strip
                    width: parent.width; height: parent.height
                    contentWidth: chips.width
                    clip: true
                    flickableDirection: Flickable.HorizontalFlick
                    Component.onCompleted: contentX = 140
                    Row {
                        id: chips
                        spacing: 8
                        Repeater {
                            model: ["Starters", "Soups", "Salads", "Burgers", "Pasta", "Pizza", "Desserts", "Drinks", "Coffee"]
                            ViewPickerChip { required property string modelData; text: modelData }
                        }
                    }
                }
            }
        }
        Text { text: "Lists drag with the mouse"; color: Theme.colors.onSurfaceVariant; font.family: Theme.fontFamily; font.pixelSize: 12 }
        ListView {
            width: 300; height: 160; clip: true
            model: 20
            delegate: Rectangle {
                required property int index
                width: 300; height: 40
                color: index % 2 ? Theme.colors.surfaceContainerLow : Theme.colors.surfaceContainer
                Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "Order #" + (1040 + parent.index); color: Theme.colors.onSurface; font.family: Theme.fontFamily }
            }
        }
    }
}
