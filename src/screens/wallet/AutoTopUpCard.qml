import QtQuick
import QtQuick.Layouts
import Halvane

// The automatic top-up setting, shown only: it is changed on the portal.
AppCard {
    id: card

    property bool isOn: false
    property real threshold: 0
    readonly property color stateColour: isOn ? AppTheme.successGreen : AppTheme.mutedGrey
    readonly property string detail: isOn ? qsTr("Enabled") + " · " + qsTr("Threshold: ") + "$" + threshold.toFixed(0)
                                             : qsTr("Disabled")

    implicitHeight: row.implicitHeight + 2 * padding
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Auto Top-Up") + ", " + detail + ", " + badge.text

    RowLayout {
        id: row

        width: parent.width
        spacing: 12

        AppIcon {
            glyph: "sync"
            color: card.stateColour
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            AppText {
                Layout.fillWidth: true
                text: qsTr("Auto Top-Up")
                color: AppTheme.onColour
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            AppText {
                objectName: "autoTopUpDetail"
                text: card.detail
                color: AppTheme.secondaryGrey
                font.pixelSize: 13
            }
        }
        Rectangle {
            Layout.preferredWidth: badge.implicitWidth + 20
            Layout.preferredHeight: badge.implicitHeight + 8
            radius: height / 2
            color: Qt.rgba(card.stateColour.r, card.stateColour.g, card.stateColour.b, 0.15)

            AppText {
                id: badge

                objectName: "autoTopUpBadge"
                anchors.centerIn: parent
                text: card.isOn ? "ON" : "OFF"
                color: card.stateColour
                font.pixelSize: 12
                font.bold: true
            }
        }
    }
}
