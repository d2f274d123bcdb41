/*
 * Anchors the abstract badge's virtual destructor, which lets implementations be deleted through
 * the base.
 */
#include "taskbar_badge.h"

TaskbarBadge::~TaskbarBadge() = default;
