/*
 * Binds each store type to a slot of ProviderContainer and to the object name its store gets
 * there. The container's read() casts the slot to the handle's store type without checking it, so
 * two handles must never share an index.
 */
#pragma once

// The handles of the state container, one per store.

#include "auth_provider.h"
#include "client_detail_notifier.h"
#include "clients_notifier.h"
#include "dashboard_notifier.h"
#include "notifications_notifier.h"
#include "provider_container.h"
#include "store_settings_notifier.h"
#include "ticket_messages_notifier.h"
#include "tickets_notifier.h"
#include "wallet_notifier.h"

inline constexpr Provider<AuthNotifier> authProvider{0, "authProvider"};
inline constexpr Provider<ClientsNotifier> clientsProvider{1, "clientsProvider"};
inline constexpr Provider<ClientDetailNotifier> clientDetailProvider{2, "clientDetailProvider"};
inline constexpr Provider<DashboardNotifier> dashboardProvider{3, "dashboardProvider"};
inline constexpr Provider<NotificationsNotifier> notificationsProvider{4, "notificationsProvider"};
inline constexpr Provider<TicketsNotifier> ticketsProvider{5, "ticketsProvider"};
inline constexpr Provider<TicketMessagesNotifier> ticketMessagesProvider{6, "ticketMessagesProvider"};
inline constexpr Provider<StoreSettingsNotifier> storeSettingsProvider{7, "storeSettingsProvider"};
// Index 8 is the last that fits kProviderCount of 9; a handle with index 9 would make at() throw
// unless that count grows too.
inline constexpr Provider<WalletNotifier> walletProvider{8, "walletProvider"};
