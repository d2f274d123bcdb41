/*
 * Turns calls to the portal into form requests and their replies into records. The public request
 * methods are thin: they pick the action and its fields and hand them to a helper, which goes
 * through post(). post() reads the stored token, sends the form and answers the reply's data or
 * throws, ending the session when the portal says it is over. The helpers then shape the result: a
 * record, a list, a URL, fresh store settings or nothing. Registration, Google sign-in and the
 * password calls go to m_auth instead.
 */
#include "api_service.h"

#include "api_exception.h"
#include "client_list_reader.h"
#include "off_thread.h"
#include "portal_request.h"
#include "record_error.h"
#include "reply_reading.h"

namespace {

using Env = PortalEnvironmentPtr;

FormFields fields(std::initializer_list<std::pair<const char *, QString>> list)
{
    FormFields result;
    for (const auto &[name, value] : list)
        result.append({QString::fromLatin1(name), value});
    return result;
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString number(qint64 value)
{
    return QString::number(value);
}

// The request procedure: answers the reply's "data" object or throws.
QCoro::Task<Json> post(Env env, QString action, FormFields extra = {}, ReplyDecoder decoder = decodeReply)
{
    // The token is read from the vault for every request, so a sign-in or sign-out in between is
    // noticed. Without one the call ends here and nothing is sent.
    const auto token = co_await env->secureStore().read(AuthService::kTokenKey);
    if (!token || token->isEmpty())
        throw ApiException(QStringLiteral("Not authenticated"));

    FormFields form{{QStringLiteral("action"), std::move(action)}};
    for (auto &field : extra) {
        // An extra field named "action" replaces the first one instead of adding a second: action
        // "a" with the extras action "b" and id "7" sends just "b" and "7".
        if (field.first == QLatin1String("action"))
            form.front().second = std::move(field.second);
        else
            form.append(std::move(field));
    }
    // env and token are not moved into the call, since the session check below needs both again.
    Json reply = co_await postForm(env, std::move(form), *token, env->settings().requestTimeout, std::move(decoder));

    PortalReply outcome = readPortalReply(std::move(reply));
    if (outcome.data)
        co_return std::move(*outcome.data);
    if (outcome.endsSession) {
        // Only the session the request was sent in ends: an answer that comes
        // after the user signed in again must not sign the new session out.
        bool sameSession = true;
        // If the request went out with token A and B is stored now, this gives false and B stays
        // signed in. A token that is missing, empty or unreadable leaves it true, and the sign-out
        // runs.
        try {
            const auto current = co_await env->secureStore().read(AuthService::kTokenKey);
            sameSession = !current || current->isEmpty() || *current == *token;
        } catch (const SecureStoreError &) {
        }
        if (sameSession) {
            // Started, not awaited: the vault applies it before any later
            // read, so the sign-out the handler starts finds the token gone.
            static_cast<void>(AuthService(env).logout());
            // A copy: the handler may install another one while it runs.
            if (const auto handler = env->sessionExpiredHandler())
                handler();
        }
        // Thrown for an older session too: the request failed either way, and only the sign-out
        // depends on the token.
        throw ApiException(QStringLiteral("Session expired"));
    }
    throw ApiException(outcome.message);
}

QCoro::Task<void> postIgnoringData(Env env, QString action, FormFields extra = {})
{
    // Drops the data but not a failure: what post() throws still reaches the awaiting caller.
    co_await post(std::move(env), std::move(action), std::move(extra));
}

template<typename Record>
QCoro::Task<QList<Record>> postForList(Env env, QString action, FormFields extra, const char *key, bool required)
{
    Json data = co_await post(std::move(env), std::move(action), std::move(extra));
    const Json *list = valueOf(data, key);
    // From kWorkerRecordCount records on, the list is built off this thread, so a long one does
    // not hold it up. Shorter lists are read in place, and so is a missing or non-array value,
    // which recordsFrom() handles according to required.
    if (list == nullptr || !list->is_array() || list->size() < kWorkerRecordCount)
        co_return recordsFrom<Record>(data, key, required);
    // data moves into the closure, so list must not be used from here on. key is captured as a
    // bare pointer and has to outlive the worker's run; the callers pass string literals.
    auto build = [data = std::move(data), key, required] { return recordsFrom<Record>(data, key, required); };
    co_return co_await runOffThread(std::move(build));
}

// The clients are built while the reply is read, on the worker that reads
// a large one; only the rest of the reply is left to read as a document.
QCoro::Task<QList<Client>> fetchClients(Env env, FormFields extra)
{
    // The decoder holds its own reference, so the list lives as long as the decoder may write to
    // it. It is emptied by takeClients() only after post() has returned, when the decoding is
    // over.
    auto list = std::make_shared<ClientList>();
    ReplyDecoder decoder = [list](const QByteArray &body) { return decodeClientListReply(body, *list); };
    const Json data = co_await post(std::move(env), QStringLiteral("halvane_mobile_clients"), std::move(extra),
                                    std::move(decoder));
    co_return takeClients(data, std::move(*list));
}

template<typename Record>
QCoro::Task<Record> postForRecord(Env env, QString action, FormFields extra, const char *key)
{
    // The coroutines here take env, action and extra by value: these live in the frame across the
    // waits, where references to a caller's temporaries would dangle.
    const Json data = co_await post(std::move(env), std::move(action), std::move(extra));
    co_return recordFrom<Record>(data, key);
}

StoreSettings settingsFrom(const Env &env, const Json &data)
{
    // The settings may sit under either key; with neither, the data object itself is parsed as the
    // settings.
    const Json *chosen = firstOf(data, {"store_settings", "store"});
    return StoreSettings::parse(chosen == nullptr ? data : *chosen, env->settings().storefrontBaseDomain);
}

QCoro::Task<StoreSettings> fetchStoreSettings(Env env)
{
    const Json data = co_await post(env, QStringLiteral("halvane_mobile_dashboard"));
    co_return settingsFrom(env, data);
}

QCoro::Task<StoreSettings> postThenStoreSettings(Env env, QString action, FormFields extra)
{
    // The reply to the change is dropped and the settings are read afresh with a second request,
    // so the caller gets what the portal now holds. If that second request fails, the exception is
    // thrown although the change was accepted.
    co_await post(env, std::move(action), std::move(extra));
    co_return co_await fetchStoreSettings(env);
}

QCoro::Task<QString> postForUrl(Env env, QString action, FormFields extra = {})
{
    const Json data = co_await post(std::move(env), std::move(action), std::move(extra));
    co_return textField(data, {"url"});
}

QCoro::Task<QList<Json>> fetchCards(Env env)
{
    const Json data = co_await post(std::move(env), QStringLiteral("halvane_mobile_get_cards"));
    // "cards" is taken whenever the reply has it, even with "payment_methods" beside it.
    co_return recordsFrom<Json>(data, valueOf(data, "cards") != nullptr ? "cards" : "payment_methods", false);
}

QCoro::Task<DashboardData> fetchDashboard(Env env)
{
    const Json data = co_await post(env, QStringLiteral("halvane_mobile_dashboard"));
    // The vault is asked only when the portal sent no usable name.
    std::optional<QString> storedName;
    std::optional<QString> storedEmail;
    if (DashboardData::nameChain(data, std::nullopt, std::nullopt).isEmpty()) {
        const AuthService auth(env);
        storedName = co_await auth.getName();
        // A stored name of two spaces trims to nothing and leads to the email, while "Ann" skips
        // this second read.
        if (storedName.value_or(QString()).trimmed().isEmpty())
            storedEmail = co_await auth.getEmail();
    }
    co_return DashboardData::fromJson(data, storedName, storedEmail);
}

QCoro::Task<void> signOut(Env env)
{
    // Ignores every failure, including the "Not authenticated" that post() throws without a token.
    // The local sign-out stands after the block because it must follow success as well, and
    // co_await is not allowed inside a catch handler.
    try {
        co_await post(env, QStringLiteral("halvane_mobile_logout"));
    } catch (...) {
        // The portal may already consider the session over; signing out here goes on.
    }
    co_await AuthService(env).logout();
}

} // namespace

// m_auth is built from the member because the parameter has been moved from by then. Members
// initialise in declaration order, so m_environment has to stay declared before m_auth.
ApiService::ApiService(PortalEnvironmentPtr environment)
    : m_environment(std::move(environment))
    , m_auth(m_environment)
{
}

// A plain function that returns a helper's task, as the other request methods are: the search text
// is copied into a form field before the helper starts, so the reference has to live only for this
// call.
QCoro::Task<QList<Client>> ApiService::getClients(const QString &search) const
{
    FormFields extra;
    if (!search.isEmpty())
        extra.append({QStringLiteral("search"), search});
    return fetchClients(m_environment, std::move(extra));
}

QCoro::Task<Client> ApiService::getClientDetail(qint64 clientId) const
{
    return postForRecord<Client>(m_environment, QStringLiteral("halvane_mobile_client_detail"),
                                 fields({{"client_id", number(clientId)}}), "client");
}

// Uses the same action as getClientDetail() but reads another part of the reply, with the list
// passed as not required.
QCoro::Task<QList<Service>> ApiService::getClientServices(qint64 clientId) const
{
    return postForList<Service>(m_environment, QStringLiteral("halvane_mobile_client_detail"),
                                fields({{"client_id", number(clientId)}}), "services", false);
}

QCoro::Task<DashboardData> ApiService::getDashboardData() const
{
    return fetchDashboard(m_environment);
}

QCoro::Task<StoreSettings> ApiService::getStoreSettings() const
{
    return fetchStoreSettings(m_environment);
}

// Sends nothing: it reads settings the caller already holds, with the same base domain as fetched
// ones, so both parse alike.
StoreSettings ApiService::parseStoreSettings(const Json &settings) const
{
    return StoreSettings::parse(settings, m_environment->settings().storefrontBaseDomain);
}

QCoro::Task<StoreSettings> ApiService::updateStoreName(const QString &name) const
{
    return postThenStoreSettings(m_environment, QStringLiteral("halvane_mobile_update_store_name"),
                                 fields({{"portal_name", name}}));
}

// Answers the reply's data as it came, without the second request for the settings that
// updateStoreName() makes.
QCoro::Task<Json> ApiService::updateSubdomain(const QString &subdomain) const
{
    return post(m_environment, QStringLiteral("halvane_mobile_update_subdomain"), fields({{"subdomain", subdomain}}));
}

QCoro::Task<Json> ApiService::updateCustomDomain(const QString &domain) const
{
    return post(m_environment, QStringLiteral("halvane_mobile_update_custom_domain"),
                fields({{"custom_domain", domain}}));
}

QCoro::Task<StoreSettings> ApiService::updateCurrency(const QString &code, const QString &symbol) const
{
    return postThenStoreSettings(m_environment, QStringLiteral("halvane_mobile_update_currency"),
                                 fields({{"currency_code", code},
                                         {"currency_symbol", symbol},
                                         {"currency_rate", QStringLiteral("1.0")}}));
}

QCoro::Task<StoreSettings> ApiService::updateProfitMargin(qint64 margin) const
{
    return postThenStoreSettings(m_environment, QStringLiteral("halvane_mobile_update_profit_margin"),
                                 fields({{"profit_margin", number(margin)}}));
}

QCoro::Task<void> ApiService::updateColors(const QString &primary, const QString &secondary) const
{
    return postIgnoringData(m_environment, QStringLiteral("halvane_mobile_update_colors"),
                            fields({{"primary_color", primary}, {"secondary_color", secondary}}));
}

QCoro::Task<StoreSettings> ApiService::toggleStorefront(bool enabled) const
{
    return postThenStoreSettings(m_environment, QStringLiteral("halvane_mobile_toggle_storefront"),
                                 fields({{"enabled", flag(enabled)}}));
}

QCoro::Task<StoreSettings> ApiService::toggleSupportChat(bool enabled) const
{
    return postThenStoreSettings(m_environment, QStringLiteral("halvane_mobile_toggle_chat"),
                                 fields({{"enabled", flag(enabled)}}));
}

// The wanted state is sent, "1" or "0", not a flip, so repeating the call asks for the same state.
QCoro::Task<void> ApiService::toggleProduct(const QString &productKey, bool active) const
{
    return postIgnoringData(m_environment, QStringLiteral("halvane_mobile_toggle_product"),
                            fields({{"product_key", productKey}, {"is_active", flag(active)}}));
}

QCoro::Task<QList<Json>> ApiService::getProducts() const
{
    return postForList<Json>(m_environment, QStringLiteral("halvane_mobile_get_products"), {}, "products", false);
}

QCoro::Task<Json> ApiService::getSetupStatus() const
{
    return post(m_environment, QStringLiteral("halvane_mobile_get_setup_status"));
}

QCoro::Task<void> ApiService::completeOnboarding() const
{
    return postIgnoringData(m_environment, QStringLiteral("halvane_mobile_complete_onboarding"));
}

QCoro::Task<QString> ApiService::getStripeConnectUrl() const
{
    return postForUrl(m_environment, QStringLiteral("halvane_mobile_get_stripe_connect_url"));
}

QCoro::Task<QString> ApiService::getAutoLoginUrl(const QString &section) const
{
    return postForUrl(m_environment, QStringLiteral("halvane_mobile_get_autologin_url"),
                      fields({{"section", section}}));
}

QCoro::Task<Json> ApiService::getWalletData() const
{
    return post(m_environment, QStringLiteral("halvane_mobile_wallet"));
}

// Two decimals whatever the amount: 25 becomes "25.00" and 12.5 becomes "12.50", with a point in
// any locale. WalletRules::checkoutUrl() formats the same way, which keeps this request and the
// payment page on one figure.
QCoro::Task<Json> ApiService::createTopUpIntent(double amount) const
{
    return post(m_environment, QStringLiteral("halvane_mobile_create_topup_intent"),
                fields({{"amount", QString::number(amount, 'f', 2)}}));
}

QCoro::Task<QList<Json>> ApiService::getCards() const
{
    return fetchCards(m_environment);
}

QCoro::Task<void> ApiService::deleteCard(const QString &paymentMethodId) const
{
    return postIgnoringData(m_environment, QStringLiteral("halvane_mobile_delete_card"),
                            fields({{"payment_method_id", paymentMethodId}}));
}

QCoro::Task<void> ApiService::setDefaultCard(const QString &paymentMethodId) const
{
    return postIgnoringData(m_environment, QStringLiteral("halvane_mobile_set_default_card"),
                            fields({{"payment_method_id", paymentMethodId}}));
}

// The list is passed as required here, as for ticket messages and notifications, but not for
// products and services.
QCoro::Task<QList<Ticket>> ApiService::getTickets() const
{
    return postForList<Ticket>(m_environment, QStringLiteral("halvane_mobile_tickets"), {}, "tickets", true);
}

QCoro::Task<Ticket> ApiService::createTicket(const QString &subject, const QString &message) const
{
    return postForRecord<Ticket>(m_environment, QStringLiteral("halvane_mobile_create_ticket"),
                                 fields({{"subject", subject}, {"message", message}}), "ticket");
}

QCoro::Task<QList<TicketMessage>> ApiService::getTicketMessages(qint64 ticketId) const
{
    return postForList<TicketMessage>(m_environment, QStringLiteral("halvane_mobile_ticket_messages"),
                                      fields({{"ticket_id", number(ticketId)}}), "messages", true);
}

QCoro::Task<TicketMessage> ApiService::sendTicketReply(qint64 ticketId, const QString &message) const
{
    return postForRecord<TicketMessage>(m_environment, QStringLiteral("halvane_mobile_reply_ticket"),
                                        fields({{"ticket_id", number(ticketId)}, {"message", message}}), "message");
}

QCoro::Task<void> ApiService::closeTicket(qint64 ticketId) const
{
    return postIgnoringData(m_environment, QStringLiteral("halvane_mobile_close_ticket"),
                            fields({{"ticket_id", number(ticketId)}}));
}

QCoro::Task<QList<AppNotification>> ApiService::getNotifications() const
{
    return postForList<AppNotification>(m_environment, QStringLiteral("halvane_mobile_notifications"), {},
                                        "notifications", true);
}

QCoro::Task<void> ApiService::dismissNotification(qint64 notificationId) const
{
    return postIgnoringData(m_environment, QStringLiteral("halvane_mobile_dismiss_notification"),
                            fields({{"notification_id", number(notificationId)}}));
}

// Shares its action with dismissNotification() and sends "all" in place of an id.
QCoro::Task<void> ApiService::dismissAllNotifications() const
{
    return postIgnoringData(m_environment, QStringLiteral("halvane_mobile_dismiss_notification"),
                            fields({{"all", QStringLiteral("1")}}));
}

// A portal that refuses or cannot be reached does not make this fail: signOut() goes on to the
// local sign-out.
QCoro::Task<void> ApiService::logout() const
{
    return signOut(m_environment);
}

// This call and the three below do not pass through post(), so its check for a stored token does
// not stop them.
QCoro::Task<AuthResult> ApiService::registerAccount(const QString &name, const QString &email,
                                                    const QString &username, const QString &password) const
{
    return m_auth.registerAccount(name, email, username, password);
}

QCoro::Task<AuthResult> ApiService::googleAuth(const QString &idToken) const
{
    return m_auth.googleAuth(idToken);
}

QCoro::Task<AuthResult> ApiService::forgotPassword(const QString &email) const
{
    return m_auth.forgotPassword(email);
}

QCoro::Task<AuthResult> ApiService::changePassword(const QString &currentPassword,
                                                   const QString &newPassword) const
{
    return m_auth.changePassword(currentPassword, newPassword);
}
