// The browser side of portal-sim: the hosted card payment, the Google sign-in
// stand-in, the one-time signed-in links and the update manifest.

#include "portal_client.h"
#include "sim_process.h"

#include <QTest>

#include <memory>

namespace {

// Password for the accounts this class registers; initTestCase also puts it among the values the
// simulator's log must not hold.
constexpr const char *kPassword = "pages-pass-1";
// It has no path and no trailing slash, because the round-trip test expects the Location header to
// be this text followed directly by "#id_token=".
constexpr const char *kLoopbackRedirect = "http://localhost:8420";

// Qt Test prints both sides of a failed QString comparison, so the text comparisons below convert
// to it first.
QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// A request that got no response counts as not containing the text. For that reason a negated use
// proves something only after the response itself has been checked, as the tests below do.
bool contains(const httplib::Result &result, const std::string &text)
{
    return result && result->body.find(text) != std::string::npos;
}

// Returns -1 when the wallet's balance does not read as a number, so a broken reply cannot pass
// for the 0.0 expected after a declined card.
double balanceOf(PortalClient &client, const std::string &token)
{
    const Json wallet = client.ajax("halvane_mobile_wallet", {}, token)["data"];
    return looseNumber(firstOf(wallet, { "balance", "main_balance" })).value_or(-1);
}

// The form that JSON Web Tokens use for their parts: the URL alphabet without trailing "="
// padding.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// The JSON payload of a JSON Web Token, unverified.
Json payloadOf(const std::string &jwt)
{
    // The payload lies between the first and the last dot. For "aa.bbb.cc" these are at 2 and 6,
    // so three characters are taken from position 3, giving "bbb".
    const auto first = jwt.find('.');
    const auto last = jwt.rfind('.');
    // The first test catches a text without dots, the second a text with a single dot, where both
    // searches stop at the same place.
    if (first == std::string::npos || first == last) {
        return nullptr;
    }
    const QByteArray part = QByteArray::fromStdString(jwt.substr(first + 1, last - first - 1));
    // With exceptions turned off, a payload that is not JSON yields a discarded value instead of
    // throwing out of the test.
    return Json::parse(QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding).toStdString(), nullptr, false);
}

// The token with its payload replaced and its signature kept.
std::string withPayload(const std::string &jwt, const Json &payload)
{
    const QByteArray encoded = QByteArray::fromStdString(payload.dump()).toBase64(kBase64Url);
    // Keeps the header with its dot and everything from the last dot on: "h.p.s" becomes "h.", the
    // new payload and ".s". The kept signature was made for the old payload, so it no longer
    // matches.
    return jwt.substr(0, jwt.find('.') + 1) + encoded.toStdString() + jwt.substr(jwt.rfind('.'));
}

// The fields of a sign-in request, used both as the query that opens the chooser and as the form
// that answers it. Callers that answer add a "choice" entry. The nonce is expected back among the
// claims of the issued token.
httplib::Params authorisation(const std::string &redirect, const std::string &nonce)
{
    return { { "client_id", "123456789012-abc.apps.googleusercontent.com" }, { "redirect_uri", redirect },
        { "response_type", "id_token" }, { "scope", "email profile openid" }, { "nonce", nonce },
        { "prompt", "select_account" } };
}

} // namespace

// Runs the tests against one simulator process through one client. Qt Test calls the private slots
// in the order of their declaration, with initTestCase first, and skips the tests if that fails.
// Tests that need an account of their own register a new one, so balances and store names do not
// leak between them. What they do share is m_secrets: a test that obtains a token, key or client
// secret adds it there, and logHoldsNoSecrets, which must stay last, searches the log for them.
class TestPortalSimPages : public QObject
{
    Q_OBJECT

private:
    // Declared ahead of the client so that, with members destroyed in reverse order, the client
    // goes before the process it talks to.
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<PortalClient> m_client;
    // Values that must not turn up in the simulator's log. It grows from test to test and may
    // contain empty strings, which the final search skips.
    std::vector<std::string> m_secrets;
    int m_fresh = 0;

