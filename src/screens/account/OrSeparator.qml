import QtQuick
import Halvane

// A line, the word "or", another line: between the Google button and the form.
Item {
    implicitHeight: word.implicitHeight

    Rectangle {
        anchors.left: parent.left
        anchors.right: word.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: AppTheme.dividerGrey
    }
    AppText {
        id: word

        anchors.centerIn: parent
        text: qsTr("or")
        color: AppTheme.mutedGrey
        font.pixelSize: 14
    }
    Rectangle {
        anchors.left: word.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: AppTheme.dividerGrey
    }
}
