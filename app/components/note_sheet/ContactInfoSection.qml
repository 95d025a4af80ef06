import QtQuick
import Brelo.Ui
import Brelo.App

// The "Contact" card of the customer and company forms: the e-mail address and the phone
// number with its country, side by side from the medium breakpoint up, else stacked.
Rectangle {
    id: section
    objectName: "contactInfoSection"
    required property TextEditingController emailController
    required property TextEditingController phoneController
    property string isoCode: "MT"
    property bool isEmailRequired: false
    property bool isPhoneRequired: false
    readonly property bool sideBySide: width - 32 >= 600
    readonly property alias emailField: email
    readonly property alias phoneField: phone

    // Another country was picked (the country picker of the phone field).
    signal isoCodePicked(string isoCode)
    signal changed(string text)

    function validate() {
        const emailOk = email.validate()
        const phoneOk = phone.validate()
        return emailOk && phoneOk
    }

    implicitWidth: 640
    implicitHeight: title.height + fields.height + 48
    radius: 12
    color: Theme.dark ? Theme.colors.surfaceContainer : Theme.colors.surfaceContainerLowest
    border.width: 1
    border.color: Theme.colors.outlineVariant

    Text {
        id: title
        x: 16; y: 16
        text: "Contact"
        font.family: Theme.fontFamily
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
    }
    Item {
        id: fields
        x: 16
        y: title.y + title.height + 16
        width: section.width - 32
        height: section.sideBySide ? Math.max(email.height, phone.height) : email.height + 16 + phone.height
        PopupKeyboardFormField {
            id: email
            objectName: "contactEmail"
            width: section.sideBySide ? (fields.width - 16) / 2 : fields.width
            controller: section.emailController
            popupKeyboardType: "alphanumeric"
            labelText: section.isEmailRequired ? "Email Address *" : "Email Address"
            clearInitialOnFirstInput: false
            validator: text => NoteSheetRules.emailError(text, section.isEmailRequired)
            onChanged: text => section.changed(text)
        }
        PopupKeyboardFormField {
            id: phone
            objectName: "contactPhone"
            x: section.sideBySide ? email.width + 16 : 0
            y: section.sideBySide ? 0 : email.height + 16
            width: section.sideBySide ? (fields.width - 16) / 2 : fields.width
            controller: section.phoneController
            popupKeyboardType: "alphanumeric"
            labelText: section.isPhoneRequired ? "Phone *" : "Phone"
            clearInitialOnFirstInput: false
            validator: text => section.isPhoneRequired && text.trim() === "" ? "Phone number is required" : ""
            prefix: Component {
                Text {
                    text: section.isoCode
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.colors.onSurfaceVariant
                }
            }
            onChanged: text => section.changed(text)
        }
    }
}
