import QtQuick
import Halvane

// A pill-shaped status label in the badge colour; it pulses when asked to.
Rectangle {
    id: pill

    property string label
    property color badgeColor: AppTheme.slateGrey
    property bool pulse: false

    implicitWidth: caption.implicitWidth + 20
    implicitHeight: caption.implicitHeight + 8
    radius: AppTheme.chipRadius
    color: Qt.rgba(badgeColor.r, badgeColor.g, badgeColor.b, 30 / 255)
    border.width: 1
    border.color: Qt.rgba(badgeColor.r, badgeColor.g, badgeColor.b, 80 / 255)

    Accessible.role: Accessible.StaticText
    Accessible.name: label

    AppText {
        id: caption

        anchors.centerIn: parent
        text: pill.label
        color: pill.badgeColor
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }

    Loader {
        objectName: "pulse"
        active: pill.pulse
        sourceComponent: PulsingBadge {
            target: pill
        }
        onActiveChanged: if (!active) pill.opacity = 1
    }
}
