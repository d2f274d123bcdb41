// The ajax endpoint of portal-sim, spoken to over loopback HTTP: accounts,
// sessions, failures, loosely typed replies, tickets and notifications.

#include "portal_client.h"
#include "sim_process.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

namespace {

// The account a sim offers when started without --demo-email and --demo-password.
constexpr const char *kDemoEmail = "demo@halvane.test";
constexpr const char *kDemoPassword = "demo-pass-2025";
// Upper limit for waiting on the sim's background work; the loops leave as soon as the result is
// there, so a generous limit costs a passing run nothing.
constexpr int kPollLimitMs = 10000;
constexpr int kPollStepMs = 50;

// QCOMPARE prints both values when QStrings differ, which it does not do for a std::string.
QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Compares as JSON text, which keeps the type visible: the boolean gives false, the text gives
// "false" with its quotes.
QString js(const Json &value)
{
    return QString::fromStdString(value.dump());
}

// The notification type the desktop client makes of a portal's type word.
std::string clientType(std::string word)
{
    // Makes spellings comparable before the search: "New-Client" becomes "new_client".
    std::transform(word.begin(), word.end(), word.begin(),
        [](unsigned char c) { return c == '-' ? '_' : static_cast<char>(std::tolower(c)); });
    const auto has = [&](const char *part) { return word.find(part) != std::string::npos; };
    if (has("sale")) {
        return "storefront_sale";
    }
    if (has("new_client") || word == "client_signup") {
        return "new_client";
    }
    if (has("activated")) {
        return "service_activated";
    }
    if (has("failed")) {
        return "payment_failed";
    }
    if (has("balance")) {
        return "low_balance";
    }
    // A word that fits nothing becomes an announcement, so there are seven possible results;
    // notificationsCycleThroughEveryType waits for that number.
    return has("renewal") || word == "renew" ? "renewal" : "announcement";
}

} // namespace

// Shares one seeded sim among the tests and starts a further one where other options are needed.
// Qt runs the slots in the order they are declared, and the last test reads the log that the
// earlier ones produced, so new tests on the shared sim belong before it.
class TestPortalSimActions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<PortalClient> m_client;
    // Must stay valid for the whole run. Tests that sign out or change a password therefore use
    // tokens of their own.
    std::string m_demoToken;
    std::vector<std::string> m_secrets; // passwords and tokens that must never reach the log
    // Accounts stay in the shared sim between tests, so each tag is used once: "reseller1", then
    // "reseller2".
    int m_fresh = 0;

    std::string freshTag() { return "reseller" + std::to_string(++m_fresh); }

