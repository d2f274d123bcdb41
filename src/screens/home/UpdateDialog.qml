import QtQuick
import Halvane

// Offers a newer release: "Update Now" opens its download, "Later" (or
// closing the dialog any other way) leaves it for the next start.
ConfirmDialog {
    objectName: "updateDialog"
    title: qsTr("Update Available")
    cancelText: qsTr("Later")
    confirmText: qsTr("Update Now")
    confirmColor: AppTheme.accent
}
