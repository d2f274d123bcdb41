import QtQuick
import QtQuick.Layouts
import Halvane

// A labelled row of a settings card: a grey icon, the label filling the free
// width, and the row's control at the right.
RowLayout {
    id: row

    property string glyph
    property string label
    default property alias control: trailing.data

    spacing: 12

    AppIcon {
        glyph: row.glyph
        size: 20
        color: AppTheme.secondaryGrey
    }
    AppText {
        Layout.fillWidth: true
        text: row.label
        color: AppTheme.onColour
        font.pixelSize: 15
    }
    Item {
        id: trailing

        Layout.preferredWidth: childrenRect.width
        Layout.preferredHeight: Math.max(childrenRect.height, 40)
    }
}
