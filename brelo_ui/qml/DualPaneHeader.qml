import QtQuick
import Brelo.Ui

Text {
    property string label: ""
    text: label
    elide: Text.ElideRight
    maximumLineCount: 1
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: Font.Bold
    color: Theme.colors.onSurface
}
