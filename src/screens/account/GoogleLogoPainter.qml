import QtQuick

// Google's multicoloured "G": its outline on a 48-unit square as four filled
// shapes (assets/google-g.svg), drawn at the item's width. An image rather
// than shape items, so the sign-in form needs neither the shape renderer nor
// a multisampled layer on its way to its first frame.
Item {
    id: logo

    implicitWidth: 20
    implicitHeight: 20
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: "qrc:/qt/qml/Halvane/assets/google-g.svg"
        // Drawn from the outline at the size shown, never scaled from pixels.
        sourceSize: Qt.size(logo.width, logo.height)
        fillMode: Image.PreserveAspectFit
    }
}
