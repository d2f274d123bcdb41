#pragma once

// The storefront's configuration and the quick changes of the store cards.

#include "api_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "records_to_qml.h"

struct StoreSettingsState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::LoadingStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant settings READ settingsValue CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)
    Q_PROPERTY(bool isSaving MEMBER isSaving CONSTANT)

public:
    LoadingStatus status = LoadingStatus::Initial;
    std::optional<StoreSettings> settings;
    std::optional<QString> error;
    // A change other than the margin is being saved.
    bool isSaving = false;

    [[nodiscard]] QVariant settingsValue() const { return toVariant(settings); }
    [[nodiscard]] QVariant errorText() const { return toVariant(error); }
};

class StoreSettingsNotifier : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(StoreSettingsState state READ state NOTIFY stateChanged)

public:
    explicit StoreSettingsNotifier(PortalEnvironmentPtr environment, QObject *parent = nullptr);

    [[nodiscard]] const StoreSettingsState &state() const { return m_state; }

    QCoro::Task<> load();
    QCoro::Task<> refresh();
    QCoro::Task<> toggleStorefront(bool enabled);
    QCoro::Task<> toggleSupportChat(bool enabled);
    QCoro::Task<> updateCurrency(QString code, QString symbol);
    QCoro::Task<> updateStoreName(QString name);
    // Shows the new margin at once and keeps it even if saving fails.
    QCoro::Task<> updateProfitMargin(qint64 margin);

private:
    void setState(StoreSettingsState state);
    // Shows the change as saving (or, for the margin, not) until it answers.
    QCoro::Task<> save(QCoro::Task<StoreSettings> change, bool showsSaving);

    ApiService m_api;
    StoreSettingsState m_state;
    // The changes other than the margin still on their way: the card stays
    // covered until the last of them has answered.
    int m_saving = 0;
};
