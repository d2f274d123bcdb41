/*
 * Handles signing in, registering, changing a password and signing out, and returns the table
 * through which the router finds these handlers. Each handler reads its fields from the context's
 * form, throws ActionError to refuse, and returns the JSON data of a successful reply. Handlers
 * that hash or verify passwords do so between short transactions, so the database is not locked
 * during the slow part. A session is opened once the caller has proved who they are, and its token
 * goes back in the reply.
 */
#include "account_actions.h"

#include "accounts.h"
#include "loose_json.h"
#include "password_hash.h"
#include "session_store.h"
#include "sim_state.h"
#include "time_util.h"
#include "validation.h"

namespace {

// Both limits are compared with std::string::size(), which counts bytes. The message in
// checkNewPassword repeats the 6, so the two must change together.
constexpr std::size_t kMinPasswordLength = 6;
constexpr std::size_t kMaxPasswordLength = 200;

// The client reads the name from the first of "name", "display_name", "user_name".
nlohmann::json signedInReply(const Account &account, const std::string &token)
{
    // The shape depends on the account id alone, so it varies between accounts and not between the
    // replies to one of them. It picks the key of the name and the form of user_id.
    const Shape shape = shapeOf(account.id);
    const char *nameKey = shape == Shape::Canonical ? "name" : shape == Shape::Texts ? "display_name" : "user_name";
    return { { "token", token }, { nameKey, account.name }, { "email", account.email },
        { "user_id", looseInteger(account.id, shape) } };
}

// Shared by registration and password change. It throws with ActionError's default status of 400
// and runs before any hashing, so a refused password costs little.
void checkNewPassword(const std::string &password)
{
    if (password.size() < kMinPasswordLength) {
        throw ActionError("Password must be at least 6 characters");
    }
    if (password.size() > kMaxPasswordLength) {
        throw ActionError("Password is too long");
    }
}

// Works in three steps: look up the account in one transaction, verify the password with no lock
// held, then open the session in a second transaction.
nlohmann::json login(ActionContext &context)
{
    SimState &sim = context.sim;
    const std::string login = context.form.trimmed("email");
    const std::string password = context.form.text("password");
    const auto account = sim.db.transaction([&] { return findAccountByLogin(sim.db, login); });
    if (!account) {
        // There is no stored hash to compare with, so the password is only run through the check
        // and the result is not used. The reply has the same text and status as the one for a
        // wrong password.
        burnPasswordCheck(password);
        throw ActionError("Invalid email or password", 403);
    }
    // Must come before verifyPassword, which dereferences the hash.
    if (!account->passwordHash) {
        throw ActionError("This account signs in with Google. Use \"Continue with Google\".", 403);
    }
    if (!verifyPassword(password, *account->passwordHash)) {
        throw ActionError("Invalid email or password", 403);
    }
    const std::string token
        = sim.db.transaction([&] { return openSession(sim.db, account->id, sim.options.tokenTtlSeconds); });
    return signedInReply(*account, token);
}

// Fields are checked and the password is hashed before the transaction starts. The checks for a
// taken address or name and the insert share one transaction, so no other request can claim either
// in between.
nlohmann::json registerAccount(ActionContext &context)
{
    SimState &sim = context.sim;
    // Read with text() because the name may be blank; the user name then takes its place below.
    // The field itself must still be sent.
    const std::string name = trim(context.form.text("name"));
    const std::string email = context.form.trimmed("email");
    const std::string username = context.form.trimmed("username");
    const std::string password = context.form.text("password");
    if (!isEmailAddress(email)) {
        throw ActionError("Please enter a valid email address");
    }
    if (!isUsername(username)) {
        throw ActionError("Usernames are 3 to 32 letters, digits, dots, hyphens or underscores");
    }
    if (name.size() > 80) {
        throw ActionError("The name is too long (at most 80 characters)");
    }
    checkNewPassword(password);
    const std::string hash = hashPassword(password);
    return sim.db.transaction([&] {
        // The lookup matches e-mail addresses and user names alike, so a new value may not equal
        // either of them on an existing account. Otherwise one login could mean two accounts.
        if (findAccountByLogin(sim.db, email)) {
            throw ActionError("An account with this email address already exists", 409);
        }
        if (findAccountByLogin(sim.db, username)) {
            throw ActionError("This username is already taken", 409);
        }
        const NewAccount fresh { email, username, name.empty() ? username : name, hash, std::nullopt };
        const std::int64_t id = createAccount(sim.db, fresh);
        const std::string token = openSession(sim.db, id, sim.options.tokenTtlSeconds);
        // Reads the new row back for the reply. The dereference relies on the insert made just
        // above in the same transaction.
        nlohmann::json reply = signedInReply(*findAccount(sim.db, id), token);
        reply["onboarding_complete"] = false;
        return reply;
    });
}

nlohmann::json googleAuth(ActionContext &context)
{
    SimState &sim = context.sim;
    // An ID token is longer than the 200 bytes trimmed() allows by default, hence the explicit
    // limit.
    const auto claims = sim.idTokens.verify(context.form.trimmed("id_token", 4096), nowSeconds());
    if (!claims || claims->value("iss", "") != sim.origin || !claims->contains("sub")
        || !(*claims)["email"].is_string()) {
        throw ActionError("The Google sign-in token is not valid or too old. Please sign in with Google again.", 403);
    }
    const std::string sub = (*claims)["sub"].get<std::string>();
    const std::string email = (*claims)["email"].get<std::string>();
    const std::string name = claims->value("name", "");
    return sim.db.transaction([&] {
        auto account = findAccountByGoogleSub(sim.db, sub);
        bool isNew = false;
        if (!account) {
            if ((account = findAccountByLogin(sim.db, email))) {
                linkGoogleAccount(sim.db, account->id, sub);
            } else {
                const std::string username = uniqueUsername(sim.db, email.substr(0, email.find('@')));
                createAccount(sim.db, { email, username, name.empty() ? username : name, std::nullopt, sub });
                // The reply needs the whole account, so it is read back through the subject just
                // stored.
                account = findAccountByGoogleSub(sim.db, sub);
                isNew = true;
            }
        }
        // isNew is true only if the account was created in this call; linking an existing one
        // reports false.
        const Shape shape = shapeOf(account->id);
        return nlohmann::json { { "token", openSession(sim.db, account->id, sim.options.tokenTtlSeconds) },
            { keyFor(shape, "name", "display_name"), account->name }, { "is_new_user", looseFlag(isNew, shape) } };
    });
}

// Checks the form of the address and nothing else: no account is looked up and no message is sent.
nlohmann::json forgotPassword(ActionContext &context)
{
    const std::string email = context.form.trimmed("email");
    if (!isEmailAddress(email)) {
        throw ActionError("Please enter a valid email address");
    }
    // The same answer whether or not the address has an account, so it cannot be probed.
    return { { "message", "If an account exists for that address, a password reset link is on its way." } };
}

// Verifies the current password and hashes the new one outside the transactions. The new hash, the
// closing of old sessions and the opening of the new one then go together in a single transaction.
nlohmann::json changePassword(ActionContext &context)
{
    SimState &sim = context.sim;
    const std::string current = context.form.text("current_password");
    const std::string next = context.form.text("new_password");
    checkNewPassword(next);
    const auto account = sim.db.transaction([&] { return findAccount(sim.db, context.accountId); });
    if (!account || !account->passwordHash) {
        throw ActionError("This account signs in with Google and has no password to change", 403);
    }
    if (!verifyPassword(current, *account->passwordHash)) {
        throw ActionError("The current password is incorrect", 403);
    }
    const std::string hash = hashPassword(next);
    return sim.db.transaction([&] {
        setPasswordHash(sim.db, account->id, hash);
        // A changed password signs out every other device; this one gets a fresh token.
        closeAllSessions(sim.db, account->id);
        // Opened after closeAllSessions, which would otherwise close this new session as well.
        return nlohmann::json { { "token", openSession(sim.db, account->id, sim.options.tokenTtlSeconds) },
            { "message", "Password changed" } };
    });
}

// Closes only the session whose token came with the request; the account's other sessions stay
// open.
nlohmann::json logout(ActionContext &context)
{
    closeSession(context.sim.db, context.token);
    return { { "message", "Signed out" } };
}

} // namespace

// The keys are the values clients send in the "action" field. A handler that calls transaction()
// itself needs locksItself, or the router would run it inside a transaction already open.
ActionTable accountActions()
{
    return {
        { "halvane_mobile_login", { .needsSession = false, .locksItself = true, .handler = login } },
        { "halvane_mobile_register", { .needsSession = false, .locksItself = true, .handler = registerAccount } },
        { "halvane_mobile_google_auth", { .needsSession = false, .locksItself = true, .handler = googleAuth } },
        { "halvane_mobile_forgot_password",
            { .needsSession = false, .locksItself = false, .handler = forgotPassword } },
        { "halvane_mobile_change_password", { .needsSession = true, .locksItself = true, .handler = changePassword } },
        { "halvane_mobile_logout", sessionAction(logout) },
    };
}
