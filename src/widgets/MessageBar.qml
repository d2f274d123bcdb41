import QtQuick
import QtQuick.Controls
import Halvane

// The floating message bar over the bottom edge of the window.
Rectangle {
    id: bar

    objectName: "messageBar"

    required property MessageCenter center
    // The height of the page's own bottom bar, which the message must not cover.
    property real bottomInset: 0

    visible: center.shown
    width: Math.min(parent.width - 32, 640)
    height: message.implicitHeight + 28
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 16 + bottomInset
    radius: AppTheme.messageBarRadius
    color: center.kind === MessageCenter.Error ? AppTheme.errorRed
         : center.kind === MessageCenter.Success ? AppTheme.successGreen : AppTheme.surface

    Accessible.role: Accessible.AlertMessage
    Accessible.name: center.text

    AppText {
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
