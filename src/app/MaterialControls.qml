import QtQuick
import QtQuick.Controls.Material.impl

// Nothing to show: read on the loader thread before the first frame, so that
// the Material controls' module is set up then (see HalvaneApplication::loadRoot).
QtObject {}
