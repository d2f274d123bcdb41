import QtQuick
import Halvane

// A tab's list and, on a wide window, the opened item's page beside it
// rather than pushed over it. The page is made anew for each item (with
// inPane set), so it keeps its own load states, bell and actions.
Item {
    id: panes

    // Whether the page shows beside the list.
    property bool wide: false
    // The tab's own content, on the left when wide.
    default property alias listContent: listSide.data
    property real listWidth: 480
    // The page for an opened item, and the properties it is opened with.
    property url pageSource
    property var opened: null
    // The property of `opened` that names the item, such as "clientId".
    property string keyName
    // What the page side says while nothing is open.
    property string hint
    // The list whose current row, moved by the keyboard, opens beside it.
    property ListView list
    readonly property Item page: pane.item
    // The page beside the list has the keyboard: its own keys, not the list's, apply.
    readonly property bool pageHasKeyboard: page !== null && page.activeFocus
    readonly property alias listSide: listSide

    // The keyboard reached a row of the list while wide.
    signal rowReached(Item row)
    // The window narrowed while an item was open here: the tab pushes its
    // page instead, on the same item.
    signal narrowed(var opened)

    // Opens an item on the page side; the same item again keeps its page.
    // The keyboard goes to the list, on the item's row, so Up/Down go on
    // from there.
    function open(properties) {
        if (!opened || opened[keyName] !== properties[keyName])
            opened = properties
        if (list && list.visible) {
            list.forceActiveFocus()
            showOpenedRow()
        }
    }

    function showOpenedRow() {
        const row = opened && list.model ? list.model.rowOf(opened[keyName]) : -1
        if (row >= 0)
            list.currentIndex = row
    }

    function isOpen(key) {
        return wide && opened !== null && opened[keyName] === key
    }

    function showPage() {
        pane.source = ""
        if (wide && opened)
            pane.setSource(pageSource, Object.assign({inPane: true}, opened))
    }

    onOpenedChanged: showPage()
    onWideChanged: {
        if (wide || !opened) {
            showPage()
            return
        }
        const shown = opened
        opened = null
        narrowed(shown)
    }

    // A move of the keyboard in the list opens the row it reaches. The list
    // taking its first row when the keyboard arrives is no move: it shows
    // the open item's row instead, and opens nothing by itself.
    Connections {
        target: panes.list

        property int lastIndex: -1

        function onCurrentIndexChanged() {
            const list = panes.list
            const arrived = lastIndex < 0
            lastIndex = list.currentIndex
            if (!panes.wide || !list.currentItem || !list.activeFocus)
                return
            if (!arrived)
                panes.rowReached(list.currentItem)
            else if (panes.opened)
                panes.showOpenedRow()
        }
    }

    Item {
        id: listSide

        objectName: "listPane"
        width: panes.wide ? panes.listWidth : panes.width
        height: panes.height
    }

    Rectangle {
        objectName: "paneDivider"
        visible: panes.wide
        x: listSide.width
        width: 1
        height: panes.height
        color: AppTheme.dividerGrey
    }

    Loader {
        id: pane

        objectName: "pagePane"
        x: listSide.width + 1
        width: panes.width - x
        height: panes.height
        visible: panes.wide

        Connections {
            target: pane.item
            ignoreUnknownSignals: true

            function onDismissed() {
                panes.opened = null
            }
        }
    }

    AppText {
        objectName: "paneHint"
        x: pane.x + 32
        width: pane.width - 64
        anchors.verticalCenter: parent.verticalCenter
        visible: panes.wide && !panes.opened
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: panes.hint
        color: AppTheme.secondaryGrey
        font.pixelSize: 15
    }
}
