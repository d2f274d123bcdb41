#include "support_tab_controller.h"

#include "app_context.h"
#include "tickets_notifier.h"

SupportTabController::SupportTabController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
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
