import QtQuick
import Brelo.Ui

Rectangle {
    color: Theme.colors.surfaceContainerLow
    DashboardScreenColumn {
        x: 0; y: 24
        width: parent.width
        Column {
            spacing: 20
            DashboardFocusPanel {
                width: parent.width - 48; x: 24
                label: "Net sales today"
                value: "€12,481.90"
                figures: [{label: "Orders", value: "311"}, {label: "Average ticket", value: "€40.13", caption: "up from €37.80 last Friday"},
                          {label: "Refunds", value: "−€118.00", valueColor: Theme.family("error").tone}]
            }
            DashboardSectionCard {
                width: parent.width - 48; x: 24
                title: "Payments"; subtitle: "Till 2 · since 06:00"
                padding: 0
                DividedKpiGrid {
                    minCellWidth: 200
                    DashboardKpiCell { label: "Cash"; value: "€4,110.00"; prominent: true; selected: true }
                    DashboardKpiCell { label: "Card"; value: "€7,911.11"; prominent: true; selected: false }
                    DashboardKpiCell { label: "Vouchers"; value: "€340.80" }
                    DashboardKpiCell { label: "Tips"; value: "€119.99" }
                    DashboardKpiCell { label: "Voids"; value: "8"; valueColor: Theme.family("error").tone }
                }
            }
            DashboardSectionCard { width: parent.width - 48; x: 24; title: "Title only, no divider" }
        }
    }
}
