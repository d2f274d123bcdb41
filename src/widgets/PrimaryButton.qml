import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The filled button: accent, 12 px corners, a semi-bold label, and a small
// white spinner in place of the label while its action runs.
AppButton {
    id: button

    property bool busy: false
    property color fillColor: AppTheme.accent

    implicitHeight: 52
    leftPadding: 24
    rightPadding: 24
    topPadding: 16
    bottomPadding: 16
    font.pixelSize: 16
    font.weight: Font.DemiBold
    // The style's insets would shrink the drawn button below its height.
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, 24)

        AppText {
            id: label

            anchors.centerIn: parent
            visible: !button.busy
            text: button.text
            font: button.font
            color: AppTheme.onColour
            opacity: button.enabled ? 1 : 0.6
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: button.busy
            running: button.busy
            Material.accent: AppTheme.onColour
        }
    }

    background: Rectangle {
        radius: AppTheme.buttonRadius
        color: button.enabled ? button.fillColor : Qt.rgba(button.fillColor.r, button.fillColor.g,
                                                            button.fillColor.b, 0.45)
        border.width: button.visualFocus ? 2 : 0
        border.color: AppTheme.onColour
    }
}
