import QtQuick
import Brelo.Ui
import Brelo.App

// A round avatar with a person's initials (from the first characters of the names, "?" with
// neither), over their picture when one is given and loads.
Item {
    id: avatar
    property string firstName: ""
    property string lastName: ""
    property real radius: 20
    property var backgroundColor: undefined
    property var foregroundColor: undefined
    property var textFont: undefined
    property string imageUrl: ""

    readonly property string initials: TileRules.initials(firstName, lastName)
    readonly property color _background: backgroundColor !== undefined ? backgroundColor : Theme.colors.primaryContainer
    readonly property color _foreground: foregroundColor !== undefined ? foregroundColor : Theme.colors.onPrimaryContainer

    implicitWidth: 2 * radius
    implicitHeight: 2 * radius

    Rectangle {
        id: circle
        anchors.fill: parent
        radius: width / 2
        color: avatar._background
        clip: true
        Image {
            objectName: "avatarPicture"
            anchors.fill: parent
            visible: avatar.imageUrl !== "" && status === Image.Ready
            source: avatar.imageUrl
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            readonly property int decodeSize: Math.ceil(2 * avatar.radius * Math.max(Screen.devicePixelRatio, 2) * 2)
            sourceSize.width: decodeSize
            sourceSize.height: decodeSize
        }
    }
    Text {
        objectName: "avatarInitials"
        anchors.centerIn: parent
        text: avatar.initials
        font: avatar.textFont !== undefined ? avatar.textFont : Qt.font({ family: Theme.fontFamily, pixelSize: 12 * Theme.textScale, weight: Font.DemiBold })
        color: avatar._foreground
    }
}