    // A new account, with its token remembered as a secret.
    std::string freshAccount()
    {
        // The counter goes up before use, so names run page1, page2 and so on, and no two
        // registrations in a run share one.
        const std::string token = m_client->registerFresh("page" + std::to_string(++m_fresh), kPassword);
        m_secrets.push_back(token);
        return token;
    }

    // Opens a top-up without paying it and returns its client secret. On a new account the amount
    // has to reach the first top-up's minimum of $20.00.
    std::string startTopUp(const std::string &token, const std::string &amount)
    {
        const Json reply = m_client->ajax("halvane_mobile_create_topup_intent", { { "amount", amount } }, token);
        const std::string secret = textOf(firstOf(reply["data"], { "client_secret" }));
        m_secrets.push_back(secret);
        return secret;
    }

    // Joins the values into the query unescaped, so they must consist of characters that need no
    // escaping there. An empty token leaves "hv_token=" with nothing after it.
    static std::string checkoutAddress(const std::string &secret, const std::string &amount, const std::string &token)
    {
        return "/?hv_stripe_mobile_checkout=1&client_secret=" + secret + "&amount=" + amount + "&hv_token=" + token;
    }

private slots:
    void initTestCase()
    {
        // Later tests depend on these values: the manifest must name this version, and the angle
        // brackets in the e-mail show whether the chooser page escapes it.
        m_sim = std::make_unique<SimProcess>(
            QStringList { "--latest-version", "1.2.3", "--google-email", "pat.<lee>@example.com" });
        QVERIFY2(m_sim->start(), m_sim->why().c_str());
        // The port is asked for after the start has succeeded, since the client is bound to it
        // from here on.
        m_client = std::make_unique<PortalClient>(m_sim->port());
        m_secrets.push_back(kPassword);
    }

    // Follows one account through a refused amount, a declined card, a payment, a repeated payment
    // and a second top-up. The steps build on each other: the balance must go from 0 to 35 and
    // stay there.
    void checkoutCreditsTheWallet()
    {
        const std::string token = freshAccount();
        QCOMPARE(
            qs(failureMessage(m_client->ajax("halvane_mobile_create_topup_intent", { { "amount", "15.00" } }, token))),
            QString("The minimum top-up is $20.00 for your first top-up"));
        const Json intent = m_client->ajax("halvane_mobile_create_topup_intent", { { "amount", "25.00" } }, token);
        QVERIFY(looseTrue(firstOf(intent["data"], { "is_first_topup" })));
        const std::string secret = textOf(firstOf(intent["data"], { "client_secret" }));
        m_secrets.push_back(secret);

        const auto page = m_client->get(checkoutAddress(secret, "25.00", token));
        QVERIFY(page && page->status == 200);
        QVERIFY(contains(page, "$25.00"));
        // The page was opened with the token in its query; the payment posts carry just the cookie
        // that the page set.
        const httplib::Headers browser = { { "Cookie", cookieFrom(page) } };
        const httplib::Params card = { { "client_secret", secret }, { "card", "new" },
            { "number", "4242 4242 4242 4242" }, { "expiry", "12/39" }, { "cvc", "123" }, { "save_card", "1" } };

        httplib::Params declined = card;
        // Changes the number in a copy, leaving the accepted card as it is for the payments that
        // follow. The copy still asks for the card to be saved.
        declined.find("number")->second = "4000 0000 0000 0002";
        const auto refused = m_client->post("/checkout/pay", declined, browser);
        QVERIFY(refused && refused->status == 402);
        QVERIFY(contains(refused, "Your card was declined"));
        // A declined card must leave the balance alone and the top-up open, because the next post
        // pays the same client secret.
        QCOMPARE(balanceOf(*m_client, token), 0.0);

        const auto paid = m_client->post("/checkout/pay", card, browser);
        QVERIFY(paid && paid->status == 200);
        QVERIFY(contains(paid, "Payment complete"));
        QCOMPARE(balanceOf(*m_client, token), 35.0); // 25 paid and the 10 first top-up bonus

        const Json cards = m_client->ajax("halvane_mobile_get_cards", {}, token)["data"];
        const Json &saved = cards.contains("cards") ? cards["cards"] : cards["payment_methods"];
        // One card, although the declined form also asked for saving, so a declined card must not
        // be kept. The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(qs(textOf(firstOf(saved[0], { "last4" }))), QString("4242"));

        // Paying the same client secret twice is a conflict, and the wallet must not be credited
        // again.
        const auto again = m_client->post("/checkout/pay", card, browser);
        QVERIFY(again && again->status == 409);
        QCOMPARE(balanceOf(*m_client, token), 35.0);

        // After the first top-up the minimum drops and the flag clears.
        const Json next = m_client->ajax("halvane_mobile_create_topup_intent", { { "amount", "10.00" } }, token);
        // The amount of 10.00 lies below the first top-up's minimum of 20.00, so success here
        // shows that the lower minimum applies.
        QVERIFY(succeeded(next));
        QVERIFY(!looseTrue(firstOf(next["data"], { "is_first_topup" })));
        m_secrets.push_back(textOf(firstOf(next["data"], { "client_secret" })));
    }

