#include "store_settings_notifier.h"

StoreSettingsNotifier::StoreSettingsNotifier(PortalEnvironmentPtr environment, QObject *parent)
    : Notifier(parent)
    , m_api(std::move(environment))
{
}

void StoreSettingsNotifier::setState(StoreSettingsState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<> StoreSettingsNotifier::load()
{
    setState({.status = LoadingStatus::Loading});
    co_await refresh();
}

QCoro::Task<> StoreSettingsNotifier::refresh()
{
    // The saving flag belongs to a change still on its way: the card stays
    // covered until that change has answered.
    co_await settle(
        QPointer(this), m_api.getStoreSettings(),
        [](StoreSettingsNotifier &self, StoreSettings settings) {
            self.setState(
                {.status = LoadingStatus::Loaded, .settings = std::move(settings), .isSaving = self.m_state.isSaving});
        },
        [](StoreSettingsNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Error, .error = error, .isSaving = self.m_state.isSaving});
        });
}

QCoro::Task<> StoreSettingsNotifier::save(QCoro::Task<StoreSettings> change)
{
    co_await settle(
        QPointer(this), std::move(change),
        [](StoreSettingsNotifier &self, StoreSettings settings) {
            self.setState({.status = LoadingStatus::Loaded, .settings = std::move(settings)});
        },
        [](StoreSettingsNotifier &self, const QString &error) {
            // Whatever settings are current now stay; only the error is added.
            self.setState({.status = LoadingStatus::Loaded, .settings = self.m_state.settings, .error = error});
        });
}

QCoro::Task<> StoreSettingsNotifier::toggleStorefront(bool enabled)
{
    setState({.status = LoadingStatus::Loaded, .settings = m_state.settings, .isSaving = true});
    co_await save(m_api.toggleStorefront(enabled));
}

QCoro::Task<> StoreSettingsNotifier::toggleSupportChat(bool enabled)
{
    setState({.status = LoadingStatus::Loaded, .settings = m_state.settings, .isSaving = true});
    co_await save(m_api.toggleSupportChat(enabled));
}

QCoro::Task<> StoreSettingsNotifier::updateCurrency(QString code, QString symbol)
{
    setState({.status = LoadingStatus::Loaded, .settings = m_state.settings, .isSaving = true});
    co_await save(m_api.updateCurrency(code, symbol));
}

QCoro::Task<> StoreSettingsNotifier::updateStoreName(QString name)
{
    setState({.status = LoadingStatus::Loaded, .settings = m_state.settings, .isSaving = true});
    co_await save(m_api.updateStoreName(name));
}

QCoro::Task<> StoreSettingsNotifier::updateProfitMargin(qint64 margin)
{
    if (m_state.settings)
        setState({.status = LoadingStatus::Loaded, .settings = m_state.settings->copyWith(margin)});
    co_await save(m_api.updateProfitMargin(margin));
}
