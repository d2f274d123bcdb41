import QtQuick
import Halvane

// The title of an app bar. Screen readers announce it as a heading with its
// visible words: the heading role alone would drop the text as its name.
AppText {
    color: AppTheme.onColour
    font.pixelSize: 20
    font.bold: true
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
