/*
 * Retires a store: silent at once, deleted later, and a second call does nothing.
 */
#include "notifier.h"

void Notifier::discard()
{
    if (m_discarded)
        return;
    m_discarded = true;
    blockSignals(true);
    deleteLater();
}
