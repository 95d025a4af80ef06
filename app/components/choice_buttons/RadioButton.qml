import QtQuick
import Brelo.Ui
import Brelo.App

// One choice of a group, 48 high: a primary pill with a check badge when `groupValue` equals
// `value`, a tertiary-container rounded box otherwise (a `tone` replaces these colours). A tap
// on an enabled button reports its value, also when it is already chosen; a disabled one is
// drawn at half opacity and ignores taps. `prefixIcon` or `prefixImage` put a 20-size symbol
// or picture before the label (a picture that fails shows the symbol E836).
Item {
    id: button
    property string groupValue: ""
    property string value: ""
    property string label: ""
    property bool shouldShowDisabledIcon: true
    // A colour family of the kit ({tone, onTone, toneContainer, onToneContainer}, as
    // Theme.family gives it); none: the theme's colours.
    property var tone: null
    property int prefixIcon: 0
    property url prefixImage: ""
    // Accepted and kept; radio groups take no part in form checks.
    property var validator: null
    signal changed(string value)

    readonly property bool chosen: groupValue === value
    readonly property color accent: tone ? tone.tone : Theme.colors.primary
    readonly property color accentOn: tone ? tone.onTone : Theme.colors.onPrimary
    readonly property color background: tone ? (chosen ? tone.tone : tone.toneContainer)
                                             : (chosen ? Theme.colors.primary : Theme.colors.tertiaryContainer)
    readonly property color foreground: tone ? (chosen ? tone.onTone : tone.onToneContainer)
                                             : (chosen ? Theme.colors.onPrimary : Theme.colors.onTertiaryContainer)
    readonly property bool badgeShown: chosen || shouldShowDisabledIcon
    readonly property bool hasPrefix: prefixIcon !== 0 || String(prefixImage) !== ""

    implicitWidth: content.implicitWidth + 32
    implicitHeight: 48
    opacity: enabled ? 1 : 0.5

    Rectangle {
        objectName: "radioBackground"
        anchors.fill: parent
        radius: button.chosen ? height / 2 : 12
        color: button.background
        Behavior on color { ColorAnimation { duration: Theme.motionDuration(600) } }
        Behavior on radius { NumberAnimation { duration: Theme.motionDuration(600) } }
    }
    Row {
        id: content
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, button.width - 32)
        Item {
            objectName: "radioPrefix"
            visible: button.hasPrefix
            width: visible ? 28 : 0
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            Icon {
                visible: String(button.prefixImage) === "" || picture.status === Image.Error
                code: String(button.prefixImage) === "" ? button.prefixIcon : 0xE836
                size: 20
                color: button.foreground
            }
            Image {
                id: picture
                objectName: "radioPrefixImage"
                visible: String(button.prefixImage) !== "" && status === Image.Ready
                width: 20
                height: 20
                source: button.prefixImage
                sourceSize.width: Math.round(Screen.devicePixelRatio * 20)
                sourceSize.height: Math.round(Screen.devicePixelRatio * 20)
            }
        }
        Text {
            objectName: "radioLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 32 - (button.hasPrefix ? 28 : 0) - (button.badgeShown ? 32 : 0))
            text: button.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 14 * Theme.textScale
            font.weight: Font.Medium
            color: button.foreground
        }
        Item {
            visible: button.badgeShown
            width: visible ? 32 : 0
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            RoundedIcon {
                objectName: "radioBadge"
                x: 16
                icon: button.chosen ? 0xE5CA : 0
                size: 16
                color: button.accent
                backgroundColor: button.accentOn
                insets: 0
            }
        }
    }
    TapHandler {
        enabled: button.enabled
        onTapped: button.changed(button.value)
    }
    HoverHandler { enabled: button.enabled; cursorShape: Qt.PointingHandCursor }
}
