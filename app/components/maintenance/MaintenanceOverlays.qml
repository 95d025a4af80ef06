import QtQuick
import Brelo.App

// The overlays above every screen, in stacking order: the staging banner, the maintenance
// entry handle and the admin bar. (The Ctrl+D listener sits on the window's keyboard.)
Item {
    id: overlays
    objectName: "maintenanceOverlays"
    property QtObject overlay: null
    property real topInset: 0

    StagingBanner { overlay: overlays.overlay; topInset: overlays.topInset }
    MaintenanceEntryHandle { overlay: overlays.overlay; topInset: overlays.topInset }
    MaintenanceAdminBar { overlay: overlays.overlay; topInset: overlays.topInset }
}
