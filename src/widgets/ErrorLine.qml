import QtQuick
import Halvane

// A form's error line: red, centred, shown only while it has a text, and
// announced to screen readers.
AppText {
    objectName: "errorLine"
    visible: text !== ""
    color: AppTheme.errorRed
    font.pixelSize: 14
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignHCenter
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
}
