#pragma once

// The program's entry in the taskbar or dock, as the unread count sees it: a
// number on the entry, or none.

#include <QtGlobal>

class TaskbarBadge
{
public:
    virtual ~TaskbarBadge();

    // 0 takes the number off. Never blocks and never fails loudly: where no
    // task manager shows such numbers, nothing happens.
    virtual void showCount(qint64 count) = 0;
};
