import QtQuick
import Brelo.Ui

Rectangle {
    color: Theme.colors.surface
    Column {
        x: 24; y: 24
        spacing: 20
        Row {
            spacing: 12
            FilledLoaderButton { text: "Open session"; pressAction: () => {} }
            FilledLoaderButton { text: "Open session"; isLoading: true }
            FilledLoaderButton { text: "Close session"; buttonTheme: "danger"; pressAction: () => {} }
            OutlinedLoaderButton { text: "Print test page"; pressAction: () => {} }
            OutlinedLoaderButton { text: "Print test page"; isLoading: true }
            OutlinedLoaderButton { text: "Disabled" }
        }
        Row {
            spacing: 16
            DropdownTriggerButton { width: 260; labelText: "Customer *"; hintText: "Select customer" }
            DropdownTriggerButton { width: 260; labelText: "Customer *"; displayText: "Acme Catering Ltd" }
            DropdownTriggerButton { width: 260; labelText: "Customer *"; isLoading: true }
        }
        Row {
            spacing: 16
            DropdownTriggerButton { width: 260; labelText: "Customer *"; hasError: true }
            DropdownTriggerButton { width: 260; labelText: "Customer *"; displayText: "Acme Catering Ltd"; enabled: false }
        }
        Row {
            spacing: 16
            TonalSelectorTrigger { width: 300; icon: 0xF17E; label: "Cash drawer"; placeholder: "Select a drawer" }
            TonalSelectorTrigger { width: 300; icon: 0xF17E; label: "Cash drawer"; placeholder: "Select a drawer"; displayText: "Front counter drawer" }
            TonalSelectorTrigger { width: 300; icon: 0xF17E; label: "Cash drawer"; placeholder: "Select a drawer"; hasError: true }
        }
        Text { text: "Two-field row at 600 and at 599"; color: Theme.colors.onSurfaceVariant; font.family: Theme.fontFamily; font.pixelSize: 12 }
        Row {
            spacing: 24
            ResponsiveTwoFieldRow {
                width: 600
                first: DropdownTriggerButton { labelText: "First name"; displayText: "Maria" }
                second: DropdownTriggerButton { labelText: "Last name"; displayText: "Keller" }
            }
            ResponsiveTwoFieldRow {
                width: 299 + 300
                first: DropdownTriggerButton { labelText: "First name"; displayText: "Maria" }
                second: DropdownTriggerButton { labelText: "Last name"; displayText: "Keller" }
            }
        }
        ResponsiveFieldRow {
            width: 900
            screenWidth: 1300
            DropdownTriggerButton { labelText: "Street"; displayText: "Harbour Road 4" }
            DropdownTriggerButton { labelText: "City"; displayText: "Ostend" }
            DropdownTriggerButton { labelText: "Country"; displayText: "Belgium" }
        }
    }
}
