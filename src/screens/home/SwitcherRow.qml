import QtQuick
import QtQuick.Layouts
import Halvane

// One result of the quick switcher: a client (name and e-mail) or a ticket
// (subject and number); the current row is highlighted.
Item {
    id: row

    required property int index
    required property int kind
    required property string title
    required property string detail
    required property string accessibleName
    readonly property bool current: ListView.isCurrentItem

    signal chosen

    objectName: "switcherRow"
    implicitHeight: 52
    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleName
    Accessible.selected: current
    Accessible.onPressAction: row.chosen()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.current ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.3)
                           : hover.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        AppIcon {
            glyph: row.kind === QuickSwitcherModel.ClientResult ? "person" : "support_agent"
            size: 20
            color: AppTheme.secondaryGrey
        }
        AppText {
            objectName: "switcherTitle"
            Layout.fillWidth: true
            text: row.title
            color: AppTheme.onColour
            font.pixelSize: 15
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AppText {
            objectName: "switcherDetail"
            Layout.maximumWidth: row.width / 2
            text: row.detail
            color: AppTheme.mutedGrey
            font.pixelSize: 13
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
    }

    HoverHandler {
        id: hover
    }

    TapHandler {
        onTapped: row.chosen()
    }
}
