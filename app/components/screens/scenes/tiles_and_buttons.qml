import QtQuick
import Brelo.Ui
import Brelo.App

// Grid tiles, avatars, logos, the choice buttons, a task list and the service view switch.
Rectangle {
    width: 1100
    height: 720
    color: Theme.applicationBackground

    Column {
        x: 24
        y: 24
        spacing: 24
        Row {
            spacing: 16
            GridTileWidget { width: 150; height: 150; title: "Espresso"; color: "#6d4c41"; icon: 0xE541 }
            GridTileWidget { width: 150; height: 150; title: "Flat white with oat milk and an extra shot"; color: "#1e88e5"; titleMaxLines: 2 }
            GridTileWidget { width: 150; height: 150; title: "Pastries"; subtitle: "12 items"; color: "#f9a825"; flat: false; icon: 0xE2C7 }
            GridTileWidget { width: 150; height: 150; title: "Croissant"; color: "#43a047"; imageUrl: "qrc:/assets/svgs/brelo_logo.svg"; titleVisibility: "when_no_image" }
            GridTileWidget { width: 150; height: 150; title: "Gift card"; color: "#8e24aa"; iconUrl: "qrc:/assets/svgs/brelo_logo_pink.svg" }
        }
        Row {
            spacing: 16
            InitialsAvatar { radius: 24; firstName: "maria"; lastName: "borg" }
            InitialsAvatar { radius: 24; lastName: "zammit" }
            InitialsAvatar { radius: 24 }
            InitialsAvatar { radius: 24; firstName: "Leo"; lastName: "Camilleri"; backgroundColor: "#ffe0b2"; foregroundColor: "#e65100" }
            RoundedIcon { icon: 0xE8CC; size: 24; insets: 12 }
            RoundedIcon { size: 24; insets: 12; backgroundColor: Theme.colors.secondaryContainer }
            ApplicationLogo { height: 48; width: 48 }
            ApplicationLogo { height: 48; width: 48; enabled: false }
            ApplicationLogoWithText { height: 40; width: 160 }
        }
        Row {
            spacing: 12
            RadioButton { width: 180; groupValue: "full"; value: "full"; label: "Pay in full"; prefixIcon: 0xE8A1 }
            RadioButton { width: 180; groupValue: "full"; value: "split"; label: "Split items"; prefixIcon: 0xE14E }
            RadioButton { width: 180; groupValue: "full"; value: "eq"; label: "Split equally"; enabled: false }
            RadioButton { width: 180; groupValue: "a"; value: "a"; label: "Toned"; tone: Theme.family("criticalRed") }
        }
        Row {
            spacing: 12
            MultiSelectButton { width: 180; selectedValues: ["no-onions"]; value: "no-onions"; maxSelection: 2; label: "No onions" }
            MultiSelectButton { width: 180; selectedValues: ["no-onions"]; value: "extra-cheese"; maxSelection: 2; label: "Extra cheese" }
        }
        Row {
            spacing: 24
            TaskProgressList {
                width: 360
                tasks: [ { label: "Opening the database", taskState: "completed" },
                         { label: "Initializing POS configuration", taskState: "inProgress", detail: "Loading printers" },
                         { label: "Initializing device topology", taskState: "pending" } ]
            }
            TaskProgressList {
                width: 360
                hasError: true
                tasks: [ { label: "Opening the database", taskState: "completed" },
                         { label: "Downloading the catalogue", taskState: "error", detail: "The back office did not answer" } ]
            }
            ServiceViewSwitch { width: 280; current: "floor" }
        }
    }
}
