import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The root component: the dark theme, the one navigation stack (starting at
// the splash), the message bar every screen posts to and the save dialog
// every export asks.
Item {
    id: root

    readonly property string title: App.title
    readonly property StackView stack: navigation

    Material.theme: Material.Dark
    Material.primary: AppTheme.accent
    Material.accent: AppTheme.accent
    Material.background: AppTheme.background
    Material.foreground: AppTheme.onColour

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    StackView {
        id: navigation

        objectName: "navigation"
        anchors.fill: parent
        focus: true
        initialItem: SplashScreen {}

        // On the desktop a new page is shown at once.
        pushEnter: Transition {}
        pushExit: Transition {}
        popEnter: Transition {}
        popExit: Transition {}
        replaceEnter: Transition {}
        replaceExit: Transition {}
    }

    // Back returns to the previous page; the first page has none to return to.
    // A page that is busy says so with canGoBack. Only Alt+Left and the
    // mouse's back button: the platform's Back key includes Backspace on
    // Windows, which must only ever edit text.
    function goBack() {
        if (navigation.depth > 1 && navigation.currentItem && navigation.currentItem.canGoBack !== false)
            navigation.pop()
    }

    Shortcut {
        objectName: "backShortcut"
        sequences: Shortcuts.keys("back")
        onActivated: root.goBack()
    }

    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: root.goBack()
    }

    // The keys of the screen shown and of the whole program.
    Shortcut {
        objectName: "keysShortcut"
        sequences: Shortcuts.keys("keys")
        onActivated: {
            const page = navigation.currentItem
            keysSheet.active = true
            keysSheet.item.screen = !page ? "" : page.shortcutScope !== undefined ? page.shortcutScope : page.objectName
            keysSheet.item.open()
        }
    }

    // Made the first time it is asked for: by its file's name, so that not
    // even its type is read on the way to the first frame.
    Loader {
        id: keysSheet

        active: false
        source: Qt.resolvedUrl("../widgets/ShortcutsSheet.qml")
    }

    Binding {
        target: App
        property: "navigationInset"
        value: navigation.currentItem && navigation.currentItem.bottomBarHeight !== undefined
               ? navigation.currentItem.bottomBarHeight : 0
    }

    // The save dialog every export asks, made at the first one.
    property QtObject saveDialog: null

    Connections {
        target: App.saveDialog

        function onRequested(folder, file) {
            if (!root.saveDialog) {
                const made = Qt.createComponent(Qt.resolvedUrl("SaveFileDialog.qml"))
                // The root is put into the window only after it is made: follow it.
                root.saveDialog = made.createObject(root, {parentWindow: Qt.binding(() => root.Window.window)})
            }
            // Without a dialog to show, the export stops and says so.
            if (!root.saveDialog || !root.saveDialog.ask(folder, file)) {
                App.saveDialog.finish("")
                App.messages.showError(qsTr("The save dialog could not be opened"))
            }
        }
    }

    MessageBar {
        center: App.messages
        // Above whatever bar the page has at its bottom edge.
        bottomInset: App.navigationInset
        z: 1000
    }
}
