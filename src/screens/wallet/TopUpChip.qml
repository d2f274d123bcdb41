import QtQuick
import QtQuick.Controls
import Halvane

// A preset top-up amount: "$25". Selected, it is filled with the accent
// colour, with a 2 px accent border and a soft glow.
AbstractButton {
    id: chip

    required property int amount
    property bool selected: false

    signal chipTapped

    objectName: "topUpChip" + amount
    text: "$" + amount
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    onClicked: chip.chipTapped()

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: chip.chipTapped()
    Keys.onReturnPressed: chip.chipTapped()
    Keys.onEnterPressed: chip.chipTapped()

    contentItem: AppText {
        text: chip.text
        color: AppTheme.onColour
        font.pixelSize: 16
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        // The glow: a wider, faint accent outline behind the chip.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: AppTheme.buttonRadius + 4
            color: "transparent"
            border.width: 4
            border.color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.3)
            visible: chip.selected
        }
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.buttonRadius
            color: chip.selected ? AppTheme.accent : AppTheme.surface
            border.width: chip.selected || chip.visualFocus ? 2 : 1
            border.color: chip.visualFocus ? AppTheme.onColour : chip.selected ? AppTheme.accent : AppTheme.dividerGrey
        }
    }
}
