/*
 * Anchors the abstract picker's virtual destructor, which lets implementations be deleted through
 * the base.
 */
#include "save_location_picker.h"

SaveLocationPicker::~SaveLocationPicker() = default;
