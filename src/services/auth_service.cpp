/*
 * Runs the account operations through one shared path and keeps the resulting credentials in the
 * vault. Each public operation builds a form, names its default failure text and picks a success
 * branch; runAccountRequest sends the form, sorts failure from success and awaits the branch,
 * which stores what the reply brought before it reports success. The public methods are plain
 * functions that copy their arguments into free coroutines, so a running task depends neither on
 * the caller's strings nor on the AuthService. The vault reads and the delete bypass that path,
 * and their exceptions reach the caller.
 */
#include "auth_service.h"

#include "portal_request.h"
#include "record_error.h"

namespace {

// Also the answer when the portal did reply but the reply was malformed, for example a successful
// sign-in without a token.
const QString kConnectionError = QStringLiteral("Connection error. Please try again.");

// What a success branch needs besides the reply's data.
struct Inputs
{
    // Written to the vault by signedIn; the other branches ignore it.
    QString email;
    QString name;
};

using SuccessBranch = QCoro::Task<AuthResult> (*)(PortalEnvironmentPtr, Json, Inputs);

// Only a JSON true counts. A reply with "success": 1 or "success": "true" is handled as a failure.
bool isSuccess(const Json &reply)
{
    const auto it = reply.find("success");
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

// The failure text: data's "message" as sent, else the operation's default.
QString failureText(const Json &reply, const QString &fallback)
{
    const Json *data = valueOf(reply, "data");
    if (data == nullptr)
        return fallback;
    // The throw ends in runAccountRequest's catch, so {"success": false, "data": "Bad"} shows the
    // connection text and not the operation's default.
    if (!data->is_object())
        throw RecordTypeError("The portal's failure data is not an object.");
    const Json *message = valueOf(*data, "message");
    return message == nullptr ? fallback : textForm(*message);
}

// The token branches call this before they touch the vault, so a reply without a token leaves the
// stored credentials as they were.
QString requiredToken(const Json &data)
{
    const Json *token = valueOf(data, "token");
    if (token == nullptr || !token->is_string())
        throw RecordTypeError("The portal's reply has no token.");
    return toQString(token->get_ref<const std::string &>());
}

// Parameters are taken by value because the coroutine frame must own them across each suspension;
// references could dangle once the caller has returned. Nothing thrown in the body gets out: it
// becomes a failed AuthResult.
QCoro::Task<AuthResult> runAccountRequest(PortalEnvironmentPtr env, FormFields fields, QString defaultFailure,
                                          bool withSession, SuccessBranch onSuccess, Inputs inputs)
{
    try {
        // Stays empty for operations without a session, and is passed to postForm that way.
        QString token;
        if (withSession) {
            const auto stored = co_await env->secureStore().read(AuthService::kTokenKey);
            // An empty entry counts as no session, the same rule hasToken applies. The operation
            // ends here before any request is made.
            if (!stored || stored->isEmpty())
                co_return AuthResult::failure(QStringLiteral("Not authenticated"));
            token = *stored;
        }
        Json reply = co_await postForm(env, std::move(fields), token, env->settings().accountTimeout);
        if (!isSuccess(reply))
            co_return AuthResult::failure(failureText(reply, defaultFailure));
        // isSuccess found a key in the reply, so it is an object and indexing it is valid. A
        // missing "data" comes out as null and is left to requireObject on the next line.
        Json data = std::move(reply["data"]);
        requireObject(data, "the portal's data");
        // Awaited inside the try, so that a missing token or a refused vault write in the branch
        // also ends as a failed result.
        co_return co_await onSuccess(env, std::move(data), std::move(inputs));
    } catch (...) {
        // No connection, no reply in time, an unreadable reply or a failing vault.
    }
    co_return AuthResult::failure(kConnectionError);
}

// Sign-in and registration: the token, the typed e-mail address, and a name
// (the portal's, else the one typed at registration; sign-in types none).
QCoro::Task<AuthResult> signedIn(PortalEnvironmentPtr env, Json data, Inputs inputs)
{
    AuthResult result;
    result.token = requiredToken(data);
    result.name = textField(data, {"name", "display_name", "user_name"});
    // The typed name is kept when the portal sends none, but not answered.
    const QString nameToStore = result.name->isEmpty() ? inputs.name : *result.name;
    // A login for which the portal sends no name passes just these two entries. A registration
    // typed as "Ann" adds "Ann" as the name, while the result's name stays empty.
    VaultEntries entries{{AuthService::kTokenKey, *result.token}, {AuthService::kEmailKey, inputs.email}};
    if (!nameToStore.isEmpty())
        entries.append({AuthService::kNameKey, nameToStore});
    // As one: a sign-in reported as failed leaves no half-stored session.
    co_await env->secureStore().writeAll(std::move(entries));
    // Set only once the vault has accepted the entries. If writeAll throws, this result is dropped
    // and the catch in runAccountRequest builds a fresh failure.
    result.success = true;
    co_return result;
}

// Accepts the flag as a boolean, a number or a string: true, 1, 1.0 and "1" mean a new user, while
// 2, "true" and a missing value do not.
bool isNewUser(const Json *value)
{
    if (value == nullptr)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() == 1.0;
    return value->is_string() && value->get_ref<const std::string &>() == "1";
}

// No address was typed, so the Inputs are unused and no e-mail entry is written. Unlike signedIn,
// it does not look for "user_name".
QCoro::Task<AuthResult> googleSignedIn(PortalEnvironmentPtr env, Json data, Inputs)
{
    AuthResult result;
    result.token = requiredToken(data);
    result.name = textField(data, {"name", "display_name"});
    result.isNewUser = isNewUser(valueOf(data, "is_new_user"));
    VaultEntries entries{{AuthService::kTokenKey, *result.token}};
    if (!result.name->isEmpty())
        entries.append({AuthService::kNameKey, *result.name});
    co_await env->secureStore().writeAll(std::move(entries));
    result.success = true;
    co_return result;
}

// Leaves the vault alone: a reset request signs nobody in, and its only outcome is the text to
// show.
QCoro::Task<AuthResult> resetRequested(PortalEnvironmentPtr, Json data, Inputs)
{
    AuthResult result;
    const Json *message = valueOf(data, "message");
    result.message = message == nullptr ? QStringLiteral("Reset link sent") : textForm(*message);
    result.success = true;
    co_return result;
}

// Replaces only the token, since the account and with it the name and e-mail entries stay the
// same. Without the write, later vault reads would go on returning the token from before the
// change.
QCoro::Task<AuthResult> passwordChanged(PortalEnvironmentPtr env, Json data, Inputs)
{
    AuthResult result;
    result.token = requiredToken(data);
    co_await env->secureStore().write(AuthService::kTokenKey, *result.token);
    result.success = true;
    co_return result;
}

// Puts the action first, then the fields in the order given: a login yields action, email,
// password. Values are copied, so the list may be a temporary.
FormFields form(const char *action, std::initializer_list<std::pair<const char *, QString>> fields)
{
    FormFields result{{QStringLiteral("action"), QString::fromLatin1(action)}};
    for (const auto &[name, value] : fields)
        result.append({QString::fromLatin1(name), value});
    return result;
}

// A free function with its own copies of the environment and the key, so the read can finish after
// the AuthService is gone.
QCoro::Task<std::optional<QString>> readEntry(PortalEnvironmentPtr env, QString key)
{
    co_return co_await env->secureStore().read(key);
}

QCoro::Task<bool> hasToken(PortalEnvironmentPtr env)
{
    const auto token = co_await env->secureStore().read(AuthService::kTokenKey);
    co_return token && !token->isEmpty();
}

QCoro::Task<void> deleteCredentials(PortalEnvironmentPtr env)
{
    // As one: a sign-out never leaves the name and e-mail of a session whose
    // token is gone. Only a refused token delete keeps the session.
    QStringList keys{AuthService::kTokenKey, AuthService::kNameKey, AuthService::kEmailKey};
    co_await env->secureStore().removeAll(std::move(keys));
}

} // namespace

AuthService::AuthService(PortalEnvironmentPtr environment) : m_environment(std::move(environment)) {}

// The address goes in twice: as a form field and as the Inputs from which signedIn stores it. The
// typed name is empty, so only a name from the portal can be stored.
QCoro::Task<AuthResult> AuthService::login(const QString &email, const QString &password) const
{
    return runAccountRequest(m_environment,
                             form("halvane_mobile_login", {{"email", email}, {"password", password}}),
                             QStringLiteral("Login failed"), false, signedIn, {email, {}});
}

// The typed name travels in Inputs as the fallback for signedIn. The username is sent but not
// kept.
QCoro::Task<AuthResult> AuthService::registerAccount(const QString &name, const QString &email,
                                                     const QString &username, const QString &password) const
{
    return runAccountRequest(
        m_environment,
        form("halvane_mobile_register",
             {{"name", name}, {"email", email}, {"username", username}, {"password", password}}),
        QStringLiteral("Registration failed"), false, signedIn, {email, name});
}

QCoro::Task<AuthResult> AuthService::googleAuth(const QString &idToken) const
{
    return runAccountRequest(m_environment, form("halvane_mobile_google_auth", {{"id_token", idToken}}),
                             QStringLiteral("Google authentication failed"), false, googleSignedIn, {});
}

QCoro::Task<AuthResult> AuthService::forgotPassword(const QString &email) const
{
    return runAccountRequest(m_environment, form("halvane_mobile_forgot_password", {{"email", email}}),
                             QStringLiteral("Request failed"), false, resetRequested, {});
}

// Passes true for withSession, which makes runAccountRequest read the stored token and send it
// along.
QCoro::Task<AuthResult> AuthService::changePassword(const QString &currentPassword, const QString &newPassword) const
{
    return runAccountRequest(
        m_environment,
        form("halvane_mobile_change_password",
             {{"current_password", currentPassword}, {"new_password", newPassword}}),
        QStringLiteral("Password change failed"), true, passwordChanged, {});
}

// Hands on the entry as stored, so an empty token comes back as an empty string although
// isLoggedIn answers false for it.
QCoro::Task<std::optional<QString>> AuthService::getToken() const
{
    return readEntry(m_environment, kTokenKey);
}

QCoro::Task<std::optional<QString>> AuthService::getName() const
{
    return readEntry(m_environment, kNameKey);
}

QCoro::Task<std::optional<QString>> AuthService::getEmail() const
{
    return readEntry(m_environment, kEmailKey);
}

QCoro::Task<bool> AuthService::isLoggedIn() const
{
    return hasToken(m_environment);
}

void AuthService::readTokenAhead() const
{
    m_environment->secureStore().readAhead(kTokenKey);
}

// Touches the vault alone and sends the portal nothing; telling the portal is left to
// ApiService::logout.
QCoro::Task<void> AuthService::logout() const
{
    return deleteCredentials(m_environment);
}
