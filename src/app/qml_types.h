#pragma once

// The C++ types that QML reads but that live outside the QML module's own
// classes: the enumerations, and the stores and their states.

#include "app_stores.h"
#include "auth_provider.h"
#include "client_detail_notifier.h"
#include "clients_notifier.h"
#include "dashboard_notifier.h"
#include "loading_status.h"
#include "notifications_notifier.h"
#include "record_enums.h"
#include "store_settings_notifier.h"
#include "ticket_messages_notifier.h"
#include "tickets_notifier.h"
#include "wallet_notifier.h"

#include <QtQml/qqml.h>

namespace RecordEnumsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(RecordEnums)
QML_NAMED_ELEMENT(RecordEnums)
} // namespace RecordEnumsForeign

namespace StateEnumsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(StateEnums)
QML_NAMED_ELEMENT(StateEnums)
} // namespace StateEnumsForeign

// moc reads no macros of ours, so each registration is written out.
struct AppStoresForeign
{
    Q_GADGET
    QML_FOREIGN(AppStores)
    QML_ANONYMOUS
};

struct AuthNotifierForeign
{
    Q_GADGET
    QML_FOREIGN(AuthNotifier)
    QML_ANONYMOUS
};

struct ClientsNotifierForeign
{
    Q_GADGET
    QML_FOREIGN(ClientsNotifier)
    QML_ANONYMOUS
};

struct ClientDetailNotifierForeign
{
    Q_GADGET
    QML_FOREIGN(ClientDetailNotifier)
    QML_ANONYMOUS
};

struct DashboardNotifierForeign
{
    Q_GADGET
    QML_FOREIGN(DashboardNotifier)
    QML_ANONYMOUS
};

struct NotificationsNotifierForeign
{
    Q_GADGET
    QML_FOREIGN(NotificationsNotifier)
    QML_ANONYMOUS
};

struct TicketsNotifierForeign
{
    Q_GADGET
    QML_FOREIGN(TicketsNotifier)
    QML_ANONYMOUS
};

struct TicketMessagesNotifierForeign
{
    Q_GADGET
    QML_FOREIGN(TicketMessagesNotifier)
    QML_ANONYMOUS
};

struct StoreSettingsNotifierForeign
{
    Q_GADGET
    QML_FOREIGN(StoreSettingsNotifier)
    QML_ANONYMOUS
};

struct WalletNotifierForeign
{
    Q_GADGET
    QML_FOREIGN(WalletNotifier)
    QML_ANONYMOUS
};
