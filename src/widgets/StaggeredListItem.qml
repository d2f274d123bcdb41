import QtQuick

// Shows its list entry unchanged: on the desktop entries appear without
// entrance motion.
Item {
    id: wrapper

    default property alias entry: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder

        width: wrapper.width
        height: wrapper.height
    }
}
