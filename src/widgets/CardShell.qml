import QtQuick
import QtQuick.Layouts
import Halvane

// A card that opens with its icon and its title (a heading for screen
// readers); what the card declares stands in a column under them, and
// `trailing` (a component) at the end of the title row.
AppCard {
    id: card

    property string title
    property string glyph
    default property alias body: column.data
    property Component trailing: null
    property alias spacing: column.spacing
    readonly property alias bodyHeight: column.implicitHeight

    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 12

        RowLayout {
            id: titleRow

            Layout.fillWidth: true
            spacing: 8

            AppIcon {
                glyph: card.glyph
                color: AppTheme.accent
            }
            AppText {
                Layout.fillWidth: true
                text: card.title
                color: AppTheme.onColour
                font.pixelSize: 16
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            Loader {
                active: card.trailing !== null
                sourceComponent: card.trailing
            }
        }
    }
}
