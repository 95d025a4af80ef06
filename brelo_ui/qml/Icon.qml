import QtQuick
import Brelo.Ui

// A glyph of the outlined Material Symbols font, by code point.
Text {
    property int code: 0
    property real size: 24
    text: String.fromCodePoint(code)
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    color: Theme.colors.onSurface
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
