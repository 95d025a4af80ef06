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
        x: band.shape === "right" ? band.width / 2 : 0
        width: band.shape === "full" ? band.width : band.width / 2
        height: band.bandHeight
        anchors.verticalCenter: parent.verticalCenter
        color: band.color
    }
}
