import QtQuick
import Halvane

// What a list row copies: ListStates offers it on Ctrl+C while the row has
// the keyboard, and as the one entry of the row's context menu. A row
// declares it as its `copying` property; an empty text copies nothing.
QtObject {
    // The menu entry, such as "Copy e-mail".
    property string label
    // The plain value put on the clipboard.
    property string text
    // What the message bar says once it is copied, such as "E-mail copied".
    property string confirmation
    readonly property bool available: text !== ""

    function copy() {
        return Clipboard.copy(text, confirmation)
    }
}
