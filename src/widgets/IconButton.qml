import QtQuick
import QtQuick.Controls
import Halvane

// A round 44 px button showing one icon, such as the back arrow or the menu
// dots; a ring shows keyboard focus.
ToolButton {
    id: button

    property string glyph
    property color iconColor: AppTheme.onColour
    property string accessibleName

    width: 44
    height: 44
    focusPolicy: Qt.StrongFocus
    Accessible.name: accessibleName
    Accessible.onPressAction: button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            glyph: button.glyph
            color: button.iconColor
        }
    }
    background: Rectangle {
        radius: 22
        color: "transparent"
        border.width: button.visualFocus ? 1 : 0
        border.color: AppTheme.secondaryGrey
    }
}
