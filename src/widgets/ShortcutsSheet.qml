import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// The keys sheet (F1 or Ctrl+/): what works on the screen shown, then what
// works everywhere, both read from the one table the shortcuts are bound
// from. Escape or a click outside closes it.
BottomSheet {
    id: sheet

    // The screen's key in the table: a tab's name or a page's object name.
    property string screen

    objectName: "shortcutsSheet"
    openFraction: 0.6
    maxFraction: 0.9

    component KeyRow: RowLayout {
        id: row

        required property var modelData

        objectName: "shortcutRow"
        spacing: 16
        Accessible.role: Accessible.ListItem
        Accessible.name: modelData.keys + ": " + modelData.action

        AppText {
            Layout.preferredWidth: 180
            Layout.alignment: Qt.AlignTop
            text: row.modelData.keys
            color: AppTheme.accent
            font.pixelSize: 14
            font.family: "monospace"
            wrapMode: Text.Wrap
        }
        AppText {
            Layout.fillWidth: true
            text: row.modelData.action
            color: AppTheme.onColour
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        contentHeight: column.implicitHeight + 16
        clip: true
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Keys.onUpPressed: scroller.flick(0, 800)
        Keys.onDownPressed: scroller.flick(0, -800)

        Column {
            id: column

            width: scroller.width
            spacing: 12

            AppText {
                text: qsTr("Keyboard Shortcuts")
                color: AppTheme.onColour
                font.pixelSize: 18
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            AppText {
                visible: screenRows.count > 0
                text: qsTr("On this screen")
                color: AppTheme.secondaryGrey
                font.pixelSize: 13
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            Repeater {
                id: screenRows

                objectName: "screenShortcuts"
                model: sheet.opened ? Shortcuts.forScreen(sheet.screen) : []

                KeyRow {
                    width: column.width
                }
            }
            AppText {
                text: qsTr("Everywhere")
                color: AppTheme.secondaryGrey
                font.pixelSize: 13
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            Repeater {
                objectName: "globalShortcuts"
                model: sheet.opened ? Shortcuts.everywhere() : []

                KeyRow {
                    width: column.width
                }
            }
        }
    }
}
