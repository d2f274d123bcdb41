import QtQuick
import QtQuick.Layouts
import Halvane

// A line, the word "or", another line: between the Google button and the form.
RowLayout {
    spacing: 16

    Rectangle {
        Layout.fillWidth: true
        height: 1
        color: AppTheme.dividerGrey
    }
    AppText {
        text: qsTr("or")
        color: AppTheme.mutedGrey
        font.pixelSize: 14
    }
    Rectangle {
        Layout.fillWidth: true
        height: 1
        color: AppTheme.dividerGrey
    }
}
