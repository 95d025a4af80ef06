import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// Switches a venue-wide list between this till's location and all locations, with the
// number of things in each. Choosing an entry reports it even when it is already selected.
Item {
    id: root
    // "thisLocation" or "all".
    property string scope: "thisLocation"
    property int thisLocationCount: 0
    property int allLocationsCount: 0
    property var locationName: undefined
    readonly property string thisEntry: KitRules.locationScopeEntry("thisLocation", thisLocationCount, allLocationsCount, locationName)
    readonly property string allEntry: KitRules.locationScopeEntry("all", thisLocationCount, allLocationsCount, locationName)
    readonly property alias menuOpen: menu.visible
    readonly property real menuWidth: 260
    signal scopeChosen(string scope)

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    function toggleMenu() { if (menu.visible) menu.close(); else menu.open() }
    function choose(value) { menu.close(); root.scopeChosen(value) }

    component ScopeMenuItem: Item {
        id: entry
        property string label
        property bool selected
        signal tapped()
        width: root.menuWidth
        implicitHeight: 44
        Rectangle { anchors.fill: parent; color: Theme.colors.onSurface; opacity: entryTap.pressed ? 0.08 : 0 }
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Item {
                width: 20; height: 20
                Icon { objectName: "scopeCheck"; visible: entry.selected; anchors.centerIn: parent; code: 0xE5CA; size: 18; color: Theme.colors.primary }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.label
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: entry.selected ? Font.DemiBold : Font.Normal
                color: Theme.colors.onSurface
            }
        }
        TapHandler { id: entryTap; onTapped: entry.tapped() }
    }

    Rectangle {
        id: button
        objectName: "scopeButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: buttonRow.implicitWidth + 24
        width: root.width > 0 ? Math.min(implicitWidth, root.width) : implicitWidth
        implicitHeight: buttonRow.implicitHeight + 16
        height: implicitHeight
        radius: 20
        color: Theme.colors.surfaceContainerHighest
        Rectangle { anchors.fill: parent; radius: 20; color: Theme.colors.onSurface; opacity: buttonTap.pressed ? 0.1 : 0 }
        Row {
            id: buttonRow
            x: 12; y: 8
            spacing: 0
            Icon { code: 0xE152; size: 16; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
            Item { width: 8; height: 1 }
            Text {
                id: buttonLabel
                objectName: "scopeLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: root.scope === "all" ? root.allEntry : root.thisEntry
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.colors.onSurfaceVariant
            }
            Item { width: 4; height: 1 }
            Icon { code: 0xE5C5; size: 18; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
        }
        TapHandler { id: buttonTap; onTapped: root.toggleMenu() }
    }

    T.Popup {
        id: menu
        objectName: "scopeMenu"
        x: button.x + button.width - root.menuWidth
        y: button.y + button.height + 4
        // The bare template has no size of its own: without these the surface is 0 wide.
        implicitWidth: root.menuWidth
        implicitHeight: entries.implicitHeight + topPadding + bottomPadding
        padding: 0
        topPadding: 8
        bottomPadding: 8
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        background: Rectangle {
            radius: 8
            color: Theme.colors.surfaceContainer
            border.width: 1
            border.color: Theme.colors.outlineVariant
        }
        contentItem: Column {
            id: entries
            ScopeMenuItem {
                objectName: "scopeEntryThis"
                label: root.thisEntry
                selected: root.scope !== "all"
                onTapped: root.choose("thisLocation")
            }
            ScopeMenuItem {
                objectName: "scopeEntryAll"
                label: root.allEntry
                selected: root.scope === "all"
                onTapped: root.choose("all")
            }
        }
    }
}
