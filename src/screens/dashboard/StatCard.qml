import QtQuick
import Halvane

// One figure of the dashboard's row: icon, value (shrunk to fit) and label.
AppCard {
    id: card

    property string label
    property string value
    property string glyph

    implicitHeight: 96
    padding: 8

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 4

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: card.glyph
            size: 22
            color: AppTheme.accent
        }
        AppText {
            objectName: "statValue"
            width: parent.width
            height: 24
            horizontalAlignment: Text.AlignHCenter
            text: card.value
            color: AppTheme.onColour
            font.pixelSize: 18
            font.bold: true
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
        }
        AppText {
            objectName: "statLabel"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.label
            color: AppTheme.secondaryGrey
            font.pixelSize: 11
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
