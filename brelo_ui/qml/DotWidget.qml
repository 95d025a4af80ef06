import QtQuick
import Brelo.Ui

Rectangle {
    width: 5
    height: 5
    radius: 2.5
    color: Theme.colors.onSurfaceVariant
}
