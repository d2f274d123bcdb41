import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// An entry of the home screen's account menu: an icon and a white label.
MenuItem {
    id: item

    property string iconName
    property color iconColor: AppTheme.secondaryGrey

    Accessible.name: text

    contentItem: RowLayout {
        spacing: 12

        AppIcon {
            glyph: item.iconName
            size: 20
            color: item.iconColor
        }
        AppText {
            Layout.fillWidth: true
            text: item.text
            color: AppTheme.onColour
            font.pixelSize: 15
        }
    }

    background: Rectangle {
        // Hovering draws nothing; only the keyboard's current entry is marked.
        color: item.highlighted && !item.hovered ? AppTheme.dividerGrey : "transparent"
    }
}
