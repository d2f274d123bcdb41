import QtQuick
import QtQuick.Controls
import Halvane

// "Select Currency": the ten currencies with the current one checked. A pick
// is handed on at once and the sheet closes without waiting for the portal.
BottomSheet {
    id: sheet

    property string currentCode
    property var currencies: []

    signal picked(int index)

    objectName: "currencySheet"

    Column {
        anchors.fill: parent
        spacing: 8

        AppText {
            x: 20
            text: qsTr("Select Currency")
            color: AppTheme.onColour
            font.pixelSize: 18
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        ListView {
            id: list

            objectName: "currencyList"
            width: parent.width
            height: parent.height - 40
            clip: true
            focus: true
            keyNavigationEnabled: true
            model: sheet.currencies
            currentIndex: Math.max(0, sheet.currencies.findIndex(c => c.code === sheet.currentCode))
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Currencies")
            ScrollBar.vertical: ScrollBar {}

            delegate: ItemDelegate {
                id: entry

                required property var modelData
                required property int index

                objectName: "currency_" + modelData.code
                width: ListView.view.width
                height: 56
                highlighted: ListView.isCurrentItem && list.activeFocus
                Accessible.name: modelData.code + " " + modelData.symbol
                Accessible.checkable: true
                Accessible.checked: modelData.code === sheet.currentCode
                onClicked: {
                    sheet.picked(entry.index)
                    sheet.close()
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                contentItem: Row {
                    spacing: 16
                    leftPadding: 8

                    AppText {
                        width: 48
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData.symbol
                        color: AppTheme.onColour
                        font.pixelSize: 22
                    }
                    AppText {
                        width: entry.width - 140
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData.code
                        color: AppTheme.onColour
                        font.pixelSize: 16
                    }
                    AppIcon {
                        objectName: "currencyCheck"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: entry.modelData.code === sheet.currentCode
                        glyph: "check"
                        color: AppTheme.accent
                    }
                }
            }
        }
    }
}
