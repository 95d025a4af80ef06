import QtQuick
import Brelo.Ui

// What a maintenance tool's page shows until that tool is part of the build.
MaintenanceNoticeBox {
    objectName: "maintenancePagePlaceholder"
    Text {
        width: parent.width
        text: "This tool is not available in this build."
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 14 * Theme.textScale
        color: Theme.colors.onSurfaceVariant
    }
}
