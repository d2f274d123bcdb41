import QtQuick
import QtQuick.Controls
import Halvane

// The floating message bar over the bottom edge of the window.
Rectangle {
    id: bar

    required property MessageCenter center

    visible: center.shown
    width: Math.min(parent.width - 32, 640)
    height: message.implicitHeight + 28
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 16
    radius: AppTheme.messageBarRadius
    color: center.kind === MessageCenter.Error ? AppTheme.errorRed
         : center.kind === MessageCenter.Success ? AppTheme.successGreen : AppTheme.surface

    Accessible.role: Accessible.AlertMessage
    Accessible.name: center.text

    Text {
        id: message

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: bar.center.text
        color: AppTheme.onColour
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }

    TapHandler {
        onTapped: bar.center.dismiss()
    }
}
