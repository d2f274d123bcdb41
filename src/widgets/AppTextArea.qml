import QtQuick
import QtQuick.Controls
import Halvane

// A multi-line input field of the theme, outlined like AppTextField: it
// grows with its text up to maxLines and scrolls beyond; its first failing
// message shows under it.
Column {
    id: field

    property alias text: input.text
    property alias input: input
    property string hint
    property string errorText
    property int minLines: 1
    property int maxLines: 4
    // Enter submits and Shift+Enter starts a new line; otherwise Enter does.
    property bool submitOnEnter: false

    signal submitted

    spacing: 6

    FieldOutline {
        id: frame

        readonly property real lineHeight: fontInfo.height
        readonly property real verticalPadding: input.topPadding + input.bottomPadding

        width: field.width
        height: Math.min(Math.max(input.implicitHeight, lineHeight * field.minLines + verticalPadding),
                         lineHeight * field.maxLines + verticalPadding)
        focused: input.activeFocus
        failed: field.errorText !== ""

        FontMetrics {
            id: fontInfo

            font: input.font
        }

        ScrollView {
            anchors.fill: parent
            clip: true

            TextArea {
                id: input

                // What the user types, pasted markup included, stays as typed.
                textFormat: TextEdit.PlainText
                placeholderText: field.hint
                placeholderTextColor: AppTheme.mutedGrey
                color: AppTheme.onColour
                font.pixelSize: 16
                wrapMode: TextEdit.Wrap
                topPadding: 14
                bottomPadding: 14
                leftPadding: 16
                rightPadding: 16
                selectByMouse: true
                background: null
                Accessible.name: field.hint
                Accessible.description: field.errorText
                // Tab leaves the field instead of typing a tab.
                Keys.onReturnPressed: event => field.enterPressed(event)
                Keys.onEnterPressed: event => field.enterPressed(event)
                Keys.onTabPressed: event => {
                    const next = input.nextItemInFocusChain(true)
                    if (next)
                        next.forceActiveFocus(Qt.TabFocusReason)
                }
                Keys.onBacktabPressed: event => {
                    const previous = input.nextItemInFocusChain(false)
                    if (previous)
                        previous.forceActiveFocus(Qt.BacktabFocusReason)
                }
            }
        }
    }

    function enterPressed(event) {
        if (!submitOnEnter) {
            event.accepted = false
            return
        }
        if (event.modifiers & Qt.ShiftModifier)
            input.insert(input.cursorPosition, "\n")
        else
            field.submitted()
    }

    FieldMessage {
        text: field.errorText
    }
}
