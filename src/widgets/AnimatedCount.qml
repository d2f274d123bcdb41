import QtQuick
import Halvane

// A figure with its prefix and two decimals; a new value shows at once.
AppText {
    property real value: 0
    property string prefix

    text: Format.count(value, prefix)
    color: AppTheme.onColour
}
