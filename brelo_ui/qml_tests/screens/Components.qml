import QtQuick
import Brelo.Ui

Rectangle {
    color: Theme.colors.surfaceContainerLow
    Grid {
        x: 24; y: 24
        columns: 2
        columnSpacing: 24
        rowSpacing: 20
        Column {
            width: 400
            spacing: 10
            PrimaryAlert { width: parent.width; alertTone: "info"; message: "Invoices are queued while the till is offline." }
            PrimaryAlert { width: parent.width; alertTone: "warning"; message: "The customer is close to their credit limit." }
            PrimaryAlert { width: parent.width; alertTone: "danger"; message: "The fiscal printer refused the receipt." }
            Row {
                spacing: 8
                DetailBadge { text: "Dine in"; icon: 0xE56C }
                DetailBadge { text: "Paid"; fillColor: Theme.family("success").toneContainer; contentColor: Theme.family("success").onToneContainer }
                DetailBadge { text: "Takeaway"; fillColor: Theme.family("magenta").tone; contentColor: Theme.family("magenta").onTone }
            }
            CustomProgressBar { barWidth: 400; successFraction: 0.5; warningFraction: 0.25 }
            Row {
                spacing: 16
                ThreeDotsLoading {}
                CircularProgress { width: 32; height: 32 }
                DurationTimer { start: new Date(Date.now() - 83 * 60000); font.pixelSize: 15 }
            }
            Row {
                spacing: 8
                UiButton { text: "Pay"; buttonTheme: "success" }
                UiButton { text: "Sign out"; buttonTheme: "danger"; size: "large" }
                UiButton { text: "Hold"; buttonTheme: "warning"; size: "small" }
                UiButton { text: "Draft"; buttonTheme: "tertiary" }
                UiButton { text: "Edit"; size: "xs"; variant: "outlined" }
            }
            GroupedCardsLabel { label: "Receipt printer"; isFirst: true }
            GroupedCards {
                width: parent.width
                Item { implicitHeight: 48; Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Kitchen"; font.family: Theme.fontFamily; color: Theme.colors.onSurface } }
                Item { implicitHeight: 48; Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Bar"; font.family: Theme.fontFamily; color: Theme.colors.onSurface } }
                Item { implicitHeight: 48; Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Terrace"; font.family: Theme.fontFamily; color: Theme.colors.onSurface } }
            }
        }
        Column {
            width: 400
            spacing: 16
            OutlinedCard {
                width: 400; height: 240
                EmptyState {
                    width: 400
                    icon: 0xE8CC
                    title: "No open orders"
                    message: "Orders taken at the tables show up here."
                    action: Component { UiButton { text: "New order"; iconCode: 0xE145 } }
                }
            }
            Row {
                spacing: 16
                QrCodePreview { size: 140; data: "https://example.invalid/receipt/01J9Z8" }
                SheetMessageBadge { tone: "success"; icon: 0xE86C }
                SheetMessageBadge { tone: "error"; busy: true; icon: 0xE002 }
            }
        }
    }
}