private slots:
    void initTestCase()
    {
        // The short staff delay keeps the ticket test quick.
        m_sim = std::make_unique<SimProcess>(QStringList { "--seed", "--staff-reply-after", "0.2" });
        // When a check fails in initTestCase, Qt Test skips the remaining tests, so they can rely
        // on the sim, the client and the token.
        QVERIFY2(m_sim->start(), m_sim->why().c_str());
        m_client = std::make_unique<PortalClient>(m_sim->port());
        m_demoToken = m_client->signIn(kDemoEmail, kDemoPassword);
        QVERIFY(!m_demoToken.empty());
        m_secrets.push_back(m_demoToken);
    }

    void helpDocumentsEveryOption()
    {
        const FinishedRun help = runSimToEnd({ "--help" });
        QCOMPARE(help.exitCode, 0);
        // Keep this list in step with the sim's options: a new option missing from it goes
        // unnoticed.
        for (const char *option : { "--port", "--db", "--seed", "--demo-email", "--demo-password", "--token-ttl",
                 "--notify-every", "--latest-version", "--staff-reply-after", "--link-ttl", "--download-file",
                 "--storefront-domain", "--google-email", "--google-name" }) {
            QVERIFY2(help.out.find(option) != std::string::npos, option);
        }
        // A usage error exits with 2 and names the option, unlike the 1 that takenPortIsRefused
        // expects when the port is in use.
        const FinishedRun wrong = runSimToEnd({ "--token-ttl", "soon" });
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY(wrong.err.find("--token-ttl") != std::string::npos);
    }

    void customDemoAccountIsAnnouncedAndSignsIn()
    {
        SimProcess sim({ "--demo-email", "owner@shop.test", "--demo-password", "s3cret-owner" });
        QVERIFY2(sim.start(), sim.why().c_str());
        // start() may have read only the first line; output() waits briefly for the lines that
        // announce the account.
        const std::string banner = sim.output();
        QVERIFY(banner.find("owner@shop.test") != std::string::npos);
        QVERIFY(banner.find("s3cret-owner") != std::string::npos);
        PortalClient client(sim.port());
        QVERIFY(!client.signIn("owner@shop.test", "s3cret-owner").empty());
        // The given account replaces the default one instead of joining it.
        QVERIFY(client.signIn(kDemoEmail, kDemoPassword).empty());
    }

    void takenPortIsRefused()
    {
        // Asks for the port the shared sim already holds, so this second process has to give up by
        // itself.
        const FinishedRun second = runSimToEnd({ "--port", QString::number(m_sim->port()) });
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.find("cannot listen") != std::string::npos, second.err.c_str());
        // The first sim must still answer after the failed attempt.
        QVERIFY(!m_client->signIn(kDemoEmail, kDemoPassword).empty());
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("failure"); // empty: signs in
        QTest::newRow("e-mail and password") << kDemoEmail << kDemoPassword << "";
        // Capitals in the address do not matter, whereas the row with the password in capitals
        // must fail.
        QTest::newRow("e-mail in capitals") << "DEMO@Halvane.TEST" << kDemoPassword << "";
        QTest::newRow("user name") << "demo" << kDemoPassword << "";
        QTest::newRow("wrong password") << kDemoEmail << "demo-pass-2024"
                                        << "Invalid email or password";
        QTest::newRow("password differing in case") << kDemoEmail << "DEMO-PASS-2025"
                                                    << "Invalid email or password";
        // The same message as for a wrong password, so the answer does not reveal which addresses
        // have an account.
        QTest::newRow("unknown e-mail, same answer")
            << "nobody@halvane.test" << kDemoPassword << "Invalid email or password";
    }

    void signIn()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, failure);
        // Noted before the early return below, so that wrong passwords are searched for in the log
        // as well.
        m_secrets.push_back(password.toStdString());
        const Json reply = m_client->ajax(
            "halvane_mobile_login", { { "email", login.toStdString() }, { "password", password.toStdString() } });
        if (!failure.isEmpty()) {
            QCOMPARE(qs(failureMessage(reply)), failure);
            return;
        }
        QVERIFY(succeeded(reply));
        const std::string token = textOf(firstOf(reply["data"], { "token" }));
        QCOMPARE(token.size(), size_t(64));
        // The name may come under one of three keys, depending on the shape of the reply.
        QCOMPARE(qs(textOf(firstOf(reply["data"], { "name", "display_name", "user_name" }))), QString("Jordan Avery"));
        m_secrets.push_back(token);
        // A token in the reply is not enough; it must also open a session.
        QVERIFY(succeeded(m_client->ajax("halvane_mobile_dashboard", {}, token)));
    }

    void sessionFailuresSayUnauthorized_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no token") << "none";
        QTest::newRow("made-up token") << "made-up";
        QTest::newRow("token after sign-out") << "signed-out";
    }

    void sessionFailuresSayUnauthorized()
    {
        QFETCH(QString, kind);
        std::string token;
        if (kind == "made-up") {
            // As long as a real token, so it is refused for being unknown and not for its length.
            token = std::string(64, 'a');
        } else if (kind == "signed-out") {
            // Signs in anew, because signing out the shared token would break the tests that
            // follow.
            token = m_client->signIn(kDemoEmail, kDemoPassword);
            m_secrets.push_back(token);
            QVERIFY(succeeded(m_client->ajax("halvane_mobile_logout", {}, token)));
        }
        const std::string message = failureMessage(m_client->ajax("halvane_mobile_wallet", {}, token));
        // The client recognises a lost session by this word, so the test looks for it rather than
        // for the full sentence.
        QVERIFY2(message.find("unauthorized") != std::string::npos, message.c_str());
    }

    void expiredTokenSaysExpired()
    {
        SimProcess sim({ "--token-ttl", "1" });
        QVERIFY2(sim.start(), sim.why().c_str());
        PortalClient client(sim.port());
        const std::string token = client.signIn(kDemoEmail, kDemoPassword);
        // Has to run within the one-second lifetime, which shows that the token worked before it
        // ran out.
        QVERIFY(succeeded(client.ajax("halvane_mobile_dashboard", {}, token)));
        // The 300 ms beyond the lifetime leave a margin for clock and timer differences.
        QThread::msleep(1300);
        const std::string message = failureMessage(client.ajax("halvane_mobile_dashboard", {}, token));
        QVERIFY2(message.find("expired") != std::string::npos, message.c_str());
        // Only the old token has expired; the account can sign in again at once.
        QVERIFY(succeeded(client.ajax("halvane_mobile_dashboard", {}, client.signIn(kDemoEmail, kDemoPassword))));
    }

    void registrationStartsWithPendingOnboarding()
    {
        const std::string tag = freshTag();
        m_secrets.push_back("fresh-pass-1");
        const std::string token = m_client->registerFresh(tag, "fresh-pass-1");
        QVERIFY(!token.empty());
        m_secrets.push_back(token);

        Json status = m_client->ajax("halvane_mobile_get_setup_status", {}, token);
        QVERIFY(succeeded(status));
        // js() makes this strict: a text "false" or a 0 would not pass.
        QCOMPARE(js(status["data"]["onboarding_complete"]), QString("false"));
        QCOMPARE(js(status["data"]["progress_percent"]), QString("0"));
        for (const auto &[step, done] : status["data"]["steps"].items()) {
            QVERIFY2(done == Json(false), step.c_str());
        }
        const Json products = m_client->ajax("halvane_mobile_get_products", {}, token)["data"]["products"];
        QCOMPARE(products.size(), size_t(12));
        for (const Json &product : products) {
            // A product without the field passes too, since looseTrue answers false for a null
            // pointer.
            QVERIFY(!looseTrue(firstOf(product, { "is_active" })));
        }
        const Json wallet = m_client->ajax("halvane_mobile_wallet", {}, token)["data"];
        // The fallback of -1 makes a missing balance fail instead of passing as an empty wallet.
        QCOMPARE(looseNumber(firstOf(wallet, { "balance", "main_balance" })).value_or(-1), 0.0);

        // The user name differs, so only the address can be the reason for the refusal.
        QCOMPARE(qs(failureMessage(m_client->ajax("halvane_mobile_register",
                     { { "name", "Again" }, { "email", tag + "@example.com" }, { "username", tag + "x" },
                         { "password", "another-pass" } }))),
            QString("An account with this email address already exists"));

        // The wizard's saves move the status on; finishing it completes onboarding.
        QVERIFY(
            succeeded(m_client->ajax("halvane_mobile_update_store_name", { { "portal_name", "Fresh Store" } }, token)));
        QVERIFY(succeeded(m_client->ajax("halvane_mobile_update_subdomain", { { "subdomain", tag } }, token)));
        QVERIFY(succeeded(m_client->ajax("halvane_mobile_complete_onboarding", {}, token)));
        // From here on status holds the data object itself and no longer the whole envelope, hence
        // the shorter paths below.
        status = m_client->ajax("halvane_mobile_get_setup_status", {}, token)["data"];
        QCOMPARE(js(status["steps"]["store_name"]), QString("true"));
        QCOMPARE(js(status["onboarding_complete"]), QString("true"));
        // The demo account asks for the label the fresh account has just taken.
        QCOMPARE(qs(failureMessage(
                     m_client->ajax("halvane_mobile_update_subdomain", { { "subdomain", tag } }, m_demoToken))),
            QString("This subdomain is already taken"));
    }

    void passwordChangeReplacesEverySession()
    {
        const std::string tag = freshTag();
        m_secrets.insert(m_secrets.end(), { "first-pass-1", "second-pass-2" });
        const std::string oldToken = m_client->registerFresh(tag, "first-pass-1");
        // Signs in by user name for a second session, standing for another device.
        const std::string otherDevice = m_client->signIn(tag, "first-pass-1");
        m_secrets.insert(m_secrets.end(), { oldToken, otherDevice });

        const auto change = [&](const char *current, const char *next) {
            return m_client->ajax("halvane_mobile_change_password",
                { { "current_password", current }, { "new_password", next } }, oldToken);
        };
        // Both refused attempts must leave oldToken working, because the next change is sent with
        // it.
        QCOMPARE(
            qs(failureMessage(change("not-my-pass", "second-pass-2"))), QString("The current password is incorrect"));
        QCOMPARE(
            qs(failureMessage(change("first-pass-1", "short"))), QString("Password must be at least 6 characters"));
        const Json changed = change("first-pass-1", "second-pass-2");
        QVERIFY(succeeded(changed));
        // The reply carries a replacement token, so the device that changed the password stays
        // signed in.
        const std::string newToken = textOf(firstOf(changed["data"], { "token" }));
        m_secrets.push_back(newToken);

        QVERIFY(succeeded(m_client->ajax("halvane_mobile_wallet", {}, newToken)));
        // The token that made the change must stop working just like the one of the other device.
        for (const std::string &stale : { oldToken, otherDevice }) {
            const std::string message = failureMessage(m_client->ajax("halvane_mobile_wallet", {}, stale));
            QVERIFY2(message.find("unauthorized") != std::string::npos, message.c_str());
        }
        // Both directions matter: the old password must be dead and the new one must work.
        QVERIFY(m_client->signIn(tag + "@example.com", "first-pass-1").empty());
        QVERIFY(!m_client->signIn(tag + "@example.com", "second-pass-2").empty());
    }

    void badRequestsFailWithClearMessages_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Each row sends at most one field besides the action and gives the whole expected
        // message, so rewording a message in the sim means changing its row.
        QTest::newRow("no action") << ""
                                   << ""
                                   << ""
                                   << "Missing field: action";
        QTest::newRow("unknown action") << "halvane_mobile_teleport"
                                        << ""
                                        << ""
                                        << "Unknown action: halvane_mobile_teleport";
        QTest::newRow("missing client") << "halvane_mobile_client_detail"
                                        << ""
                                        << ""
                                        << "Missing field: client_id";
        QTest::newRow("client id not a number") << "halvane_mobile_client_detail"
                                                << "client_id"
                                                << "4x"
                                                << "Invalid client_id: expected a positive whole number";
        QTest::newRow("someone else's client") << "halvane_mobile_client_detail"
                                               << "client_id"
                                               << "999999"
                                               << "Client not found";
        QTest::newRow("switch neither on nor off") << "halvane_mobile_toggle_chat"
                                                   << "enabled"
                                                   << "maybe"
                                                   << "Invalid enabled: expected 1 or 0";
        // parseAmount refuses this before anything is stored, so it does not count as a failed
        // top-up.
        QTest::newRow("amount with a comma") << "halvane_mobile_create_topup_intent"
                                             << "amount"
                                             << "12,50"
                                             << "Invalid amount: expected dollars and cents such as 25.00";
        // 9.99 is 999 cents, just below 1000. The message lacks "for your first top-up" because
        // the seeded account has already made one; this refusal is stored and counts towards the
        // limit of five.
        QTest::newRow("amount under the minimum") << "halvane_mobile_create_topup_intent"
                                                  << "amount"
                                                  << "9.99"
                                                  << "The minimum top-up is $10.00";
        QTest::newRow("negative margin") << "halvane_mobile_update_profit_margin"
                                         << "profit_margin"
                                         << "-5"
                                         << "The profit margin must be a whole number from 0 to 500";
        QTest::newRow("unknown section") << "halvane_mobile_get_autologin_url"
                                         << "section"
                                         << "billing"
                                         << "Unknown section; the portal links to \"branding\" and \"add-client\"";
        // Three spaces are sent rather than nothing, so the sim has to treat blank text as empty.
        QTest::newRow("blank store name") << "halvane_mobile_update_store_name"
                                          << "portal_name"
                                          << "   "
                                          << "The field portal_name must not be empty";
        QTest::newRow("unknown card") << "halvane_mobile_delete_card"
                                      << "payment_method_id"
                                      << "pm_nope"
                                      << "Card not found";
    }

    void badRequestsFailWithClearMessages()
    {
        QFETCH(QString, action);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        httplib::Params fields;
        // Rows without a field test the missing parameter itself, so nothing may be sent for it.
        if (!field.isEmpty()) {
            fields.emplace(field.toStdString(), value.toStdString());
        }
        const Json reply = m_client->ajax(action.toStdString(), fields, m_demoToken);
        // Checked apart from the message: success must be there and be a real false.
        QCOMPARE(js(reply.value("success", Json())), QString("false"));
        QCOMPARE(qs(failureMessage(reply)), message);
        // A refusal must not read as a session failure: the client would sign the user out.
        QVERIFY(succeeded(m_client->ajax("halvane_mobile_notifications", {}, m_demoToken)));
    }

    void repliesMixLooselyTypedShapes()
    {
        const Json clients = m_client->ajax("halvane_mobile_clients", {}, m_demoToken)["data"]["clients"];
        // Enough clients are needed for the different reply shapes to turn up in one list.
        QVERIFY(clients.size() >= 10);
        std::set<std::string> idForms;
        for (const Json &client : clients) {
            const Json *id = firstOf(client, { "id", "client_id", "user_id" });
            // Also guards the dereference of id below, since a missing id gives 0 and ends the
            // test here.
            QVERIFY(looseNumber(id).value_or(0) > 0);
            QVERIFY(!textOf(firstOf(client, { "name", "display_name", "client_name" })).empty());
            // Joins JSON type and key, for example "number:id", "string:id" or "number:client_id";
            // three different ones prove the mix.
            idForms.insert(std::string(id->type_name()) + (client.contains("id") ? ":id" : ":client_id"));
        }
        QVERIFY2(idForms.size() >= 3, "ids arrive as numbers, as texts and under another key");

        // The term is in capitals, so the search must ignore case to find its one client.
        const Json search = m_client->ajax("halvane_mobile_clients", { { "search", "OKAFOR" } }, m_demoToken)["data"];
        QCOMPARE(search["clients"].size(), size_t(1));

        const Json wallet = m_client->ajax("halvane_mobile_wallet", {}, m_demoToken)["data"];
        double sum = 0;
        for (const Json &entry : wallet["transactions"]) {
            // Amounts are signed, so purchases lower the sum. The wallet reply lists at most 50
            // entries, so this holds only while the seeded history is no longer than that.
            sum += looseNumber(firstOf(entry, { "amount" })).value_or(0);
        }
        // The seeded history is the whole history, so it adds up to the balance.
        QCOMPARE(looseNumber(firstOf(wallet, { "balance", "main_balance" })).value_or(-1), sum);
    }

    void ticketsGetStaffReplies()
    {
        const Json created = m_client->ajax("halvane_mobile_create_ticket",
            { { "subject", "Storefront is slow" }, { "message", "Pages take 5 s." } }, m_demoToken);
        QVERIFY(succeeded(created));
        // The new ticket may sit under "ticket" or be the data object itself.
        const Json &ticket = created["data"].contains("ticket") ? created["data"]["ticket"] : created["data"];
        // Turns an id that came as a number or as a text into plain digits for the form fields.
        const std::string id
            = std::to_string(static_cast<long long>(*looseNumber(firstOf(ticket, { "id", "ticket_id" }))));

        Json messages;
        QDeadlineTimer deadline(kPollLimitMs);
        do {
            QThread::msleep(kPollStepMs);
            // The ticket's own text is the first message, so a second one means the staff reply
            // has arrived.
            messages = m_client->ajax("halvane_mobile_ticket_messages", { { "ticket_id", id } }, m_demoToken)["data"];
        } while (messages["messages"].size() < 2 && !deadline.hasExpired());
        QCOMPARE(messages["messages"].size(), size_t(2));
        QVERIFY(looseTrue(firstOf(messages["messages"][1], { "is_admin", "admin", "from_admin" })));
        // js() keeps the quotes of a JSON text, hence the escaped ones here.
        QCOMPARE(js(messages["ticket_status"]), QString("\"admin_reply\""));

        QVERIFY(succeeded(m_client->ajax("halvane_mobile_close_ticket", { { "ticket_id", id } }, m_demoToken)));
        // Closing must also stop further replies, and the message tells the user what to do
        // instead.
        QCOMPARE(qs(failureMessage(m_client->ajax("halvane_mobile_reply_ticket",
                     { { "ticket_id", id }, { "message", "One more thing" } }, m_demoToken))),
            QString("This ticket is closed; please open a new ticket"));
    }

    void notificationsCycleThroughEveryType()
    {
        // The short interval lets every type come round within the poll limit.
        SimProcess sim({ "--notify-every", "0.05" });
        QVERIFY2(sim.start(), sim.why().c_str());
        PortalClient client(sim.port());
        const std::string token = client.signIn(kDemoEmail, kDemoPassword);
        std::set<std::string> types;
        Json list;
        QDeadlineTimer deadline(kPollLimitMs);
        // Types add up over the polls, so they need not all be in the list at the same moment.
        while (types.size() < 7 && !deadline.hasExpired()) {
            QThread::msleep(kPollStepMs);
            list = client.ajax("halvane_mobile_notifications", {}, token)["data"]["notifications"];
            for (const Json &notification : list) {
                types.insert(clientType(textOf(firstOf(notification, { "type" }))));
            }
        }
        QCOMPARE(types.size(), size_t(7));

        // Reads an id given as a number or a text under either key; 0 stands for a missing one.
        const auto idOf = [](const Json &notification) {
            return static_cast<long long>(looseNumber(firstOf(notification, { "id", "notification_id" })).value_or(0));
        };
        const std::string id = std::to_string(idOf(list[0]));
        QVERIFY(succeeded(client.ajax("halvane_mobile_dismiss_notification", { { "notification_id", id } }, token)));
        // A second dismissal must be refused, which proves that the first one removed the entry.
        QCOMPARE(qs(failureMessage(
                     client.ajax("halvane_mobile_dismiss_notification", { { "notification_id", id } }, token))),
            QString("Notification not found"));
        long long newestBefore = 0;
        // Held in a local: a range-for over a member of a temporary would dangle.
        const Json current = client.ajax("halvane_mobile_notifications", {}, token);
        for (const Json &notification : current["data"]["notifications"]) {
            // Takes the highest id, so the check does not depend on the order of the list.
            newestBefore = std::max(newestBefore, idOf(notification));
        }
        QVERIFY(succeeded(client.ajax("halvane_mobile_dismiss_notification", { { "all", "1" } }, token)));
        // Only what the generator added since may remain, under new ids: a
        // client that remembers shown ids must never take a new one for old.
        Json remaining;
        // A deadline of its own, because the first one may be nearly used up by now.
        QDeadlineTimer added(kPollLimitMs);
        do {
            QThread::msleep(kPollStepMs);
            remaining = client.ajax("halvane_mobile_notifications", {}, token)["data"]["notifications"];
        } while (remaining.empty() && !added.hasExpired());
        // Without this an empty list would skip the loop below and pass without checking an id.
        QVERIFY(!remaining.empty());
        for (const Json &notification : remaining) {
            QVERIFY(idOf(notification) > newestBefore);
        }
    }

    // Needs the earlier tests in the same run: they cause the failed sign-ins looked for here and
    // fill m_secrets.
    void logRecordsOutcomesButNoSecrets()
    {
        const std::string &output = m_sim->output();
        QVERIFY(output.find("halvane_mobile_login ok") != std::string::npos);
        QVERIFY(output.find("halvane_mobile_login failed (403: Invalid email or password)") != std::string::npos);
        QVERIFY(output.find(" ms\n") != std::string::npos);
        // The demo password is printed once, in the start banner, and never again.
        QVERIFY(output.find(kDemoPassword) != std::string::npos);
        // First and last position are equal only when the text occurs exactly once.
        QCOMPARE(output.find(kDemoPassword), output.rfind(kDemoPassword));
        // Cuts off everything up to the end of the line with "database:", since the banner shows
        // the demo password on purpose and m_secrets contains it.
        const std::string log = output.substr(output.find('\n', output.find("database:")) + 1);
        for (const std::string &secret : m_secrets) {
            // An empty entry would be found in every log, so only tokens and passwords that were
            // really obtained belong in m_secrets.
            QVERIFY2(log.find(secret) == std::string::npos, ("the log holds " + secret).c_str());
        }
    }
};

// Runs without a display, because the tests need only processes and loopback HTTP.
QTEST_GUILESS_MAIN(TestPortalSimActions)
#include "test_portal_sim_actions.moc"
