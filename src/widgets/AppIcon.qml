import QtQuick
import QtQuick.Controls.impl
import Halvane

// One of the program's line icons, drawn in the given colour.
IconImage {
    property string glyph
    property real size: 24

    source: glyph ? "qrc:/qt/qml/Halvane/assets/icons/" + glyph + ".svg" : ""
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    color: AppTheme.onColour
    Accessible.ignored: true
}
