#include "client_detail_controller.h"

#include "app_context.h"
#include "client_detail_notifier.h"

#include <QTimer>

ClientDetailController::ClientDetailController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

void ClientDetailController::start()
{
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(0, this, &ClientDetailController::load);
}

void ClientDetailController::retry()
{
    load();
}

void ClientDetailController::load()
{
    if (!m_app)
        return;
    static_cast<void>(m_app->stores()->clientDetail()->load(m_clientId));
    if (!m_loadIssued) {
        m_loadIssued = true;
        emit startedChanged();
    }
}
