import QtQuick
import Brelo.Ui

// The floating pane card: the inner card colour, rounded, clipping what it holds.
Rectangle {
    color: Theme.dark ? Theme.colors.surfaceContainer : Theme.colors.surfaceContainerLow
    radius: 16
    clip: true
    antialiasing: true
}
