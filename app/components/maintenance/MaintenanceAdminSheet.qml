import QtQuick
import Brelo.Ui
import Brelo.App

// The admin action sheet of maintenance mode: 18 pages on one page index. Page 0 lists the
// actions above a footer with the device and "Exit maintenance mode"; page 13 is the printers'
// sub-list; the other pages are the maintenance tools' own.
PagedSheet {
    id: sheet
    objectName: "maintenanceAdminSheet"
    property QtObject overlay: null

    // A tap on an action: its page, or closing the sheet before the action runs.
    function act(key) {
        const page = sheet.overlay ? sheet.overlay.pageOf(key) : 0
        if (page < 0) {
            sheet.dismiss()
            if (sheet.overlay) sheet.overlay.runAction(key)
        } else {
            sheet.pageIndex = page
        }
    }
    function exitMaintenance() {
        sheet.dismiss()
        if (sheet.overlay) sheet.overlay.exitMaintenance()
    }

    pages: [
        PagedSheetPage {
            title: "Maintenance mode"
            body: Component {
                Column {
                    objectName: "maintenanceActions"
                    spacing: 8
                    Repeater {
                        model: sheet.overlay ? sheet.overlay.actions : []
                        delegate: MaintenanceActionTile {
                            required property var modelData
                            objectName: "maintenanceAction_" + modelData.key
                            width: parent.width
                            title: modelData.title
                            subtitle: modelData.subtitle
                            icon: modelData.icon
                            onTapped: sheet.act(modelData.key)
                        }
                    }
                }
            }
            stickyActionBar: Component {
                Item {
                    implicitHeight: 48
                    Rectangle {
                        objectName: "maintenanceDeviceSummary"
                        width: Math.min(summary.implicitWidth + 24, parent.width - exitButton.width - 12)
                        height: 40
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 20
                        color: Theme.colors.surfaceContainerHigh
                        Row {
                            id: summary
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Icon { code: 0xE1B1; size: 20; color: Theme.colors.onSurfaceVariant }
                            Text {
                                objectName: "maintenanceFooterLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: sheet.overlay ? sheet.overlay.deviceLabel : ""
                                font.family: Theme.fontFamily
                                font.pixelSize: 13 * Theme.textScale
                                font.weight: Font.DemiBold
                                color: Theme.colors.onSurface
                            }
                        }
                    }
                    UiButton {
                        id: exitButton
                        objectName: "exitMaintenanceButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        variant: "filled"
                        buttonTheme: "danger"
                        iconCode: 0xE9BA
                        text: "Exit maintenance mode"
                        onClicked: sheet.exitMaintenance()
                    }
                }
            }
        },
        PagedSheetPage {
            title: "Find printers"
            parentIndex: 13
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Device info"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Reachability check"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Fiscal printer programming"
            parentIndex: 13
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Test configured printers"
            parentIndex: 13
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Fiscal service probe"
            parentIndex: 13
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Sync outbox health"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Performance check"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Optimize database"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Antivirus check"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Clock & time sync"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Secondary display"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Printers"
            parentIndex: 0
            body: Component {
                Column {
                    objectName: "maintenancePrinterActions"
                    spacing: 8
                    Repeater {
                        model: sheet.overlay ? sheet.overlay.printerActions : []
                        delegate: MaintenanceActionTile {
                            required property var modelData
                            objectName: "maintenanceAction_" + modelData.key
                            width: parent.width
                            title: modelData.title
                            subtitle: modelData.subtitle
                            icon: modelData.icon
                            onTapped: sheet.act(modelData.key)
                        }
                    }
                }
            }
        },
        PagedSheetPage {
            title: "Firewall check"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Storage & paths"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Cloud Sync live inspector"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        },
        PagedSheetPage {
            title: "Environment & feature flags"
            parentIndex: 0
            body: Component { MaintenancePagePlaceholder { } }
        }
    ]
}
