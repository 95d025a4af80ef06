import QtQuick
import Brelo.Ui
import Brelo.App

// The update prompt over the application's content: shown while the updater offers an
// update; its text buttons take the theme's primary colour.
Item {
    id: alert
    objectName: "upgradeAlert"
    property UpgradeAlertModel model: null
    default property alias content: holder.data
    readonly property bool prompting: model !== null && model.available

    Item { id: holder; anchors.fill: parent }

    Rectangle {
        objectName: "upgradeAlertScrim"
        visible: alert.prompting
        anchors.fill: parent
        color: Theme.modalScrim
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        objectName: "upgradeAlertCard"
        visible: alert.prompting
        anchors.centerIn: parent
        width: Math.min(420, alert.width - 32)
        height: card.implicitHeight + 48
        radius: 16
        color: Theme.colors.surface
        Column {
            id: card
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 12
            Text {
                width: parent.width
                text: "Update available"
                font.family: Theme.fontFamily
                font.pixelSize: 18 * Theme.textScale
                font.weight: Font.Bold
                color: Theme.colors.onSurface
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: alert.model ? "Version " + alert.model.version + " is ready to install." : ""
                font.family: Theme.fontFamily
                font.pixelSize: 14 * Theme.textScale
                color: Theme.colors.onSurfaceVariant
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                UiButton { objectName: "upgradeLater"; variant: "text"; text: "Later"; onClicked: alert.model.later() }
                UiButton { objectName: "upgradeInstall"; variant: "text"; text: "Install"; onClicked: alert.model.install() }
            }
        }
    }
}
