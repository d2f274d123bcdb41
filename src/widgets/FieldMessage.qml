import QtQuick
import Halvane

// An input field's first failing message, under the field; nothing without one.
AppText {
    visible: text !== ""
    color: AppTheme.errorRed
    font.pixelSize: 12
    leftPadding: 16
}
