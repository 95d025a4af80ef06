import QtQuick
import Brelo.Ui

// The title row of a dashboard card: title, subtitle and a trailing control.
Item {
    id: root
    property string title: ""
    property string subtitle: ""
    property Component trailing: null
    implicitHeight: Math.max(56, row.implicitHeight + 16)
    implicitWidth: row.implicitWidth + 16 + (trailing ? 12 : 16)

    Row {
        id: row
        x: 16
        width: root.width - 16 - (root.trailing ? 12 : 16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Row {
            id: titles
            width: row.width - (trailingLoader.active ? trailingLoader.width + row.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Text {
                id: titleText
                objectName: "sectionTitle"
                width: Math.min(implicitWidth, titles.width - (subtitleText.visible ? Math.min(subtitleText.implicitWidth, titles.width / 2) + 10 : 0))
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
                color: Theme.colors.onSurface
            }
            Text {
                id: subtitleText
                objectName: "sectionSubtitle"
                visible: root.subtitle !== ""
                width: Math.max(0, Math.min(implicitWidth, titles.width - titleText.width - 10))
                anchors.verticalCenter: parent.verticalCenter
                text: root.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
            }
        }
        Loader {
            id: trailingLoader
            active: root.trailing !== null
            sourceComponent: root.trailing
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
