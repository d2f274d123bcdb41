import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// The prepaid wallet: balances, a top-up by card through the portal's
// payment page, the automatic top-up setting, the saved cards, and the
// transactions with their "Export CSV…" (Ctrl+E). One list scrolls it all:
// the transactions are its rows (made as they come into view), everything
// above them is its header.
FocusScope {
    id: tab

    objectName: "walletTab"

    readonly property var walletState: App.stores.wallet.state
    readonly property WalletTabController controller: controller
    readonly property PaymentMethodsController cards: cards
    readonly property alias walletList: states
    property bool followTop: true

    function askDeleteCard(card) {
        deleteDialog.cardId = card.id
        deleteDialog.message = cards.deleteQuestion(card.last4)
        deleteDialog.open()
    }

    WalletTabController {
        id: controller

        onPaymentStarted: paymentDialog.open()
    }

    PaymentMethodsController {
        id: cards
    }

    Shortcut {
        sequences: Shortcuts.keys("exportCsv")
        enabled: tab.visible && controller.canExport
        onActivated: controller.exportCsv()
    }

    // The cards load each time the tab is shown.
    Component.onCompleted: cards.loadCards()

    // The header grows upwards when its parts fill in (the cards arrive
    // after the wallet): a list shown from its top stays at its top.
    Connections {
        target: states.list

        function onContentYChanged() {
            tab.followTop = states.list.contentY <= states.list.originY + 1
        }
        function onOriginYChanged() {
            if (tab.followTop)
                states.list.contentY = states.list.originY
        }
    }

    ListStates {
        id: states

        objectName: "walletList"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 16
        focus: true
        status: tab.walletState.status
        model: controller.transactions
        errorText: tab.walletState.error ? tab.walletState.error : qsTr("Something went wrong")
        accessibleName: qsTr("Transaction History")
        placeholderCount: 6
        placeholderHeight: 64
        spacing: 8
        onRetry: controller.load()
        onRefresh: controller.refresh()

        placeholderHeader: Column {
            ShimmerCard {
                objectName: "balancePlaceholder"
                width: parent.width
                blockHeight: 140
            }
            ShimmerCard {
                objectName: "topUpPlaceholder"
                width: parent.width
                blockHeight: 60
            }
        }

        header: walletHeader

        footer: AppText {
            objectName: "noTransactions"
            readonly property bool none: ListView.view ? ListView.view.count === 0 : false

            width: ListView.view ? ListView.view.width : 0
            height: none ? 48 : 0
            visible: none
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: qsTr("No transactions")
            color: AppTheme.secondaryGrey
            font.pixelSize: 15
        }

        delegate: TransactionTile {
            width: ListView.view.width
        }
    }

    Component {
        id: walletHeader

        Column {
            width: ListView.view ? ListView.view.width : 0
            spacing: 16
            bottomPadding: 12

            StaggeredListItem {
                width: parent.width
                height: balanceCard.implicitHeight

                BalanceCard {
                    id: balanceCard

                    width: parent.width
                    height: implicitHeight
                    balance: tab.walletState.balance
                    profitBalance: tab.walletState.profitBalance
                }
            }

            StaggeredListItem {
                width: parent.width
                height: 48

                RowLayout {
                    width: parent.width
                    height: 48
                    spacing: 8

                    Repeater {
                        model: [25, 50, 100, 250]

                        TopUpChip {
                            required property int modelData

                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            amount: modelData
                            selected: controller.selectedPreset === modelData
                            onChipTapped: controller.selectPreset(modelData)
                        }
                    }
                }
            }

            StaggeredListItem {
                width: parent.width
                height: 56

                RowLayout {
                    width: parent.width
                    height: 56
                    spacing: 8

                    AppTextField {
                        id: customField

                        objectName: "customAmountField"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        hint: qsTr("Custom amount")
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        input.leftPadding: 32
                        onAccepted: if (controller.canTopUp) controller.handleTopUp()

                        // Only typing counts; a chip's amount is written in by the controller.
                        Connections {
                            target: customField.input

                            function onTextEdited() {
                                controller.typeCustom(customField.text)
                            }
                        }
                        Connections {
                            target: controller

                            function onCustomTextChanged() {
                                if (customField.text !== controller.customText)
                                    customField.text = controller.customText
                            }
                        }

                        AppText {
                            parent: customField.input
                            x: 16
                            y: (customField.input.height - height) / 2
                            text: "$"
                            color: AppTheme.secondaryGrey
                            font.pixelSize: 16
                            Accessible.ignored: true
                        }
                    }

                    PrimaryButton {
                        objectName: "topUpButton"
                        Layout.alignment: Qt.AlignTop
                        implicitHeight: 52
                        text: qsTr("Top Up")
                        busy: controller.topping
                        enabled: controller.canTopUp
                        onClicked: controller.handleTopUp()
                    }
                }
            }

            AppText {
                width: parent.width
                text: qsTr("Minimum $20 for first top-up, $10 after")
                color: AppTheme.mutedGrey
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }

            StaggeredListItem {
                width: parent.width
                height: autoCard.implicitHeight

                AutoTopUpCard {
                    id: autoCard

                    objectName: "autoTopUpCard"
                    width: parent.width
                    isOn: tab.walletState.autoTopUpEnabled
                    threshold: tab.walletState.autoTopUpThreshold
                }
            }

            StaggeredListItem {
                width: parent.width
                height: methods.implicitHeight

                PaymentMethodsSection {
                    id: methods

                    objectName: "paymentMethods"
                    width: parent.width
                    controller: cards
                    onDeleteRequested: card => tab.askDeleteCard(card)
                }
            }

            StaggeredListItem {
                width: parent.width
                height: balanceChart.implicitHeight
                visible: controller.balanceHistory.drawable

                BalanceChart {
                    id: balanceChart

                    width: parent.width
                    history: controller.balanceHistory
                }
            }

            StaggeredListItem {
                width: parent.width
                height: historyRow.implicitHeight

                RowLayout {
                    id: historyRow

                    width: parent.width

                    AppText {
                        id: heading

                        Layout.fillWidth: true
                        text: qsTr("Transaction History")
                        color: AppTheme.onColour
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    AppTextButton {
                        objectName: "exportCsvButton"
                        text: qsTr("Export CSV…")
                        enabled: controller.canExport
                        onClicked: controller.exportCsv()
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog

        property string cardId

        objectName: "deleteCardDialog"
        title: qsTr("Delete Card")
        confirmText: qsTr("Delete Card")
        onConfirmed: cards.deleteCard(cardId)
    }

    // Closing it any other way leaves the balance as it is.
    ConfirmDialog {
        id: paymentDialog

        objectName: "paymentDialog"
        title: qsTr("Complete Payment")
        message: qsTr("Complete your payment in the browser. Tap refresh when done to update your balance.")
        confirmText: qsTr("Refresh Balance")
        confirmName: "refreshBalanceButton"
        confirmColor: AppTheme.accent
        cancellable: false
        onConfirmed: controller.refresh()
    }
}
