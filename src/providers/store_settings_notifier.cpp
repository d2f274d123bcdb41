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
    co_await settle(
        QPointer(this), requests().take(), m_api.getStoreSettings(),
        [](StoreSettingsNotifier &self, StoreSettings settings) {
            self.setState(
                {.status = LoadingStatus::Loaded, .settings = std::move(settings), .isSaving = self.m_saving > 0});
        },
        [](StoreSettingsNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Error, .error = error, .isSaving = self.m_saving > 0});
        });
}

QCoro::Task<> StoreSettingsNotifier::save(QCoro::Task<StoreSettings> change, bool showsSaving)
{
    // Each change answers the settings read after it: an older answer (of a
    // change or a refresh) arriving later changes nothing. A refused change
    // leaves the portal as it was, so a refresh still on its way counts again.
    const QPointer self(this);
    const int saving = showsSaving ? 1 : 0;
    m_saving += saving;
    co_await settle(
        self, requests().takeForChange(), std::move(change),
        [saving](StoreSettingsNotifier &store, StoreSettings settings) {
            store.setState({.status = LoadingStatus::Loaded,
                            .settings = std::move(settings),
                            .isSaving = store.m_saving > saving});
        },
        [saving](StoreSettingsNotifier &store, const QString &error) {
            // Whatever settings are current now stay; only the error is added.
            store.setState({.status = LoadingStatus::Loaded,
                            .settings = store.m_state.settings,
                            .error = error,
                            .isSaving = store.m_saving > saving});
        });
    if (!isLive(self))
        co_return;
    m_saving -= saving;
    // The flag follows the changes still on their way, also when this
    // change's answer came too late to be shown.
    if (m_state.isSaving != (m_saving > 0)) {
        StoreSettingsState next = m_state;
        next.isSaving = m_saving > 0;
        setState(std::move(next));
    }
}

QCoro::Task<> StoreSettingsNotifier::toggleStorefront(bool enabled)
{
    setState({.status = LoadingStatus::Loaded, .settings = m_state.settings, .isSaving = true});
    co_await save(m_api.toggleStorefront(enabled), true);
}

QCoro::Task<> StoreSettingsNotifier::toggleSupportChat(bool enabled)
{
    setState({.status = LoadingStatus::Loaded, .settings = m_state.settings, .isSaving = true});
    co_await save(m_api.toggleSupportChat(enabled), true);
}

QCoro::Task<> StoreSettingsNotifier::updateCurrency(QString code, QString symbol)
{
    setState({.status = LoadingStatus::Loaded, .settings = m_state.settings, .isSaving = true});
    co_await save(m_api.updateCurrency(code, symbol), true);
}

QCoro::Task<> StoreSettingsNotifier::updateStoreName(QString name)
{
    setState({.status = LoadingStatus::Loaded, .settings = m_state.settings, .isSaving = true});
    co_await save(m_api.updateStoreName(name), true);
}

QCoro::Task<> StoreSettingsNotifier::updateProfitMargin(qint64 margin)
{
    if (m_state.settings) {
        setState({.status = LoadingStatus::Loaded,
                  .settings = m_state.settings->copyWith(margin),
                  .isSaving = m_saving > 0});
    }
    co_await save(m_api.updateProfitMargin(margin), false);
}
