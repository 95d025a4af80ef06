import QtQuick
import Brelo.Ui

Rectangle {
    color: Theme.colors.surface
    readonly property var tableViews: [
        { name: "Terrace", icon: 0xE3A9 }, { name: "Main room", icon: 0xEA12 },
        { name: "Bar", icon: 0xE540 }, { name: "Upstairs", icon: 0xE5D8 },
        { name: "Garden", icon: 0xE3A9 }, { name: "Private dining", icon: 0xE7EF }
    ]
    Column {
        x: 24; y: 24
        spacing: 20
        Repeater {
            model: [316, 315]
            Column {
                required property int modelData
                spacing: 6
                Text { text: "Width " + modelData; color: Theme.colors.onSurfaceVariant; font.family: Theme.fontFamily; font.pixelSize: 12 }
                Rectangle {
                    width: modelData; height: 40; color: "transparent"
                    border.color: Theme.colors.outlineVariant
                    PriorityPlusRow {
                        width: parent.width
                        anchors.verticalCenter: parent.verticalCenter
                        Repeater {
                            model: 3
                            Rectangle {
                                required property int index
                                implicitWidth: 100; implicitHeight: 32; radius: 8
                                color: Theme.colors.secondaryContainer
                                Text { anchors.centerIn: parent; text: "Item " + (parent.index + 1); color: Theme.colors.onSecondaryContainer; font.family: Theme.fontFamily }
                            }
                        }
                        moreButton: Rectangle {
                            implicitWidth: 40; implicitHeight: 32; radius: 8
                            color: Theme.colors.tertiaryContainer
                            Text { anchors.centerIn: parent; text: "+"; color: Theme.colors.onTertiaryContainer; font.family: Theme.fontFamily }
                        }
                    }
                }
            }
        }
        Text { text: "View picker, chips (selected view last)"; color: Theme.colors.onSurfaceVariant; font.family: Theme.fontFamily; font.pixelSize: 12 }
        ViewPicker {
            width: 520
            views: tableViews
            selected: tableViews[5]
            labelOf: v => v.name
            iconOf: v => v.icon
            moreLabelOf: n => n + " more table views"
            allLabel: "All tables"
        }
        Text { text: "View picker, chips (nothing selected)"; color: Theme.colors.onSurfaceVariant; font.family: Theme.fontFamily; font.pixelSize: 12 }
        ViewPicker {
            width: 700
            views: tableViews
            labelOf: v => v.name
            iconOf: v => v.icon
            moreLabelOf: n => n + " more table views"
        }
        Text { text: "Menu form"; color: Theme.colors.onSurfaceVariant; font.family: Theme.fontFamily; font.pixelSize: 12 }
        Row {
            spacing: 16
            ViewPicker { width: 220; asMenu: true; views: tableViews; labelOf: v => v.name; iconOf: v => v.icon; allLabel: "All tables" }
            ViewPicker { width: 220; asMenu: true; views: tableViews; selected: tableViews[1]; labelOf: v => v.name; iconOf: v => v.icon; allLabel: "All tables" }
            ViewPicker { width: 220; asMenu: true; views: tableViews; selected: tableViews[5]; labelOf: v => v.name; iconOf: v => v.icon; filledMenuButton: false }
        }
        Text { text: "Segmented control"; color: Theme.colors.onSurfaceVariant; font.family: Theme.fontFamily; font.pixelSize: 12 }
        Row {
            spacing: 24
            ExpressiveSegmentedControl {
                segments: [
                    { value: "light", icon: 0xE518, label: "Light" },
                    { value: "dark", icon: 0xE51C, label: "Dark" },
                    { value: "system", icon: 0xE1B1, label: "System" }
                ]
                selected: "dark"
            }
            ExpressiveSegmentedControl {
                segments: [
                    { value: "all", icon: 0xE7F4, label: "Notifications" },
                    { value: "till", icon: 0xE8B0, label: "This till" }
                ]
                selected: "all"
            }
        }
    }
}
