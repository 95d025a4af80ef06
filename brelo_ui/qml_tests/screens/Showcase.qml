import QtQuick
import Brelo.Ui

Rectangle {
    color: Theme.colors.surfaceContainerLow
    ThemeExamplesView { anchors.fill: parent; anchors.margins: 16 }
}
