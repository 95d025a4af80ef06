import QtQuick
import Brelo.Ui
import QtQuick.Templates as T

// A button of the kit: `variant` filled, tonal, outlined or text; `buttonTheme` one of the
// coloured themes (success, danger, dangerBold, warning, tertiary) or empty for the
// default colours; `size` xs, small, medium or large.
T.Button {
    id: control
    property string variant: "filled"
    property string buttonTheme: ""
    property string size: "medium"
    property int iconCode: 0
    property real minimumHeight: 0

    readonly property var _metrics: Theme.buttonSize(size)
    readonly property var _style: {
        Theme.switchProgress  // re-read while a theme switch runs
        return buttonTheme === "" ? null
             : Theme.buttonStyle(buttonTheme, variant === "tonal" ? "filled" : variant)
    }
    readonly property color _background: {
        if (_style && _style.background !== undefined) return _style.background
        if (variant === "filled") return Theme.colors.primary
        if (variant === "tonal") return Theme.colors.secondaryContainer
        return "transparent"
    }
    readonly property color _foreground: {
        if (_style && _style.foreground !== undefined) return _style.foreground
        if (variant === "filled") return Theme.colors.onPrimary
        if (variant === "tonal") return Theme.colors.onSecondaryContainer
        return Theme.colors.primary
    }

    font.family: Theme.fontFamily
    font.pixelSize: _metrics.textStyle === "labelSmall" ? 11 : _metrics.textStyle === "bodySmall" ? 12 : 14
    font.weight: Font.DemiBold
    leftPadding: _metrics.paddingHorizontal
    rightPadding: _metrics.paddingHorizontal
    topPadding: _metrics.paddingVertical
    bottomPadding: _metrics.paddingVertical
    implicitWidth: Math.max(_metrics.minimumWidth || 0, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(minimumHeight, _metrics.minimumHeight || 40,
                             implicitContentHeight + topPadding + bottomPadding)
    opacity: enabled ? 1 : 0.38

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Icon {
                visible: control.iconCode !== 0
                code: control.iconCode
                size: 18
                color: control._foreground
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: control.text
                font: control.font
                color: control._foreground
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        radius: 12
        color: control.down ? Qt.darker(control._background, 1.08) : control._background
        border.width: control.variant === "outlined" ? 1 : 0
        border.color: Theme.colors.outline
    }
}
