import QtQuick
import Brelo.Ui
import Brelo.App

// The letter keyboard in its drawer, the number pad in its drawer, and the popover keypad
// under a number field.
Rectangle {
    width: 1100
    height: 900
    color: Theme.applicationBackground

    TextEditingController { id: amount; text: "12" }

    Text {
        x: 24; y: 20
        text: "Popover keypad"
        font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.DemiBold
        color: Theme.colors.onSurfaceVariant
    }
    PopupKeyboardFormField {
        x: 24; y: 44; width: 220
        controller: amount
        popupKeyboardType: "numeric"
        labelText: "Amount"
    }
    FrostedKeypadCard {
        x: 24; y: 124
        screenWidth: 1100
        NumericPopupWindow { width: 320; controller: amount; hasDismiss: true }
    }

    Item {
        x: 420; y: 20; width: 660; height: 300
        Text {
            text: "Number pad drawer (no close key)"
            font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.DemiBold
            color: Theme.colors.onSurfaceVariant
        }
        Item {
            y: 24; width: parent.width; height: 360
            NumericOnScreenKeyboardOverlay { controller: amount; showCloseButton: false }
        }
    }

    Item {
        x: 0; y: 420; width: parent.width; height: 480
        AlphaNumericOnScreenKeyboardOverlay {
            controller: amount
            actionLabel: "Search"
            showCloseButton: true
        }
    }
}
