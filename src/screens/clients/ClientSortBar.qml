import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Halvane

// Above the client list: the order ("Sort by" and the direction), which the
// application keeps for the whole run, and "Export CSV…" for the rows shown.
RowLayout {
    id: bar

    property bool canExport: false
    readonly property ClientSortOrder order: App.clientSort

    signal exportRequested

    spacing: 8

    AppText {
        text: qsTr("Sort by")
        color: AppTheme.secondaryGrey
        font.pixelSize: 14
    }

    ComboBox {
        id: sortKey

        objectName: "sortKey"
        Layout.preferredWidth: 190
        model: bar.order.keyLabels
        currentIndex: bar.order.key
        focusPolicy: Qt.StrongFocus
        // The order in use too: a name of our own replaces the one Qt makes of it.
        Accessible.name: qsTr("Sort by") + ", " + displayText
        onActivated: index => bar.order.key = index

        // The style's own entry, with the order in use checked for screen readers too.
        delegate: MenuItem {
            required property string modelData
            required property int index

            objectName: "sortChoice" + index
            width: ListView.view.width
            text: modelData
            highlighted: sortKey.highlightedIndex === index
            hoverEnabled: sortKey.hoverEnabled
            Material.foreground: sortKey.currentIndex === index ? sortKey.Material.accent : sortKey.Material.foreground
            Accessible.name: text
            Accessible.checkable: true
            Accessible.checked: sortKey.currentIndex === index
        }
    }

    IconButton {
        objectName: "sortDirection"
        glyph: bar.order.descending ? "arrow_downward" : "arrow_upward"
        iconColor: AppTheme.secondaryGrey
        accessibleName: qsTr("Descending order")
        Accessible.checkable: true
        Accessible.checked: bar.order.descending
        ToolTip.visible: hovered
        ToolTip.text: bar.order.descending ? qsTr("Descending") : qsTr("Ascending")
        onClicked: bar.order.descending = !bar.order.descending
    }

    Item {
        Layout.fillWidth: true
    }

    AppTextButton {
        objectName: "exportCsvButton"
        text: qsTr("Export CSV…")
        enabled: bar.canExport
        onClicked: bar.exportRequested()
    }
}
