/*
 * Keeps the current message and a timer that hides it; every show call ends in the same method.
 */
#include "message_center.h"

MessageCenter::MessageCenter(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageCenter::dismiss);
}

void MessageCenter::showError(const QString &text)
{
    show(text, Kind::Error, int(kDefaultDuration.count()));
}

void MessageCenter::showSuccess(const QString &text)
{
    show(text, Kind::Success, int(kDefaultDuration.count()));
}

void MessageCenter::showNeutral(const QString &text)
{
    show(text, Kind::Neutral, int(kDefaultDuration.count()));
}

void MessageCenter::show(const QString &text, Kind kind, int durationMs)
{
    // A new message takes the place of the one shown.
    m_text = text;
    m_kind = kind;
    m_shown = true;
    // Restarts a running timer: a message posted 3 s into a 4 s one gets its full 4 s.
    m_timer.start(durationMs);
    emit changed();
}

void MessageCenter::dismiss()
{
    m_timer.stop();
    if (!m_shown)
        return;
    // Text and kind stay, so only the shown flag changes.
    m_shown = false;
    emit changed();
}
