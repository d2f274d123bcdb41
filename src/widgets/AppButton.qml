import QtQuick
import QtQuick.Controls

// What every button of ours shares: reachable with Tab, pressed with Enter
// as well as Space, named by its label, and pressed by a screen reader (a
// Qt 6.4 Button ignores the reader's Press action on its own).
Button {
    id: button

    font.capitalization: Font.MixedCase
    focusPolicy: Qt.StrongFocus

    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()
}
