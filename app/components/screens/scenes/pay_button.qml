import QtQuick
import Brelo.Ui
import Brelo.App
import Brelo.AppScenes

// The pay button in its two sizes, enabled and disabled, alone and as a split control.
Rectangle {
    width: 760
    height: 360
    color: Theme.applicationBackground

    PayButtonScenes { id: samples }

    Column {
        x: 24; y: 24
        spacing: 20
        PayButton { size: "large"; width: 360; viewModel: samples.payable }
        PayButton { size: "large"; width: 360; viewModel: samples.refund }
        PayButton { size: "large"; width: 360 }
        Row {
            spacing: 16
            PayButton { size: "small"; viewModel: samples.payable }
            Row {
                spacing: 2
                PayButton { size: "small"; split: true; viewModel: samples.payable }
                Rectangle {
                    width: 48; height: 48
                    color: Theme.colors.primary
                    // splitEndShape: 4 on the left, 24 on the right.
                    radius: 24
                    Rectangle { anchors.left: parent.left; width: 24; height: 48; radius: 4; color: parent.color }
                    Icon { anchors.centerIn: parent; code: 0xe5d4; color: Theme.colors.onPrimary }
                }
            }
            PayButton { size: "small" }
        }
    }
}
