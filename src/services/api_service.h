/*
 * Declares the coroutine interface through which the program reaches the portal, held together by
 * one shared environment. Requests report failure by throwing, while the account operations at the
 * end pass through the member AuthService and answer an AuthResult instead, so callers need both
 * styles of error handling. Results come back as typed records where a type exists and as plain
 * Json elsewhere. Methods are const: what they change lies in the portal or the vault, not in this
 * object.
 */
#pragma once

// Every portal operation that needs a session. Each is one request through
// the one request procedure (two for those that refresh the store settings
// after a change). Failures throw: ApiException for what the portal reports,
// the request errors and record errors for the rest.

#include "app_notification.h"
#include "auth_service.h"
#include "client.h"
#include "dashboard_data.h"
#include "portal_environment.h"
#include "service.h"
#include "store_settings.h"
#include "ticket.h"
#include "ticket_message.h"

#include <QCoroTask>
#include <QList>

class ApiService
{
public:
    explicit ApiService(PortalEnvironmentPtr environment);

    [[nodiscard]] QCoro::Task<QList<Client>> getClients(const QString &search = {}) const;
    [[nodiscard]] QCoro::Task<Client> getClientDetail(qint64 clientId) const;
    [[nodiscard]] QCoro::Task<QList<Service>> getClientServices(qint64 clientId) const;
    [[nodiscard]] QCoro::Task<DashboardData> getDashboardData() const;

    [[nodiscard]] QCoro::Task<StoreSettings> getStoreSettings() const;
    // Works on Json the caller already holds and returns at once: it is the one operation here
    // that is not a task and so cannot wait for a reply.
    [[nodiscard]] StoreSettings parseStoreSettings(const Json &settings) const;
    [[nodiscard]] QCoro::Task<StoreSettings> updateStoreName(const QString &name) const;
    // Answers Json rather than StoreSettings, so a caller that shows the settings gets no typed
    // copy to replace its own with, unlike after updateStoreName.
    [[nodiscard]] QCoro::Task<Json> updateSubdomain(const QString &subdomain) const;
    [[nodiscard]] QCoro::Task<Json> updateCustomDomain(const QString &domain) const;
    [[nodiscard]] QCoro::Task<StoreSettings> updateCurrency(const QString &code, const QString &symbol) const;
    [[nodiscard]] QCoro::Task<StoreSettings> updateProfitMargin(qint64 margin) const;
    // Answers nothing, so a StoreSettings value held by the caller stays as it was.
    [[nodiscard]] QCoro::Task<void> updateColors(const QString &primary, const QString &secondary) const;
    [[nodiscard]] QCoro::Task<StoreSettings> toggleStorefront(bool enabled) const;
    [[nodiscard]] QCoro::Task<StoreSettings> toggleSupportChat(bool enabled) const;
    [[nodiscard]] QCoro::Task<void> toggleProduct(const QString &productKey, bool active) const;
    [[nodiscard]] QCoro::Task<QList<Json>> getProducts() const;
    [[nodiscard]] QCoro::Task<Json> getSetupStatus() const;
    [[nodiscard]] QCoro::Task<void> completeOnboarding() const;
    [[nodiscard]] QCoro::Task<QString> getStripeConnectUrl() const;
    [[nodiscard]] QCoro::Task<QString> getAutoLoginUrl(const QString &section) const;

    [[nodiscard]] QCoro::Task<Json> getWalletData() const;
    [[nodiscard]] QCoro::Task<Json> createTopUpIntent(double amount) const;
    [[nodiscard]] QCoro::Task<QList<Json>> getCards() const;
    [[nodiscard]] QCoro::Task<void> deleteCard(const QString &paymentMethodId) const;
    [[nodiscard]] QCoro::Task<void> setDefaultCard(const QString &paymentMethodId) const;

    [[nodiscard]] QCoro::Task<QList<Ticket>> getTickets() const;
    [[nodiscard]] QCoro::Task<Ticket> createTicket(const QString &subject, const QString &message) const;
    [[nodiscard]] QCoro::Task<QList<TicketMessage>> getTicketMessages(qint64 ticketId) const;
    [[nodiscard]] QCoro::Task<TicketMessage> sendTicketReply(qint64 ticketId, const QString &message) const;
    [[nodiscard]] QCoro::Task<void> closeTicket(qint64 ticketId) const;

    [[nodiscard]] QCoro::Task<QList<AppNotification>> getNotifications() const;
    [[nodiscard]] QCoro::Task<void> dismissNotification(qint64 notificationId) const;
    [[nodiscard]] QCoro::Task<void> dismissAllNotifications() const;

    // Tells the portal (ignoring any failure), then deletes the stored
    // credentials; only a failing delete throws.
    [[nodiscard]] QCoro::Task<void> logout() const;

    // The account operations, forwarded to this service's AuthService.
    [[nodiscard]] QCoro::Task<AuthResult> registerAccount(const QString &name, const QString &email,
                                                          const QString &username, const QString &password) const;
    [[nodiscard]] QCoro::Task<AuthResult> googleAuth(const QString &idToken) const;
    [[nodiscard]] QCoro::Task<AuthResult> forgotPassword(const QString &email) const;
    // The account operation that needs a stored token. Without one it answers "Not authenticated"
    // and sends nothing; on success the token from the reply replaces the stored one.
    [[nodiscard]] QCoro::Task<AuthResult> changePassword(const QString &currentPassword,
                                                         const QString &newPassword) const;

    // Gives access to what has no forwarder here, such as login, isLoggedIn and readTokenAhead.
    // The reference is to a member, so it must not outlive this object.
    [[nodiscard]] const AuthService &auth() const { return m_auth; }

private:
    // Members are initialised in declaration order, so this one must stay above m_auth if m_auth
    // is to be built from it.
    PortalEnvironmentPtr m_environment;
    AuthService m_auth;
};
