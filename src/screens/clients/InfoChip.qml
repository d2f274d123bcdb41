import QtQuick
import QtQuick.Layouts
import Halvane

// A small fact in a pill: an icon and a text, at most 200 px wide.
Rectangle {
    id: chip

    property string iconName
    property string text

    implicitWidth: Math.min(200, row.implicitWidth + 20)
    implicitHeight: row.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: AppTheme.background

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6

        AppIcon {
            glyph: chip.iconName
            size: 14
            color: AppTheme.mutedGrey
        }
        AppText {
            objectName: "infoChipText"
            Layout.fillWidth: true
            text: chip.text
            color: AppTheme.secondaryGrey
            font.pixelSize: 12
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
