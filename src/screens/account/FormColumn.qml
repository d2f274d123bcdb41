import QtQuick
import QtQuick.Controls

// A vertically scrolling form column: 400 px wide and centred when the area
// is wider than 600 px, with 32 px side margins otherwise (or always, when
// asked for fixed margins).
Flickable {
    id: scroller

    default property alias content: column.data
    property bool fixedMargins: false
    property bool centreVertically: true
    readonly property real sideMargin: !fixedMargins && width > 600 ? (width - 400) / 2 : 32

    contentHeight: column.implicitHeight + 96
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column

        objectName: "formColumn"
        x: scroller.sideMargin
        y: scroller.centreVertically ? Math.max(48, (scroller.height - implicitHeight) / 2) : 32
        width: scroller.width - 2 * scroller.sideMargin
        spacing: 16
    }
}
