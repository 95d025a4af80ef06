import QtQuick
import Brelo.Ui
import Brelo.App

// The chip that opens the date-range picker from `rangeStart`/`rangeEnd`. It keeps no
// selection of its own: `selected` hands the applied one to the caller, which rebuilds the
// chip with the new label. A cancelled or dismissed picker changes nothing.
Item {
    id: chip
    property string label: ""
    property string rangeStart: ""
    property string rangeEnd: ""
    property int icon: 0xE935
    // For previews and tests: the present moment the picker opens with (now when empty).
    property string now: ""
    property var openSheet: null
    signal selected(var result)
    implicitWidth: content.implicitWidth + 24
    implicitHeight: 40

    function open() {
        const viewModel = viewModelComponent.createObject(null, {
            initialStart: chip.rangeStart, initialEnd: chip.rangeEnd, now: chip.now
        })
        const sheet = Sheets.show(chip, sheetComponent, { viewModel: viewModel, disposables: [viewModel] })
        if (!sheet) {
            viewModel.destroy()
            return
        }
        chip.openSheet = sheet
        sheet.finished.connect((result, hasValue) => {
            chip.openSheet = null
            if (hasValue) chip.selected(result)
        })
    }

    Component {
        id: viewModelComponent
        DateRangePickerViewModel {}
    }
    Component {
        id: sheetComponent
        DateRangePickerSheet {}
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: hover.hovered ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.06) : "transparent"
        border.width: 1
        border.color: Theme.colors.outlineVariant
    }
    Row {
        id: content
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Icon { code: chip.icon; size: 18; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "chipLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            font.family: Theme.fontFamily
            font.pixelSize: 14 * Theme.textScale
            font.weight: Font.Medium
            color: Theme.colors.onSurface
        }
        Icon { code: 0xE5C5; size: 20; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: chip.open() }
}
