import QtQuick
import Halvane

// A colour preset: a round swatch of its primary colour and its name under
// it. The selected one has a white border, a soft glow and a check mark.
FocusScope {
    id: swatch

    property string name
    property color colour
    property bool selected: false
    property real size: 48

    signal tapped

    implicitWidth: Math.max(size + 16, label.implicitWidth)
    implicitHeight: size + 8 + label.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: name
    Accessible.checked: selected
    Accessible.onPressAction: swatch.tapped()
    Keys.onReturnPressed: swatch.tapped()
    Keys.onEnterPressed: swatch.tapped()
    Keys.onSpacePressed: swatch.tapped()

    // The glow: a wider, faint circle of the same colour.
    Rectangle {
        anchors.centerIn: circle
        width: swatch.size + 12
        height: width
        radius: width / 2
        color: swatch.colour
        opacity: swatch.selected ? 0.35 : 0

        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    Rectangle {
        id: circle

        objectName: "swatchCircle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: swatch.size
        height: swatch.size
        radius: width / 2
        color: swatch.colour
        border.width: swatch.selected ? 3 : (swatch.activeFocus ? 2 : 0)
        border.color: swatch.selected ? "white" : AppTheme.accent

        Behavior on border.width { NumberAnimation { duration: 200 } }

        AppIcon {
            objectName: "swatchCheck"
            anchors.centerIn: parent
            glyph: "check"
            color: "white"
            visible: swatch.selected
        }
    }
    AppText {
        id: label

        anchors.top: circle.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        text: swatch.name
        color: AppTheme.secondaryGrey
        font.pixelSize: 12
    }

    TapHandler {
        onTapped: swatch.tapped()
    }
}
