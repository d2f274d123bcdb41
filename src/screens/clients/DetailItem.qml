import QtQuick
import QtQuick.Layouts
import Halvane

// A label over its value; the items of a row share its width equally.
ColumnLayout {
    id: item

    property string label
    property string value

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    spacing: 2

    AppText {
        Layout.fillWidth: true
        text: item.label
        color: AppTheme.mutedGrey
        font.pixelSize: 11
    }
    AppText {
        objectName: "detailValue"
        Layout.fillWidth: true
        text: item.value
        color: AppTheme.secondaryGrey
        font.pixelSize: 13
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
