import QtQuick
import QtQuick.Layouts
import Halvane

// One wallet movement: an arrow in the type's colour (down and green for a
// top-up, up and red for a purchase), the description and date, the amount
// and the balance after it. The list's arrows give it the keyboard.
Item {
    id: tile

    required property string description
    required property string amountText
    required property string balanceText
    required property string dateText
    required property bool isTopUp
    readonly property color typeColour: isTopUp ? AppTheme.successGreen : AppTheme.errorRed
    // Ctrl+C and the tile's menu copy the date, description and amount as
    // shown, tab-separated, so the line also pastes into a spreadsheet's cells.
    readonly property RowCopy copying: RowCopy {
        label: qsTr("Copy transaction")
        text: tile.dateText + "\t" + Clipboard.oneLine(tile.description) + "\t" + tile.amountText
        confirmation: qsTr("Transaction copied")
    }

    objectName: "transactionTile"
    implicitHeight: 64
    Accessible.role: Accessible.ListItem
    Accessible.name: description + ", " + amountText + ", " + dateText + ", " + balanceText

    StaggeredListItem {
    width: tile.width
    height: tile.height

    Rectangle {
    width: tile.width
    height: tile.height
    radius: AppTheme.cardRadius
    color: AppTheme.surface
    border.width: tile.activeFocus ? 2 : 0
    border.color: AppTheme.accent

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 16
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: Qt.rgba(tile.typeColour.r, tile.typeColour.g, tile.typeColour.b, 0.15)

            AppIcon {
                objectName: "transactionIcon"
                anchors.centerIn: parent
                glyph: tile.isTopUp ? "arrow_downward" : "arrow_upward"
                size: 20
                color: tile.typeColour
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            AppText {
                objectName: "transactionDescription"
                Layout.fillWidth: true
                text: tile.description
                color: AppTheme.onColour
                font.pixelSize: 15
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            AppText {
                objectName: "transactionDate"
                text: tile.dateText
                color: AppTheme.mutedGrey
                font.pixelSize: 12
            }
        }
        ColumnLayout {
            spacing: 4

            AppText {
                objectName: "transactionAmount"
                Layout.alignment: Qt.AlignRight
                text: tile.amountText
                color: tile.typeColour
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            AppText {
                objectName: "transactionBalance"
                Layout.alignment: Qt.AlignRight
                text: tile.balanceText
                color: AppTheme.secondaryGrey
                font.pixelSize: 12
            }
        }
    }
}
}
}
