import QtQuick
import QtQuick.Layouts
import Halvane

// The bottom tab bar: four fixed items, the selected one in the accent with
// its filled icon, and the reply count on the Support item.
Rectangle {
    id: bar

    required property HomeController controller
    readonly property var icons: ["dashboard", "people", "support_agent", "wallet"]

    implicitHeight: 64
    color: AppTheme.surface

    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("Sections")

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 0.5
        color: AppTheme.dividerGrey
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Repeater {
            model: bar.controller.tabLabels

            Item {
                id: tabItem

                required property int index
                required property string modelData
                readonly property bool selected: bar.controller.selectedTab === tabItem.index
                readonly property int badgeCount: tabItem.index === HomeController.SupportTab
                                                  ? bar.controller.adminReplyCount : 0

                objectName: "tab" + tabItem.index
                Layout.fillWidth: true
                Layout.fillHeight: true
                activeFocusOnTab: true

                Accessible.role: Accessible.PageTab
                Accessible.name: tabItem.modelData
                Accessible.description: tabItem.badgeCount > 0
                                        ? qsTr("%n ticket(s) with a staff reply", "", tabItem.badgeCount) : ""
                Accessible.checkable: true
                Accessible.checked: tabItem.selected
                Accessible.onPressAction: bar.controller.selectTab(tabItem.index)
                Keys.onReturnPressed: bar.controller.selectTab(tabItem.index)
                Keys.onEnterPressed: bar.controller.selectTab(tabItem.index)
                Keys.onSpacePressed: bar.controller.selectTab(tabItem.index)

                TapHandler {
                    onTapped: bar.controller.selectTab(tabItem.index)
                }

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 4
                    radius: 8
                    color: "transparent"
                    border.width: tabItem.activeFocus ? 1 : 0
                    border.color: AppTheme.mutedGrey
                }

                Column {
                    anchors.centerIn: parent
                    spacing: 4

                    Item {
                        width: 24
                        height: 24
                        anchors.horizontalCenter: parent.horizontalCenter

                        AppIcon {
                            id: icon

                            glyph: bar.icons[tabItem.index] + (tabItem.selected ? "_filled" : "")
                            color: tabItem.selected ? AppTheme.accent : AppTheme.mutedGrey
                        }

                        Rectangle {
                            objectName: "replyBadge"
                            visible: tabItem.badgeCount > 0
                            anchors.right: icon.right
                            anchors.rightMargin: -8
                            anchors.top: icon.top
                            anchors.topMargin: -4
                            width: Math.max(16, count.implicitWidth + 6)
                            height: Math.max(16, count.implicitHeight + 6)
                            radius: height / 2
                            color: AppTheme.warningOrange

                            AppText {
                                id: count

                                objectName: "replyBadgeCount"
                                anchors.centerIn: parent
                                text: tabItem.badgeCount
                                color: AppTheme.onColour
                                font.pixelSize: 9
                                font.bold: true
                            }
                        }
                    }

                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tabItem.modelData
                        color: tabItem.selected ? AppTheme.accent : AppTheme.mutedGrey
                        font.pixelSize: 12
                        font.weight: tabItem.selected ? Font.DemiBold : Font.Normal
                    }
                }
            }
        }
    }
}
