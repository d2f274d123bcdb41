import QtQuick
import QtQuick.Layouts
import Halvane

// The main balance on the accent gradient (top left to bottom right), with
// the profit balance in a pill.
Item {
    id: card

    property real balance: 0
    property real profitBalance: 0

    implicitHeight: content.implicitHeight + 48

    Canvas {
        id: gradient

        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const fill = ctx.createLinearGradient(0, 0, width, height)
            fill.addColorStop(0, AppTheme.accent)
            fill.addColorStop(1, AppTheme.secondaryViolet)
            ctx.fillStyle = fill
            ctx.beginPath()
            ctx.roundedRect(0, 0, width, height, AppTheme.cardRadius, AppTheme.cardRadius)
            ctx.fill()
        }
    }

    ColumnLayout {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 24
        spacing: 8

        AppText {
            text: qsTr("Main Balance")
            color: Qt.rgba(1, 1, 1, 0.8)
            font.pixelSize: 14
        }
        AnimatedCount {
            objectName: "mainBalance"
            value: card.balance
            prefix: "$"
            font.pixelSize: 36
            font.bold: true
        }
        Rectangle {
            Layout.preferredWidth: profit.implicitWidth + 24
            Layout.preferredHeight: profit.implicitHeight + 12
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.18)

            AppText {
                id: profit

                objectName: "profitBalance"
                anchors.centerIn: parent
                text: qsTr("Profit Balance") + " " + Format.money(card.profitBalance)
                color: AppTheme.onColour
                font.pixelSize: 13
            }
        }
    }
}
