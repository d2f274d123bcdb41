import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Halvane

// The saved cards. A row that is not the default becomes the default when
// tapped; a swipe to the left, its context menu or the Delete key asks to
// delete it (the tab shows the one confirm dialog).
Column {
    id: section

    required property PaymentMethodsController controller

    // The tab asks "Delete Card" for this card (a map of the controller's list).
    signal deleteRequested(var card)

    spacing: 8

    AppText {
        text: qsTr("Payment Methods")
        color: AppTheme.onColour
        font.pixelSize: 18
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    BusyIndicator {
        objectName: "cardsLoading"
        width: 24
        height: 24
        visible: section.controller.loading
        running: visible
        Material.accent: AppTheme.accent
    }

    AppText {
        objectName: "noCards"
        visible: !section.controller.loading && section.controller.cards.count === 0
        text: qsTr("No saved cards")
        color: AppTheme.secondaryGrey
        font.pixelSize: 14
    }

    // The rows stay while the cards load again, and change in place.
    Repeater {
        model: section.controller.cards

        SwipeDelegate {
            id: row

            required property var record
            readonly property var card: record

            function askDelete() {
                swipe.close()
                section.deleteRequested(card)
            }

            objectName: "cardRow"
            width: section.width
            height: 64
            padding: 0
            topPadding: 0
            bottomPadding: 0
            leftPadding: 0
            rightPadding: 0
            topInset: 0
            bottomInset: 0
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: card.brand + " •••• " + card.last4 + ", " + qsTr("Exp ") + card.expiry + ", "
                             + (card.isDefault ? qsTr("Default") : qsTr("Set as default"))
            Accessible.onPressAction: if (!card.isDefault) section.controller.setDefault(card.id)

            // The default card has no tap action.
            onClicked: if (!card.isDefault) section.controller.setDefault(card.id)
            Keys.onReturnPressed: if (!card.isDefault) section.controller.setDefault(card.id)
            Keys.onEnterPressed: if (!card.isDefault) section.controller.setDefault(card.id)
            Keys.onDeletePressed: row.askDelete()
            Keys.onMenuPressed: rowMenu.popup(row, 16, row.height / 2)

            // Only a swipe from right to left; the row springs back and goes
            // only when the reloaded list no longer holds it.
            swipe.left: null
            swipe.right: Rectangle {
                width: row.width
                height: row.height
                radius: AppTheme.cardRadius
                color: Qt.rgba(AppTheme.errorRed.r, AppTheme.errorRed.g, AppTheme.errorRed.b, 0.2)

                AppIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "delete"
                    color: AppTheme.errorRed
                }
            }
            swipe.onCompleted: row.askDelete()

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: rowMenu.popup()
            }

            Menu {
                id: rowMenu

                objectName: "cardMenu"

                MenuItem {
                    objectName: "deleteCardItem"
                    text: qsTr("Delete Card")
                    onTriggered: row.askDelete()
                }
            }

            background: Item {}

            contentItem: Rectangle {
                radius: AppTheme.cardRadius
                color: AppTheme.surface
                border.width: row.visualFocus ? 2 : row.card.isDefault ? 1 : 0
                border.color: row.visualFocus ? AppTheme.onColour
                                              : Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.5)

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 16
                    spacing: 12

                    Rectangle {
                        Layout.preferredWidth: 84
                        Layout.preferredHeight: 32
                        radius: 6
                        color: "white"

                        AppText {
                            objectName: "cardBrand"
                            anchors.centerIn: parent
                            width: parent.width - 8
                            height: parent.height
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            // A long brand name shrinks to fit before it is cut.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 8
                            elide: Text.ElideRight
                            text: row.card.brand
                            color: row.card.brandColor
                            font.pixelSize: 11
                            font.bold: true
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        AppText {
                            objectName: "cardNumber"
                            Layout.fillWidth: true
                            text: "•••• " + row.card.last4
                            color: AppTheme.onColour
                            font.pixelSize: 15
                        }
                        AppText {
                            objectName: "cardExpiry"
                            text: qsTr("Exp ") + row.card.expiry
                            color: AppTheme.mutedGrey
                            font.pixelSize: 12
                        }
                    }
                    AppText {
                        objectName: "defaultPill"
                        visible: row.card.isDefault
                        leftPadding: 10
                        rightPadding: 10
                        topPadding: 4
                        bottomPadding: 4
                        text: qsTr("Default")
                        color: AppTheme.onColour
                        font.pixelSize: 12

                        Rectangle {
                            z: -1
                            anchors.fill: parent
                            radius: height / 2
                            color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.2)
                        }
                    }
                    AppText {
                        objectName: "setDefaultLabel"
                        visible: !row.card.isDefault
                        text: qsTr("Set as default")
                        color: AppTheme.mutedGrey
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
