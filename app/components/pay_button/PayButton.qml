import QtQuick
import Brelo.Ui
import Brelo.App

// The button that takes the sale to the pay screen: "Pay" or "Refund" with the sale's total.
// Large (64 high, caption and amount at the two ends) in the cart footer, small (48 high,
// side by side) in the action row, where `split` gives it the start shape of a split control.
Item {
    id: button
    objectName: "payButton"
    // "small" or "large".
    property string size: "large"
    property bool split: false
    property PayButtonViewModel viewModel: PayButtonViewModel {}
    readonly property bool large: size === "large"
    readonly property real buttonHeight: large ? 64 : 48
    readonly property bool payEnabled: viewModel.payEnabled

    signal pressed()

    implicitWidth: large ? 320 : content.implicitWidth + 32
    implicitHeight: buttonHeight

    Connections {
        target: button.viewModel
        function onPressed() { button.pressed() }
    }

    // splitStartShape(h): radius h/2 on the left, 4 on the right.
    Rectangle {
        id: face
        objectName: "payButtonFace"
        anchors.fill: parent
        radius: button.large ? 12 : button.buttonHeight / 2
        color: !button.payEnabled ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.12)
               : tap.pressed ? Qt.darker(Theme.colors.primary, 1.08) : Theme.colors.primary
        // The squared right end of a split control (radius 4), beside its "more" button.
        Rectangle {
            visible: button.split && !button.large
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width / 2
            radius: 4
            color: face.color
        }
    }
    readonly property color foreground: payEnabled ? Theme.colors.onPrimary
                                                   : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.38)
    Row {
        id: content
        visible: !button.large
        anchors.centerIn: parent
        spacing: 16
        Text {
            objectName: "payCaption"
            text: button.viewModel.caption
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: button.foreground
        }
        Text {
            objectName: "payAmount"
            text: button.viewModel.amountText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Bold
            color: button.foreground
        }
    }
    Item {
        visible: button.large
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: button.viewModel.caption
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: button.foreground
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: button.viewModel.amountText
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
            color: button.foreground
        }
    }
    TapHandler {
        id: tap
        enabled: button.payEnabled
        onTapped: button.viewModel.press()
    }
}
