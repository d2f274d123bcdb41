#pragma once

// Helpers for writing portal JSON in tests.

#include "json_coercion.h"

#include <QDateTime>
#include <QTimeZone>

inline Json json(const char *text)
{
    return Json::parse(text);
}

// The instant every test clock answers: noon UTC on 2025-03-03.
inline QDateTime testNow()
{
    return QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);
}
