import QtQuick
import QtQuick.Controls

// The root of a page that shows one item: pushed over the home screen, or
// beside its list on a wide window (inPane). leave() goes back either way.
FocusScope {
    id: page

    // Beside the list rather than over it: no back arrow, and the list keeps
    // the keyboard until the user moves into the page.
    property bool inPane: false

    // The page in a pane asks its list side to close it.
    signal dismissed

    focus: !inPane

    function leave() {
        if (inPane)
            dismissed()
        else if (StackView.view)
            StackView.view.pop()
    }
}
