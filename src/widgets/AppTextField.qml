import QtQuick
import QtQuick.Controls
import Halvane

// An input field of the theme: filled with the background colour, outlined
// with 12 px corners (slate, accent while focused, red with an error), an
// optional icon in front and the field's first failing message under it.
Column {
    id: field

    property alias text: input.text
    property alias input: input
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property string hint
    property string iconName
    property string errorText
    // A clear icon at the end while the field holds text.
    property bool clearable: false

    signal accepted
    // The clear icon emptied the field.
    signal cleared

    spacing: 6

    TextField {
        id: input

        width: field.width
        placeholderText: field.hint
        placeholderTextColor: AppTheme.mutedGrey
        color: AppTheme.onColour
        font.pixelSize: 16
        topPadding: 16
        bottomPadding: 16
        rightPadding: clearButton.visible ? 52 : 16
        leftPadding: field.iconName ? 52 : 16
        selectByMouse: true
        Accessible.name: field.hint
        Accessible.description: field.errorText
        onAccepted: field.accepted()

        background: FieldOutline {
            focused: input.activeFocus
            failed: field.errorText !== ""
        }

        AppIcon {
            visible: field.iconName !== ""
            glyph: field.iconName
            size: 20
            color: AppTheme.mutedGrey
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
        }

        IconButton {
            id: clearButton

            objectName: "clearButton"
            visible: field.clearable && input.text !== ""
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            glyph: "close"
            iconColor: AppTheme.mutedGrey
            accessibleName: qsTr("Clear")
            // The field keeps the keyboard.
            focusPolicy: Qt.NoFocus
            onClicked: {
                input.clear()
                field.cleared()
            }
        }
    }

    FieldMessage {
        text: field.errorText
    }
}
