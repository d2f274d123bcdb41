/*
 * Defers a screen's first load to the event loop and records that it was issued.
 */
#include "detail_opening.h"

#include <QTimer>

DetailOpening::DetailOpening(std::function<void()> load, QObject *parent)
    : QObject(parent)
    , m_load(std::move(load))
{
}

void DetailOpening::start()
{
    if (m_queued)
        return;
    m_queued = true;
    QTimer::singleShot(0, this, &DetailOpening::load);
}

void DetailOpening::load()
{
    // Runs before the signal, so listeners find the load already requested.
    m_load();
    if (!m_loadIssued) {
        m_loadIssued = true;
        emit startedChanged();
    }
}
