import QtQuick
import Brelo.Ui

Rectangle {
    color: Theme.colors.surface
    Row {
        x: 16; y: 16
        spacing: 16
        Column {
            width: 300; spacing: 12
            PaginatedSliverList {
                width: 300; height: 230
                items: ["Anna Borg", "Ben Camilleri", "Carla Farrugia", "Daniel Grech"]
                hasLoadMoreError: true
                delegate: Text { width: 300; height: 36; leftPadding: 16; verticalAlignment: Text.AlignVCenter; text: modelData; font.pixelSize: 14; color: Theme.colors.onSurface }
            }
            PaginatedSliverList { width: 300; height: 60; items: []; emptyText: "No customers found" }
            PaginatedSliverList { width: 300; height: 90; hasError: true }
            PaginatedSliverList { width: 300; height: 80; items: []; isLoadingMore: true }
        }
        Column {
            width: 360; spacing: 12
            Rectangle {
                width: 360; height: 170; radius: 12; color: "#55607a"
                NotificationsEmptyNotice { anchors.centerIn: parent }
            }
            PrinterScanEmptyNotice { width: 360; searching: true }
            PrinterScanEmptyNotice { width: 360 }
            FiscalProbeEmptyNotice { width: 360 }
        }
        Column {
            width: 360; spacing: 12
            SecondaryDisplayEmptyNotice { width: 360 }
            OpenPriceProductsEmptyNotice { width: 360 }
            SyncQueueCard {
                width: 360
                Text { x: 16; width: 328; height: 44; verticalAlignment: Text.AlignVCenter; text: "3 orders waiting to sync"; color: Theme.colors.onSurface }
            }
            ProductionCentresBox {
                width: 360
                Text { x: 16; width: 328; height: 44; verticalAlignment: Text.AlignVCenter; text: "Kitchen · Bar · Pizza oven"; color: Theme.colors.onSurface }
            }
        }
    }
}
