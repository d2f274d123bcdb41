import QtQuick
import QtQuick.Controls
import Halvane

// A chip of the theme: surface, or accent while selected, with a divider-grey
// border, 20 px corners and a white label.
AbstractButton {
    id: chip

    checkable: true
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 14

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: if (chip.enabled) chip.toggle()

    contentItem: AppText {
        text: chip.text
        font: chip.font
        color: AppTheme.onColour
        opacity: chip.enabled ? 1 : 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: AppTheme.chipRadius
        color: chip.checked ? AppTheme.accent : AppTheme.surface
        border.width: chip.visualFocus ? 2 : 1
        border.color: chip.visualFocus ? AppTheme.onColour : AppTheme.dividerGrey
    }
}
