import QtQuick
import QtQuick.Controls
import Halvane

// A text button in the accent colour, with no ripple or highlight.
AppButton {
    id: button

    property color textColor: AppTheme.accent

    flat: true
    font.pixelSize: 14
    padding: 8

    contentItem: AppText {
        text: button.text
        font: button.font
        color: button.textColor
        opacity: button.enabled ? 1 : 0.45
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        color: "transparent"
        radius: 8
        border.width: button.visualFocus ? 1 : 0
        border.color: button.textColor
    }
}
