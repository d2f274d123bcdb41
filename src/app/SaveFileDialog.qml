import QtQuick
import QtQuick.Dialogs
import Halvane

// The platform's own save dialog where there is one (it asks before it
// replaces an existing file), Qt's own elsewhere. The root makes it at the
// first export, so the dialogs module costs the start nothing.
FileDialog {
    id: dialog

    objectName: "saveDialog"
    title: qsTr("Export CSV")
    fileMode: FileDialog.SaveFile
    nameFilters: [qsTr("CSV files (*.csv)")]
    defaultSuffix: "csv"
    onAccepted: App.saveDialog.finish(selectedFile)
    onRejected: App.saveDialog.finish("")

    // False when no dialog could be shown (Qt's own one needs
    // Qt.labs.folderlistmodel where the platform has none).
    function ask(folder, file) {
        currentFolder = folder
        selectedFile = file
        open()
        return visible
    }
}
