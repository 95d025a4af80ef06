import QtQuick

// The strip that joins the days of a range: across the whole cell inside the range, over the
// right half on its first day, over the left half on its last day, nothing otherwise.
Item {
    id: band
    property bool isStart: false
    property bool isEnd: false
    property bool inRange: false
    property color color: "transparent"
    property real bandHeight: 34

    readonly property string shape: inRange && !isStart && !isEnd ? "full"
                                  : isStart && !isEnd ? "right"
                                  : isEnd && !isStart ? "left" : "none"

    Rectangle {
        objectName: "calendarBand"
        visible: band.shape !== "none"
        // Half a pixel past each shared edge, so neighbouring days' strips meet without a seam.
        x: band.shape === "right" ? band.width / 2 : -0.5
        width: band.shape === "full" ? band.width + 1 : band.width / 2 + 0.5
        height: band.bandHeight
        anchors.verticalCenter: parent.verticalCenter
        color: band.color
    }
}
