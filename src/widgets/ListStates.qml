import QtQuick
import QtQuick.Controls
import Halvane

// A store's list by its load status, the same on every tab: placeholder
// cards while loading, the error block with "Retry", one grey sentence when
// the list is empty, or the rows in a ListView (rows are made as they come
// into view). Once loaded, a pull past the top (touch, mouse drag or a
// touchpad swipe) or F5 asks for a refresh, which keeps the rows on screen.
// Rows that say what they copy are copied with Ctrl+C or their context menu.
FocusScope {
    id: states

    // StateEnums.LoadingStatus of the store.
    property int status: StateEnums.LoadingStatus.Initial
    property var model
    property Component delegate
    property string emptyText
    // What a screen reader calls the rows, such as "Tickets".
    property string accessibleName
    property string errorText: qsTr("Something went wrong")
    property int placeholderCount: 5
    property real placeholderHeight: 76
    property real spacing: 12
    // How far past the top a pull has to go before it refreshes.
    property real pullThreshold: 80
    // False for a list that only ever loads in full.
    property bool refreshable: true
    // False while another list on screen holds the keyboard and its keys.
    property bool keysActive: true
    // Optional: what scrolls above and below the rows. With a header the
    // list shows even without rows (its footer can say that it is empty).
    property Component header: null
    property Component footer: null
    // Optional: placeholders above the placeholder cards while loading.
    property Component placeholderHeader: null
    // Optional: a page's own loading placeholder instead of both.
    property Component placeholder: null
    readonly property alias list: list
    readonly property bool loaded: status === StateEnums.LoadingStatus.Loaded
    // Set by the delayed binding below: `loaded`, once the turn of the event
    // loop that changed it is over.
    property bool rowsLoaded: false
    // Loaded, as the rows show it: on arrival a turn late, so that a view
    // given a loaded model makes its first rows in a turn of its own rather
    // than inside the store's change (input and timers are read in between),
    // with the placeholders up until then; on leaving, at once.
    readonly property bool rowsShown: loaded && rowsLoaded
    readonly property bool empty: rowsShown && list.count === 0
    // What Ctrl+C copies: the current row's, while that row has the keyboard.
    readonly property RowCopy focusedCopying: list.currentItem && list.currentItem.activeFocus
                                              ? copyingOf(list.currentItem) : null

    // "Retry": the full load.
    signal retry
    // A pull or F5: the refresh without the loading state.
    signal refresh

    // Nothing requested yet counts as loading: the first load is on its way.
    readonly property string shown: status === StateEnums.LoadingStatus.Error ? "error"
                                  : !rowsShown ? "loading"
                                  : empty && !header ? "empty" : "rows"

    Binding {
        target: states
        property: "rowsLoaded"
        value: states.loaded
        delayed: true
    }

    Shortcut {
        objectName: "refreshShortcut"
        sequences: Shortcuts.keys("refresh")
        enabled: states.refreshable && states.keysActive && states.visible && states.loaded
        onActivated: states.refresh()
    }

    // A row that declares a `copying` (a RowCopy) is copied with Ctrl+C while
    // it has the keyboard (a field keeps its own Ctrl+C), and from its
    // context menu: a right click, the Menu key or Shift+F10.
    function copyingOf(row) {
        return row && row.copying ? row.copying : null
    }
    function openRowMenu(row, x, y, byKeyboard) {
        const copying = copyingOf(row)
        if (!copying)
            return false
        rowMenu.copying = copying
        rowMenu.focusBefore = Window.activeFocusItem
        rowMenu.popup(row, x, y)
        // From the keyboard its entry is current at once, so Enter takes it.
        if (byKeyboard)
            rowMenu.currentIndex = 0
        return true
    }

    Shortcut {
        objectName: "copyRowShortcut"
        sequences: Shortcuts.keys("copyRow")
        enabled: states.visible && states.focusedCopying !== null && states.focusedCopying.available
        onActivated: states.focusedCopying.copy()
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: states.shown === "rows"
        onTapped: point => {
            const inContent = states.mapToItem(list.contentItem, point.position)
            const row = list.itemAt(inContent.x, inContent.y)
            if (row) {
                const inRow = states.mapToItem(row, point.position)
                states.openRowMenu(row, inRow.x, inRow.y, false)
            }
        }
    }

    Menu {
        id: rowMenu

        // The RowCopy of the row the menu was opened on; null once that row is gone.
        property RowCopy copying: null
        // A closed menu hands the keyboard to the window, not back to where
        // it was: the row (or field) gets it again.
        property Item focusBefore: null

        objectName: "rowMenu"
        onClosed: {
            if (focusBefore)
                focusBefore.forceActiveFocus()
            focusBefore = null
        }

        MenuItem {
            objectName: "copyRowItem"
            text: rowMenu.copying ? rowMenu.copying.label : ""
            enabled: rowMenu.copying !== null && rowMenu.copying.available
            Accessible.name: text
            onTriggered: rowMenu.copying.copy()
        }
    }

    Loader {
        id: placeholderTop

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        active: states.shown === "loading" && !states.placeholder
        visible: active
        sourceComponent: states.placeholderHeader
    }

    ShimmerList {
        objectName: "listPlaceholders"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: placeholderTop.bottom
        visible: states.shown === "loading" && !states.placeholder
        itemCount: visible ? states.placeholderCount : 0
        itemHeight: states.placeholderHeight
    }

    Loader {
        anchors.fill: parent
        active: states.shown === "loading" && states.placeholder !== null
        sourceComponent: states.placeholder
    }

    Column {
        objectName: "listError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 360)
        spacing: 12
        visible: states.shown === "error"

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "error_outline"
            size: 48
            color: AppTheme.errorRed
        }
        AppText {
            objectName: "listErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: states.errorText
            color: AppTheme.onColour
            font.pixelSize: 16
        }
        PrimaryButton {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Retry")
            focus: states.shown === "error"
            onClicked: states.retry()
        }
    }

    AppText {
        objectName: "listEmpty"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: states.shown === "empty"
        text: states.emptyText
        color: AppTheme.secondaryGrey
        font.pixelSize: 15
    }

    ListView {
        id: list

        objectName: "listRows"
        anchors.fill: parent
        visible: states.shown === "rows"
        focus: states.shown === "rows"
        clip: true
        model: states.rowsShown ? states.model : null
        delegate: states.delegate
        header: states.header
        footer: states.footer
        spacing: states.spacing
        keyNavigationEnabled: true
        activeFocusOnTab: true
        Keys.onPressed: event => {
            const menuKey = event.key === Qt.Key_Menu
                            || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)
            if (menuKey && currentItem && currentItem.activeFocus)
                event.accepted = states.openRowMenu(currentItem, 16, currentItem.height / 2, true)
        }
        Accessible.role: Accessible.List
        Accessible.name: states.accessibleName
        // The pull: the list follows the finger past its top and snaps back.
        boundsBehavior: states.refreshable ? Flickable.DragOverBounds : Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // Rows show their own focus: the view's highlight is an empty item
        // that jumps to the current row, rather than gliding and growing to
        // a tall one frame by frame while nobody sees it.
        highlightMoveDuration: list.highlight ? -1 : 0
        highlightResizeDuration: list.highlight ? -1 : 0

        // No row is current until the keyboard arrives on the list itself
        // (a view makes its first row current as soon as it has one); then
        // the first row is, so Enter acts at once. A click or Tab into a
        // control in its header or footer keeps its focus and the view where
        // it is.
        currentIndex: -1
        function takeFirstRow() {
            if (activeFocus && Window.activeFocusItem === list && currentIndex < 0 && count > 0)
                currentIndex = 0
        }
        onActiveFocusChanged: takeFirstRow()
        onCountChanged: takeFirstRow()
        // A view given a model that has rows makes its first row current,
        // with the keyboard inside the view.
        onModelChanged: {
            if (currentItem)
                currentItem.focus = false
            currentIndex = -1
            takeFirstRow()
        }

        // The view makes rows for a change of its model in its next frame's
        // polish, after the window's wait before that frame. Laid out as soon
        // as the view has taken the change, they are made during that wait.
        Connections {
            target: typeof list.model === "object" ? list.model : null
            ignoreUnknownSignals: true
            function onRowsInserted() { Qt.callLater(list.forceLayout) }
            function onRowsRemoved() { Qt.callLater(list.forceLayout) }
            function onRowsMoved() { Qt.callLater(list.forceLayout) }
        }

        onDragEnded: if (states.refreshable && verticalOvershoot < -states.pullThreshold) states.refresh()
    }

    // A touchpad swipe down at the top of the list: the list cannot scroll
    // further and lets the wheel events through to here.
    WheelHandler {
        id: touchpadPull

        property real pulled: 0

        acceptedDevices: PointerDevice.TouchPad
        enabled: states.refreshable && states.shown === "rows"
        target: null
        onWheel: event => {
            if (!list.atYBeginning || event.pixelDelta.y <= 0) {
                pulled = 0
                return
            }
            if (pulled < states.pullThreshold && pulled + event.pixelDelta.y >= states.pullThreshold)
                states.refresh()
            pulled += event.pixelDelta.y
            pullEnd.restart()
        }
    }
    // A pause in the swipe ends the pull.
    Timer {
        id: pullEnd

        interval: 300
        onTriggered: touchpadPull.pulled = 0
    }

    // Shows a pull in progress: a spinner above the rows.
    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: 32
        height: 32
        running: visible
        visible: states.shown === "rows" && (list.verticalOvershoot < -states.pullThreshold / 2 || touchpadPull.pulled > 0)
    }
}