    void checkoutRefusesOtherSessions_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("status");
        // A missing or unknown token is 401, since nobody is signed in. A valid token of someone
        // else is 404, so the answer does not reveal that the top-up exists.
        QTest::newRow("no token") << "" << 401;
        QTest::newRow("made-up token") << QString(64, 'b') << 401;
        QTest::newRow("another account's token") << "other" << 404;
    }

    void checkoutRefusesOtherSessions()
    {
        QFETCH(QString, token);
        QFETCH(int, status);
        const std::string owner = freshAccount();
        const std::string secret = startTopUp(owner, "30.00");
        // The word "other" is a marker in the table, not a token: that row registers a second
        // account and presents its token.
        const std::string presented = token == "other" ? freshAccount() : token.toStdString();
        const auto page = m_client->get(checkoutAddress(secret, "30.00", presented));
        QVERIFY(page);
        QCOMPARE(page->status, status);
        // The cookie is what the payment posts rely on, so a refused page must not hand one out.
        QVERIFY(!page->has_header("Set-Cookie"));
    }

    // Plays the browser's part of a sign-in: open the chooser, pick the account, take the token
    // from the redirect's fragment, trade it for a portal token and use that. Afterwards altered
    // tokens must be refused.
    void googleStandInRoundTrip()
    {
        const auto chooser = m_client->get("/oauth/authorize?"
            + httplib::detail::params_to_query_str(authorisation(kLoopbackRedirect, "1718000000123")));
        QVERIFY(chooser && chooser->status == 200);
        QVERIFY(contains(chooser, "pat.&lt;lee&gt;@example.com"));
        QVERIFY(!contains(chooser, "pat.<lee>"));

        std::string previous;
        // The order matters: the same Google account is new to the portal on the first pass and
        // known on the second.
        for (const bool expectNew : { true, false }) {
            httplib::Params choice = authorisation(kLoopbackRedirect, "1718000000123");
            choice.emplace("choice", "account");
            const auto redirect = m_client->post("/oauth/authorize", choice);
            QVERIFY(redirect && redirect->status == 302);
            const std::string location = redirect->get_header_value("Location");
            QVERIFY(location.starts_with(std::string(kLoopbackRedirect) + "#id_token="));
            const std::string idToken = parameterOf(location, "id_token");
            m_secrets.push_back(idToken);
            QCOMPARE(qs(textOf(firstOf(payloadOf(idToken), { "nonce" }))), QString("1718000000123"));

            const Json reply = m_client->ajax("halvane_mobile_google_auth", { { "id_token", idToken } });
            QVERIFY(succeeded(reply));
            QCOMPARE(looseTrue(firstOf(reply["data"], { "is_new_user" })), expectNew);
            const std::string token = textOf(firstOf(reply["data"], { "token" }));
            m_secrets.push_back(token);
            QVERIFY(succeeded(m_client->ajax("halvane_mobile_dashboard", {}, token)));
            // Keeps a token the portal has just accepted, so the refusals below come from the
            // alterations and not from a bad starting point.
            previous = idToken;
        }

        // Claims changed after signing, a token never issued, and a genuine one cut short are refused.
        Json claims = payloadOf(previous);
        // The remaining claims stay as issued, so what no longer fits is the signature.
        claims["email"] = "intruder@example.com";
        claims["sub"] = "intruder";
        for (const std::string &forged :
             {withPayload(previous, claims), std::string("e30.e30.c2ln"), previous.substr(0, previous.size() - 2)}) {
            const std::string message =
                failureMessage(m_client->ajax("halvane_mobile_google_auth", { { "id_token", forged } }));
            // One message for the three cases, so the reply does not tell which check refused the
            // token.
            QCOMPARE(qs(message),
                QString("The Google sign-in token is not valid or too old. Please sign in with Google again."));
        }
    }

    void googleStandInRedirectsOnlyToLoopback_data()
    {
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("localhost with port") << kLoopbackRedirect << true;
        QTest::newRow("127.0.0.1 with a path") << "http://127.0.0.1:8420/callback" << true;
        QTest::newRow("IPv6 loopback") << "http://[::1]:8420" << true;
        QTest::newRow("https") << "https://localhost:8420" << false;
        QTest::newRow("another host") << "http://evil.example" << false;
        // Begins with the same characters as the accepted localhost address, so comparing prefixes
        // would let it through.
        QTest::newRow("loopback name as a prefix") << "http://localhost.evil.example" << false;
        // What stands before the "@" is user info; the host is the part after it.
        QTest::newRow("user info pointing elsewhere") << "http://127.0.0.1@evil.example" << false;
        QTest::newRow("fragment of its own") << "http://localhost:8420/#x" << false;
    }

    void googleStandInRedirectsOnlyToLoopback()
    {
        QFETCH(QString, redirect);
        QFETCH(bool, accepted);
        httplib::Params choice = authorisation(redirect.toStdString(), "42");
        choice.emplace("choice", "account");
        // Posts to a different path than the round trip does, so both addresses of the sign-in
        // page are covered.
        const auto result = m_client->post("/o/oauth2/v2/auth", choice);
        QVERIFY(result);
        QCOMPARE(result->status, accepted ? 302 : 400);
        // A refusal must come without a Location header, or the browser could still be sent to the
        // refused address.
        QCOMPARE(result->has_header("Location"), accepted);
    }

    void signedInLinksWorkOnceAndEscapeValues()
    {
        const std::string token = freshAccount();
        QVERIFY(succeeded(
            m_client->ajax("halvane_mobile_update_store_name", { { "portal_name", "<b>Bold & \"Co\"</b>" } }, token)));
        const std::string url = textOf(
            firstOf(m_client->ajax("halvane_mobile_get_autologin_url", { { "section", "branding" } }, token)["data"],
                { "url" }));
        // The link is absolute but the client takes a path. The prefix ends without a slash, so
        // cutting it off leaves a path that starts with "/portal/".
        const std::string prefix = "http://127.0.0.1:" + std::to_string(m_sim->port());
        QVERIFY(url.starts_with(prefix + "/portal/autologin?"));
        m_secrets.push_back(parameterOf(url, "key"));

        const auto first = m_client->get(url.substr(prefix.size()));
        QVERIFY(first && first->status == 303);
        QCOMPARE(qs(first->get_header_value("Location")), QString("/portal/branding"));
        // The link is spent by its first use, while the session cookie that first use returned
        // keeps working below.
        const auto second = m_client->get(url.substr(prefix.size()));
        QVERIFY(second && second->status == 403);

        const httplib::Headers browser = { { "Cookie", cookieFrom(first) } };
        const auto page = m_client->get("/portal/branding", browser);
        QVERIFY(page && page->status == 200);
        QVERIFY(contains(page, "&lt;b&gt;Bold &amp; &quot;Co&quot;&lt;/b&gt;"));
        QVERIFY(!contains(page, "<b>Bold"));
        QVERIFY(m_client->get("/portal/branding")->status == 401);

        // The same browser session adds a client that the client list then shows.
        QVERIFY(m_client
                    ->post("/portal/add-client",
                        { { "name", "Quinn Diaz" }, { "email", "quinn@example.com" }, { "product", "vpn" } }, browser)
                    ->status
            == 200);
        const Json clients
            = m_client->ajax("halvane_mobile_clients", { { "search", "quinn" } }, token)["data"]["clients"];
        QCOMPARE(clients.size(), size_t(1));
    }

    void stripeConnectMarksTheStoreConnected()
    {
        const std::string token = freshAccount();
        const std::string url
            = textOf(firstOf(m_client->ajax("halvane_mobile_get_stripe_connect_url", {}, token)["data"], { "url" }));
        m_secrets.push_back(parameterOf(url, "key"));
        // Cuts the origin off by searching for the path, which leaves the key in the query.
        const auto opened = m_client->get(url.substr(url.find("/connect/")));
        QVERIFY(opened && opened->status == 303);
        const httplib::Headers browser = { { "Cookie", cookieFrom(opened) } };
        QVERIFY(contains(m_client->get("/connect/stripe/authorize", browser), "Connect my Stripe account"));
        // The authorisation page has been opened by now but not confirmed, so the store must still
        // count as unconnected. Dumping gives a JSON boolean as plain text, whereas a string would
        // come with quotes and fail.
        QCOMPARE(
            qs(m_client
                    ->ajax("halvane_mobile_get_setup_status", {}, token)["data"]["payment_methods"]["stripe_connected"]
                    .dump()),
            QString("false"));
        QVERIFY(m_client->post("/connect/stripe/authorize", {}, browser)->status == 200);
        QCOMPARE(
            qs(m_client
                    ->ajax("halvane_mobile_get_setup_status", {}, token)["data"]["payment_methods"]["stripe_connected"]
                    .dump()),
            QString("true"));
    }

    void updateManifestNamesItsDownload()
    {
        const auto manifest = m_client->get("/desktop-update.json");
        QVERIFY(manifest && manifest->status == 200);
        const Json body = Json::parse(manifest->body, nullptr, false);
        QCOMPARE(qs(textOf(firstOf(body, { "version" }))), QString("1.2.3"));
        const std::string url = textOf(firstOf(body, { "url" }));
        const std::string prefix = "http://127.0.0.1:" + std::to_string(m_sim->port()) + "/";
        QVERIFY(url.starts_with(prefix));
        // This prefix ends with a slash, so the cut is made one character earlier to keep it as
        // the start of the path.
        const auto download = m_client->get(url.substr(prefix.size() - 1));
        QVERIFY(download && download->status == 200);
        QVERIFY(contains(download, "Halvane 1.2.3"));
        const auto logo = m_client->get("/wp-content/uploads/2025/08/logo.png");
        // PNG files begin with these four bytes. The hex escape ends at "P", which is not a
        // hexadecimal digit.
        QVERIFY(logo && logo->body.starts_with("\x89PNG"));
    }

    // Works on what the earlier tests collected, so it has to run after them. The lines it expects
    // to find show that the log was captured; without them an empty log would pass.
    void logHoldsNoSecrets()
    {
        const std::string &log = m_sim->output();
        // Pages are logged by path alone: the checkout's query holds the token and the client secret.
        QVERIFY(log.find("GET / 200") != std::string::npos);
        QVERIFY(log.find("POST /checkout/pay 200") != std::string::npos);
        for (const std::string &secret : m_secrets) {
            QVERIFY2(secret.empty() || log.find(secret) == std::string::npos, ("the log holds " + secret).c_str());
        }
    }
};

// Starts the tests with a core application, so no display is needed. The class is declared in a
// source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(TestPortalSimPages)
#include "test_portal_sim_pages.moc"
