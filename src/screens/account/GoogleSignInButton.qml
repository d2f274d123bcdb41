import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The Google button of the account screens: white, the "G" and the label,
// or a dark spinner while the browser sign-in runs.
AppButton {
    id: button

    property bool inProgress: false

    implicitHeight: 50
    leftPadding: 16
    rightPadding: 16
    // The style's insets would shrink the drawn button below its height.
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0

    contentItem: Item {
        implicitHeight: 22

        Row {
            anchors.centerIn: parent
            spacing: 12
            visible: !button.inProgress

            GoogleLogoPainter {
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: "#3C4043"
                font.family: "Roboto"
                font.pixelSize: 15
                font.weight: Font.Medium
            }
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 22
            height: 22
            visible: button.inProgress
            running: button.inProgress
            Material.accent: "#3C4043"
        }
    }

    background: Rectangle {
        radius: 12
        color: "white"
        opacity: button.enabled ? 1 : 0.6
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? "#6011EE" : "#DADCE0"
    }
}
