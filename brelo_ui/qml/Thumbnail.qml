import QtQuick

// A vector image asset drawn at `height`, its width following its aspect ratio.
Image {
    id: root
    property real imageHeight: 48
    height: imageHeight
    sourceSize.height: imageHeight
    fillMode: Image.PreserveAspectFit
    horizontalAlignment: Image.AlignHCenter
    smooth: true
}
