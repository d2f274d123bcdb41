import QtQuick
import QtQuick.Shapes
import Halvane

// The main balance over time, above the transactions: a line through the
// running balances, oldest at the left. Hovering or the arrow keys on the
// focused chart pick the nearest point and show its date and balance.
FocusScope {
    id: chart

    required property BalanceHistory history

    objectName: "balanceChart"
    visible: history.drawable
    implicitHeight: visible ? 160 : 0
    activeFocusOnTab: true
    Accessible.role: Accessible.Chart
    Accessible.name: qsTr("Balance over time")
    Accessible.description: history.description
    Keys.onLeftPressed: history.step(-1)
    Keys.onRightPressed: history.step(1)
    onActiveFocusChanged: if (!activeFocus && !hover.hovered) history.current = -1

    Rectangle {
        anchors.fill: parent
        radius: AppTheme.cardRadius
        color: AppTheme.surface
        border.width: chart.activeFocus ? 2 : 0
        border.color: AppTheme.accent
    }

    AppText {
        objectName: "balanceChartTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 12
        text: qsTr("Balance over time")
        color: AppTheme.secondaryGrey
        font.pixelSize: 13
    }
    AppText {
        objectName: "balanceChartValue"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        text: chart.history.currentText
        color: AppTheme.onColour
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    Item {
        id: plot

        // The points in this item's pixels; they change only with the
        // transactions or the chart's size.
        readonly property var pixels: chart.history.points.map(p => Qt.point(p.x * width, (1 - p.y) * height))

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 40
        anchors.bottomMargin: 16

        Shape {
            anchors.fill: parent

            ShapePath {
                strokeColor: AppTheme.accent
                strokeWidth: 2
                fillColor: "transparent"
                joinStyle: ShapePath.RoundJoin
                capStyle: ShapePath.RoundCap

                PathPolyline {
                    path: plot.pixels
                }
            }
        }

        Rectangle {
            objectName: "balanceChartMark"
            readonly property point at: visible ? plot.pixels[chart.history.current] : Qt.point(0, 0)

            visible: chart.history.current >= 0 && chart.history.current < plot.pixels.length
            x: at.x - width / 2
            y: at.y - height / 2
            width: 10
            height: 10
            radius: 5
            color: AppTheme.accent
            border.width: 2
            border.color: AppTheme.onColour
        }

        HoverHandler {
            id: hover

            onPointChanged: if (hovered && plot.width > 0)
                                chart.history.current = chart.history.nearest(point.position.x / plot.width)
            onHoveredChanged: if (!hovered && !chart.activeFocus) chart.history.current = -1
        }
    }
}
