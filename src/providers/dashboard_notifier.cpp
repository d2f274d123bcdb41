/*
 * Fetches the dashboard data and publishes each outcome as a whole new state. load() drops the old
 * figures and shows Loading first, while refresh() leaves them up until the answer is in.
 */
#include "dashboard_notifier.h"

DashboardNotifier::DashboardNotifier(PortalEnvironmentPtr environment, QObject *parent)
    : Notifier(parent)
    , m_api(std::move(environment))
{
}

void DashboardNotifier::setState(DashboardState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<> DashboardNotifier::load()
{
    setState({.status = LoadingStatus::Loading});
    co_await refresh();
}

QCoro::Task<> DashboardNotifier::refresh()
{
    co_await settle(
        QPointer(this), requests().take(), m_api.getDashboardData(),
        [](DashboardNotifier &self, DashboardData data) {
            self.setState({.status = LoadingStatus::Loaded, .data = std::move(data)});
        },
        [](DashboardNotifier &self, const QString &error) {
            // No data is set, so a failed refresh also removes the figures shown before.
            self.setState({.status = LoadingStatus::Error, .error = error});
        });
}
