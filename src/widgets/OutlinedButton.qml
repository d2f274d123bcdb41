import QtQuick
import QtQuick.Controls
import Halvane

// The outlined button: a transparent body in a thin ring of its tone (a
// thicker one with keyboard focus), an optional icon before its label, and a
// small spinner in place of both while its action runs.
AppButton {
    id: button

    property color tone: AppTheme.inputBorderSlate
    property color textColor: AppTheme.onColour
    property string glyph
    property bool busy: false

    flat: true
    topInset: 0
    bottomInset: 0

    contentItem: Item {
        implicitWidth: caption.implicitWidth
        implicitHeight: 24

        Row {
            id: caption

            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.glyph !== ""
                glyph: button.glyph
                size: 18
                color: button.textColor
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: button.textColor
                opacity: button.enabled ? 1 : 0.6
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 20
            height: 20
            visible: button.busy
            running: visible
        }
    }

    background: Rectangle {
        radius: AppTheme.buttonRadius
        color: "transparent"
        border.width: button.visualFocus ? 2 : 1
        border.color: button.tone
    }
}
