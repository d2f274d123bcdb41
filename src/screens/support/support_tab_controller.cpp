/*
 * Mirrors the tickets store into list rows. load() and refresh() only start the store's work and
 * drop its task; the rows follow when ticketsChanged fires. Without an application context the
 * list stays empty.
 */
#include "support_tab_controller.h"

#include "app_context.h"
#include "tickets_notifier.h"

SupportTabController::SupportTabController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    if (m_app) {
        m_app->stores()->watch(this, &AppStores::tickets, &AppStores::ticketsChanged,
                               [this] { m_tickets.setRecords(m_app->stores()->tickets()->state().tickets); });
    }
}

void SupportTabController::load()
{
    if (m_app)
        static_cast<void>(m_app->stores()->tickets()->load());
}

void SupportTabController::refresh()
{
    if (m_app)
        static_cast<void>(m_app->stores()->tickets()->refresh());
}
