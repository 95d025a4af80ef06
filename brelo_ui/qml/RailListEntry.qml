import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// One entry of a rail list: title and optional subtitle, tinted when selected.
Item {
    id: root
    property bool selected: false
    property string title: ""
    property string subtitle: ""
    property Component leading: null
    property Component trailing: null
    property real minimumHeight: 56
    // An unselected title in the strong text colour instead of the muted one.
    property bool emphasised: false
    signal tapped()

    implicitHeight: Math.max(minimumHeight, textColumn.implicitHeight + 16) + 4
    implicitWidth: 240

    T.Button {
        id: surface
        objectName: "railEntrySurface"
        width: root.width
        height: root.height - 4
        onClicked: root.tapped()
        background: Rectangle {
            radius: 12
            color: root.selected ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 30 / 255)
                 : surface.down ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.08)
                 : "transparent"
        }
        contentItem: Item {}
    }
    Loader {
        id: leadingLoader
        x: 12
        anchors.verticalCenter: surface.verticalCenter
        sourceComponent: root.leading
    }
    Loader {
        id: trailingLoader
        x: root.width - 12 - width
        anchors.verticalCenter: surface.verticalCenter
        sourceComponent: root.trailing
    }
    Column {
        id: textColumn
        x: root.leading ? leadingLoader.x + leadingLoader.width + 12 : 12
        width: (root.trailing ? trailingLoader.x - 12 : root.width - 12) - x
        anchors.verticalCenter: surface.verticalCenter
        Text {
            objectName: "railEntryTitle"
            width: parent.width
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: root.selected ? Font.DemiBold : Font.Medium
            color: root.selected ? Theme.colors.primary
                 : root.emphasised ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
        }
        Text {
            objectName: "railEntrySubtitle"
            visible: root.subtitle !== ""
            width: parent.width
            text: root.subtitle
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
        }
    }
}
