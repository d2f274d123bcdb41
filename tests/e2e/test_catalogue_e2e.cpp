// Every catalogue operation of ApiService once, end to end against a started,
// seeded portal-sim, signed in as the demo account. The sim sends each record
// in one of several loose shapes, so these also exercise the client's
// coercions on real replies; the checks compare what different operations say
// about the same data rather than trusting any one reply.

#include "api_exception.h"
#include "api_service.h"
#include "sim_portal.h"
#include "task_runner.h"
#include "transaction.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The twelve product codes of the portal's catalogue.
const QStringList kProductCodes = {
    "website_builder",
    "vpn",
    "crm",
    "ai_business_tools",
    "web_hosting",
    "docsign",
    "appointments",
    "cloud_storage",
    "business_phone",
    "invoice_ai",
    "social_media_automation",
    "wp_plugin_installer",
};

// Dates the sim sends lie in the past; allow for clocks read a moment apart.
QDateTime latestPlausible()
{
    // The limit is worked out anew at each call, so it moves on with a slow test. A record stamped
    // 30 seconds ahead of this clock passes; one stamped 90 seconds ahead fails.
    return QDateTime::currentDateTimeUtc().addSecs(60);
}

// Gives tasks of different result types the one type Task<void>, which lets a single std::function
// signature hold them in the Refusal table. The task is taken by value so that the coroutine owns
// it until it has finished. An exception thrown by the task comes out of co_await and leaves
// through the returned task, which the refusal tests depend on.
template<typename T> QCoro::Task<void> discardValue(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Both field names are looked up because a product record may carry its code under either one.
QString productKey(const Json &product)
{
    return textField(product, { "key", "product_key" });
}

// Turns the product list into a map so that two replies can be compared regardless of order. A
// repeated key would overwrite the earlier entry, so productsToggle checks the full list of keys
// first.
QHash<QString, bool> activeByKey(const QList<Json> &products)
{
    QHash<QString, bool> active;
    for (const Json &product : products)
        active.insert(productKey(product), toBool(valueOf(product, "is_active")));
    return active;
}

// Keeps the order of the reply, so comparing two results also shows whether cards moved. With
// defaultsOnly the list should hold one id, and callers check its size or its content.
QStringList cardIds(const QList<Json> &cards, bool defaultsOnly)
{
    QStringList ids;
    for (const Json &card : cards) {
        if (!defaultsOnly || toBool(valueOf(card, "is_default")))
            ids.append(textField(card, { "id" }));
    }
    return ids;
}

// The HTTP status of a GET without following redirects, or 0 without a reply.
int statusOfGet(const QUrl &url)
{
    // A new manager for each call starts with an empty cookie jar. The second visit to a one-time
    // link therefore gets no help from a cookie set by the first.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // If the redirect were followed, the status read below would be that of the landing page and
    // not the 303 itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The reply is declared after the manager and so is destroyed before it. The other way round,
    // the manager would delete its child reply and the unique_ptr would delete it again.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Caps the wait at ten seconds. If no answer has come by then, the loop ends and the missing
    // status attribute converts to 0. The loop is the timer's context object, so the timer does
    // nothing once the function has returned.
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    // A reply that had already finished would not emit finished again, and the loop would then sit
    // out the whole ten seconds.
    if (!reply->isFinished())
        loop.exec();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every run has its
// own sim, client and ApiService. Tests can therefore change or delete seeded data without
// affecting one another. Functions ending in _data supply rows for the test of the same name and
// are not run as tests.
class TestCatalogueE2e : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clientsAreTheSeededOnes();
    void clientSearch_data();
    void clientSearch();
    void clientDetailAndServices();
    void dashboardAgreesWithTheOtherFeeds();
    void storeSettingsFollowChanges_data();
    void storeSettingsFollowChanges();
    void setupWizardCompletesOnboarding();
    void productsToggle();
    void browserLinksPointAtThePortal();
    void walletHistoryAddsUp();
    void cardsChange();
    void ticketConversation();
    void notificationsAreDismissed();
    void refusalsKeepTheSession_data();
    void refusalsKeepTheSession();

private:
    // Registers a fresh account in this client's vault; false on failure.
    [[nodiscard]] bool registerFresh(int number);

    // The members are declared in the order they depend on each other. Should cleanup not have
    // released them, they are destroyed in reverse, with the service before the client and the
    // client before the sim.
    std::unique_ptr<SimPortal> m_sim;
    SimPortal::Client m_client;
    std::unique_ptr<ApiService> m_api;
    // The token as it was right after sign-in. refusalsKeepTheSession compares the stored one with
    // it to see that a refusal changed nothing.
    QString m_token;
};

// The steps build on each other: the client is made from the started sim, and the service from
// that client's environment. The sign-in goes through the same client, so m_api is signed in
// although it was created earlier. A failed check here returns at once and keeps the test function
// from running.
void TestCatalogueE2e::init()
{
    m_sim = std::make_unique<SimPortal>();
    QVERIFY2(m_sim->start(), qPrintable(m_sim->why()));
    m_client = m_sim->makeClient();
    m_api = std::make_unique<ApiService>(m_client.environment);
    const AuthResult signedIn = signIn(m_client);
    QVERIFY2(signedIn.success, qPrintable(signedIn.error));
    m_token = signedIn.token.value_or(QString());
}

// A failed test prints the sim's output and skips the session count, so the first failure is not
// followed by a second one that merely results from it. A test that passed must also have left the
// count of session endings at 0.
void TestCatalogueE2e::cleanup()
{
    if (QTest::currentTestFailed() && m_sim)
        qWarning().noquote() << "portal-sim output:\n" << m_sim->output();
    else if (m_client.sessionEndings)
        QCOMPARE(*m_client.sessionEndings, 0); // no operation here may end the session
    // Taken down in the reverse order of init, so that the service goes while its client still
    // exists and the client goes while the sim is still there.
    m_api.reset();
    m_client = {};
    m_sim.reset();
}

// After a success, later calls through m_api act for the new account and no longer for the demo
// account. Calling it with 1 and then 2 leaves the second account signed in.
bool TestCatalogueE2e::registerFresh(int number)
{
    // The number keeps accounts within one test apart: 2 gives the user name "fresh2" and a
    // display name and e-mail address of its own.
    const QString user = QStringLiteral("fresh%1").arg(number);
    const auto outcome = runTask(m_api->registerAccount(QStringLiteral("Fresh Reseller %1").arg(number),
        user + QStringLiteral("@vale.example"), user, QStringLiteral("fresh-pass-2025")));
    // Registration can fail in two ways: the task throws, or it returns a result whose success
    // flag is false. Testing ok() first means the value is read only when there is one, and the
    // message tests it again because either case may have led here.
    if (!outcome.ok() || !outcome.value->success) {
        qWarning() << "registration failed:" << outcome.errorText << (outcome.value ? outcome.value->error : QString());
        return false;
    }
    return true;
}

void TestCatalogueE2e::clientsAreTheSeededOnes()
{
    // E2E_REQUIRE runs the task and declares a variable of the given name holding its result,
    // which is why clients can be used from here on.
    E2E_REQUIRE(clients, m_api->getClients());
    QCOMPARE(clients.size(), 10);
    QSet<qint64> ids;
    QStringList names;
    for (qsizetype i = 0; i < clients.size(); ++i) {
        const Client &client = clients[i];
        QVERIFY2(client.id() > 0, qPrintable(client.name()));
        ids.insert(client.id());
        QVERIFY(!client.name().trimmed().isEmpty());
        names.append(client.name());
        QVERIFY2(client.email().contains(QLatin1Char('@')), qPrintable(client.email()));
        QVERIFY(client.activeServicesCount() >= 0);
        // Together with the next check this allows roughly the last year. Seconds misread as
        // milliseconds would land in January 1970 and fail the lower bound; milliseconds misread
        // as seconds would land far in the future and fail this one.
        QVERIFY2(client.createdAt() < latestPlausible(), qPrintable(client.createdAt().toString(Qt::ISODate)));
        QVERIFY(client.createdAt() > QDateTime::currentDateTimeUtc().addYears(-1));
        // Newest first, whichever date form each record came in.
        if (i > 0)
            QVERIFY2(clients[i - 1].createdAt() >= client.createdAt(), qPrintable(client.name()));
    }
    // A set drops repeats, so two records sharing an id would give 9 here against 10 clients.
    QCOMPARE(ids.size(), clients.size());
    // Names with characters that JSON and the form escape arrive intact.
    QVERIFY2(names.contains(QStringLiteral("Ava Thompson & Sons")), qPrintable(names.join(", ")));
    QVERIFY2(names.contains(QStringLiteral("Liam O'Connor")), qPrintable(names.join(", ")));
}

void TestCatalogueE2e::clientSearch_data()
{
    // The count is written out by hand, as a second opinion beside the filter that the test runs
    // itself. Without it, a search that matched nothing on both sides would pass.
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("count");
    QTest::newRow("part of a name") << "brooks" << 1;
    QTest::newRow("apostrophe, other case") << "O'CONNOR" << 1;
    // Left unescaped in a query string, the ampersand would begin a new parameter and cut the
    // search text off before it.
    QTest::newRow("ampersand and space") << "& Sons" << 1;
    // Matches through the e-mail address, which shows that the search covers more than names.
    QTest::newRow("part of every e-mail address") << ".example" << 10;
    QTest::newRow("no match") << "no-such-client" << 0;
}

// Repeats the portal's search on the unfiltered list, by name or e-mail and ignoring case, and
// expects the same clients back. The ids are gathered in list order, so the comparison also
// requires the filtered reply to keep the order of the full one.
void TestCatalogueE2e::clientSearch()
{
    QFETCH(QString, search);
    QFETCH(int, count);
    E2E_REQUIRE(all, m_api->getClients());
    E2E_REQUIRE(found, m_api->getClients(search));
    QList<qint64> expected;
    for (const Client &client : all) {
        if (client.name().contains(search, Qt::CaseInsensitive) || client.email().contains(search, Qt::CaseInsensitive))
            expected.append(client.id());
    }
    QList<qint64> got;
    for (const Client &client : found)
        got.append(client.id());
    QCOMPARE(got, expected);
    QCOMPARE(got.size(), count);
}

// Checks three sources against each other for each client: the detail must equal the list entry,
// the active services must add up to the count in that entry, and each service must match its
// product's name and price.
void TestCatalogueE2e::clientDetailAndServices()
{
    E2E_REQUIRE(clients, m_api->getClients());
    E2E_REQUIRE(products, m_api->getProducts());
    QHash<QString, Json> productByKey;
    for (const Json &product : products)
        productByKey.insert(productKey(product), product);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList cycles = { "Monthly", "Quarterly", "Annually" };
    // Collected over all clients, since no single client has to hold services in every status.
    QSet<ServiceStatus> statuses;
    for (const Client &client : clients) {
        const QByteArray who = client.name().toUtf8();
        E2E_REQUIRE(detail, m_api->getClientDetail(client.id()));
        // Compares whole Client values, so the list and the detail must decode to the same client
        // even if the portal sends them in different shapes.
        QVERIFY2(detail == client, who.constData());

        E2E_REQUIRE(services, m_api->getClientServices(client.id()));
        // Only Active services count. A client with two active services and one in another status
        // must show 2, not 3.
        const auto active = std::count_if(
            services.begin(), services.end(), [](const Service &s) { return s.status() == ServiceStatus::Active; });
        QVERIFY2(active == client.activeServicesCount(), who.constData());
        for (const Service &service : services) {
            statuses.insert(service.status());
            QVERIFY2(productByKey.contains(service.serviceType()), qPrintable(service.serviceType()));
            // QHash's operator[] would insert an empty product for an unknown key; the contains
            // check above rules that out. Nothing is inserted afterwards, so the reference stays
            // valid for the checks below.
            const Json &product = productByKey[service.serviceType()];
            QCOMPARE(service.serviceTypeName(), textField(product, { "name", "product_name" }));
            // QCOMPARE compares doubles with a small relative tolerance, so a rounding difference
            // between two ways of sending the same price does not fail the test.
            QCOMPARE(service.wholesaleCost(), toDouble(valueOf(product, "wholesale_price")));
            QVERIFY2(cycles.contains(service.billingCycle()), qPrintable(service.billingCycle()));
            // The next bill is due within a cycle; some forms carry the day only.
            QVERIFY2(service.nextBillingDate() > now.addDays(-1) && service.nextBillingDate() < now.addDays(366),
                qPrintable(service.nextBillingDate().toString(Qt::ISODate)));
        }
    }
    // The seed holds services in every status.
    QCOMPARE(statuses.size(), 4);
}

// Nothing is changed between the four reads, so the totals on the dashboard must follow from the
// other three replies.
void TestCatalogueE2e::dashboardAgreesWithTheOtherFeeds()
{
    E2E_REQUIRE(dashboard, m_api->getDashboardData());
    E2E_REQUIRE(clients, m_api->getClients());
    E2E_REQUIRE(wallet, m_api->getWalletData());
    E2E_REQUIRE(notifications, m_api->getNotifications());

    // The name on the dashboard must be the one that the sign-in stored on the client.
    QCOMPARE(dashboard.userName(), m_client.stored(AuthService::kNameKey));
    qint64 clientsWithService = 0;
    qint64 services = 0;
    for (const Client &client : clients) {
        // A client counts only when it has at least one active service, so active clients can be
        // fewer than clients. Active counts of 2, 0 and 3 give 2 active clients and 5 active
        // services.
        clientsWithService += client.activeServicesCount() > 0 ? 1 : 0;
        services += client.activeServicesCount();
    }
    QCOMPARE(dashboard.activeClients(), clientsWithService);
    QCOMPARE(dashboard.activeServices(), services);
    QCOMPARE(dashboard.balance(), toDouble(firstOf(wallet, { "balance", "main_balance" })));
    QVERIFY(dashboard.balance() > 0);
    QVERIFY(dashboard.monthSales() > 0);
    QVERIFY(dashboard.monthRevenue() > 0);

    const QList<ActivityEvent> &activity = dashboard.recentActivity();
    QVERIFY(!activity.isEmpty());
    for (qsizetype i = 0; i < activity.size(); ++i) {
        QVERIFY(!activity[i].type().isEmpty());
        QVERIFY(!activity[i].description().isEmpty());
        QVERIFY(activity[i].timestamp() < latestPlausible());
        if (i > 0)
            QVERIFY2(activity[i - 1].timestamp() >= activity[i].timestamp(), qPrintable(activity[i].description()));
    }
    // The seed records each event in both feeds at the same instant, and the
    // two feeds send it in different date forms: they must agree.
    int compared = 0;
    // Pairs each activity event with the notification of the same type and compares their times.
    for (const ActivityEvent &event : activity) {
        // parseType takes a pointer to a Json value, so the event's code is wrapped in a local one
        // that outlives the call.
        const Json code = event.type().toStdString();
        const NotificationType type = AppNotification::parseType(&code);
        // Events whose code parses to Announcement are left out of the comparison; the counter
        // makes sure enough others remain.
        if (type == NotificationType::Announcement)
            continue;
        // Taking the first match is enough because the seed holds one notification of each type.
        // With several, the times could belong to different events.
        const auto match = std::find_if(
            notifications.begin(), notifications.end(), [type](const AppNotification &n) { return n.type() == type; });
        QVERIFY2(match != notifications.end(), qPrintable(event.type()));
        // QDateTime equality compares moments, so the same instant written with different offsets
        // counts as equal.
        QVERIFY2(match->timestamp() == event.timestamp(),
            qPrintable(event.type() + ": " + match->timestamp().toString(Qt::ISODate) + " vs "
                + event.timestamp().toString(Qt::ISODate)));
        ++compared;
    }
    // Without this, a feed whose events were all skipped above would pass with nothing compared.
    QVERIFY(compared >= 3);
}

void TestCatalogueE2e::storeSettingsFollowChanges_data()
{
    // The number of accounts registered before the checks begin. Each takes over the session, so a
    // row with 2 registers two accounts and works as the second, while 0 stays with the demo
    // account.
    QTest::addColumn<int>("registrations");
    QTest::addColumn<bool>("established");
    QTest::addColumn<QString>("storeName");
    QTest::addColumn<QString>("storeUrl");
    // Accounts 1, 2 and 3 get their settings in the sim's three reply forms.
    QTest::newRow("seeded demo store") << 0 << true << "Northwind Digital"
                                       << "northwind.halvane.store";
    QTest::newRow("first fresh store") << 1 << false << ""
                                       << "";
    QTest::newRow("second fresh store") << 2 << false << ""
                                        << "";
}

// Makes a chain of changes on one store, looking at each result and at some earlier values along
// the way, then reads everything once more. A change that resets another setting fails either at
// the next step or in the final block.
void TestCatalogueE2e::storeSettingsFollowChanges()
{
    QFETCH(int, registrations);
    QFETCH(bool, established);
    QFETCH(QString, storeName);
    QFETCH(QString, storeUrl);
    for (int i = 1; i <= registrations; ++i)
        QVERIFY(registerFresh(i));

    E2E_REQUIRE(initial, m_api->getStoreSettings());
    QCOMPARE(initial.storeName(), storeName);
    QCOMPARE(initial.storeUrl(), storeUrl);
    // The custom domain is optional. value_or treats an absent one and an empty one alike, so
    // either form of the reply passes.
    QCOMPARE(initial.customDomain().value_or(QString()), QString());
    // One flag stands for all three switches: the demo store starts with storefront, support chat
    // and payment connection on, a fresh store with all of them off.
    QCOMPARE(initial.storefrontActive(), established);
    QCOMPARE(initial.supportChat(), established);
    QCOMPARE(initial.stripeConnected(), established);

    const QString name = QStringLiteral("Harbor & Finch Co.");
    // The update calls for name, margin, currency and switches return the store's settings after
    // the change, so the result can be checked without another read.
    E2E_REQUIRE(named, m_api->updateStoreName(name));
    QCOMPARE(named.storeName(), name);
    QCOMPARE(named.storeUrl(), storeUrl);
    E2E_REQUIRE(margin, m_api->updateProfitMargin(42));
    QCOMPARE(margin.profitMargin(), qint64(42));
    QCOMPARE(margin.storeName(), name);
    E2E_REQUIRE(currency, m_api->updateCurrency(QStringLiteral("EUR"), QStringLiteral("\u20AC")));
    QCOMPARE(currency.currency(), QStringLiteral("EUR"));
    QCOMPARE(currency.profitMargin(), qint64(42));
    E2E_REQUIRE(chatOn, m_api->toggleSupportChat(true));
    QVERIFY(chatOn.supportChat());
    E2E_REQUIRE(chatOff, m_api->toggleSupportChat(false));
    QVERIFY(!chatOff.supportChat());
    // Closing first gives the reopening below something to change, since the demo store starts out
    // open.
    E2E_REQUIRE(closed, m_api->toggleStorefront(false));
    QVERIFY(!closed.storefrontActive());
    // Run with runTask because the right outcome depends on the row: the demo store must reopen, a
    // fresh one must be refused.
    const auto reopened = runTask(m_api->toggleStorefront(true));
    if (established) {
        QVERIFY2(reopened.ok(), qPrintable(reopened.errorText));
        QVERIFY(reopened.value->storefrontActive());
    } else {
        // A fresh store has no payment connection and an empty wallet.
        QVERIFY(reopened.failedWith<ApiException>());
        QCOMPARE(reopened.errorText,
            QStringLiteral("Connect Stripe and keep at least $20.00 in your wallet to open the storefront"));
    }

    // This call returns a plain reply and not a settings object, so the settings are fetched again
    // to see the effect on the store address.
    E2E_REQUIRE(subdomain, m_api->updateSubdomain(QStringLiteral("harbor-finch")));
    QCOMPARE(textField(subdomain, { "subdomain" }), QStringLiteral("harbor-finch"));
    E2E_REQUIRE(withSubdomain, m_api->getStoreSettings());
    QCOMPARE(withSubdomain.subdomain(), QStringLiteral("harbor-finch"));
    QCOMPARE(withSubdomain.storeUrl(), QStringLiteral("harbor-finch.halvane.store"));
    // A bare host name would parse as a path and leave scheme and host empty. The next two checks
    // therefore prove that fullStoreUrl adds the scheme, which storeUrl does not carry.
    const QUrl opened(withSubdomain.fullStoreUrl());
    QCOMPARE(opened.scheme(), QStringLiteral("https"));
    QCOMPARE(opened.host(), QStringLiteral("harbor-finch.halvane.store"));

    const QString domain = QStringLiteral("shop.harborfinch.example");
    E2E_REQUIRE(custom, m_api->updateCustomDomain(domain));
    QCOMPARE(textField(custom, { "custom_domain" }), domain);
    E2E_REQUIRE(withCustom, m_api->getStoreSettings());
    QCOMPARE(withCustom.customDomain().value_or(QString()), domain);
    // A custom domain takes precedence over the subdomain set just before, which remains stored
    // underneath.
    QCOMPARE(withCustom.storeUrl(), domain);

    // Clearing the custom domain must bring the subdomain address back, as the checks below
    // confirm.
    E2E_DONE(m_api->updateCustomDomain(QString()));
    E2E_REQUIRE(settled, m_api->getStoreSettings());
    QCOMPARE(settled.customDomain().value_or(QString()), QString());
    QCOMPARE(settled.subdomain(), QStringLiteral("harbor-finch"));
    QCOMPARE(settled.storeUrl(), QStringLiteral("harbor-finch.halvane.store"));
    // Every earlier change is still there.
    QCOMPARE(settled.storeName(), name);
    QCOMPARE(settled.profitMargin(), qint64(42));
    QCOMPARE(settled.currency(), QStringLiteral("EUR"));
    QVERIFY(!settled.supportChat());
    // The demo store was closed and reopened, so it is open again. A fresh store was refused, so
    // it stays closed. In both cases the flag ends up where it began.
    QCOMPARE(settled.storefrontActive(), established);
    QCOMPARE(settled.stripeConnected(), established);
}

// Walks a new account from no finished steps to a finished onboarding. A fresh account is needed
// because the first checks expect all steps open and progress at 0.
void TestCatalogueE2e::setupWizardCompletesOnboarding()
{
    QVERIFY(registerFresh(1));
    // Collects the flags of the steps object without looking at their names. If the object is
    // missing or of another type the list is empty, which equals neither list of four expected
    // below, so a malformed reply fails.
    const auto stepsOf = [](const Json &status) {
        QList<bool> done;
        if (const Json *steps = valueOf(status, "steps"); steps != nullptr && steps->is_object()) {
            for (const auto &step : steps->items())
                done.append(toBoolLenient(&step.value()));
        }
        return done;
    };

    E2E_REQUIRE(pending, m_api->getSetupStatus());
    QVERIFY(!toBoolLenient(valueOf(pending, "onboarding_complete")));
    QCOMPARE(stepsOf(pending), QList<bool>(4, false));
    QCOMPARE(toInt(valueOf(pending, "progress_percent")), qint64(0));

    const QString name = QStringLiteral("Vale Web Studio");
    // The five changes from here on complete four steps. The status is read again only after the
    // last one, so the test does not show which call completes which step.
    E2E_REQUIRE(named, m_api->updateStoreName(name));
    QCOMPARE(named.storeName(), name);
    E2E_DONE(m_api->updateSubdomain(QStringLiteral("vale-web")));
    // Mixed case on purpose; the comparison below lowers both colours, so the portal may store
    // either case.
    E2E_DONE(m_api->updateColors(QStringLiteral("#112233"), QStringLiteral("#AaBbCc")));
    E2E_REQUIRE(margin, m_api->updateProfitMargin(30));
    QCOMPARE(margin.profitMargin(), qint64(30));
    E2E_DONE(m_api->toggleProduct(QStringLiteral("vpn"), true));

    E2E_REQUIRE(ready, m_api->getSetupStatus());
    QCOMPARE(stepsOf(ready), QList<bool>(4, true));
    QCOMPARE(toInt(valueOf(ready, "progress_percent")), qint64(100));
    // Finishing all the steps does not complete the onboarding. That takes the separate call to
    // completeOnboarding below.
    QVERIFY(!toBoolLenient(valueOf(ready, "onboarding_complete")));
    // Points into ready and is valid only as long as that reply is. The names in it differ from
    // other replies: the store name is portal_name and the subdomain is storefront_subdomain.
    const Json *chosen = valueOf(ready, "store_settings");
    QVERIFY(chosen != nullptr && chosen->is_object());
    QCOMPARE(textField(*chosen, { "primary_color" }).toLower(), QStringLiteral("#112233"));
    QCOMPARE(textField(*chosen, { "secondary_color" }).toLower(), QStringLiteral("#aabbcc"));
    QCOMPARE(textField(*chosen, { "portal_name" }), name);
    QCOMPARE(textField(*chosen, { "storefront_subdomain" }), QStringLiteral("vale-web"));
    QCOMPARE(toInt(valueOf(*chosen, "profit_margin")), qint64(30));

    E2E_DONE(m_api->completeOnboarding());
    E2E_REQUIRE(done, m_api->getSetupStatus());
    QVERIFY(toBoolLenient(valueOf(done, "onboarding_complete")));
}

void TestCatalogueE2e::productsToggle()
{
    E2E_REQUIRE(products, m_api->getProducts());
    QStringList keys;
    for (const Json &product : products) {
        const QString key = productKey(product);
        keys.append(key);
        // The portal's product name must match the name the client itself gives that code.
        QCOMPARE(textField(product, { "name", "product_name" }), Service::typeName(key));
        QVERIFY2(toDouble(valueOf(product, "wholesale_price")) > 0, product.dump().c_str());
    }
    // Both lists are sorted because the order of products is not part of the check. Comparing
    // lists rather than sets also catches a product sent twice.
    keys.sort();
    QStringList codes = kProductCodes;
    codes.sort();
    QCOMPARE(keys, codes);

    const QHash<QString, bool> before = activeByKey(products);
    // QHash::key returns some key with the given value, or an empty string when there is none.
    // Which product it picks does not matter, and the check below catches the empty case.
    const QString on = before.key(true);
    const QString off = before.key(false);
    QVERIFY2(!on.isEmpty() && !off.isEmpty(), "the demo store offers some products and not others");
    E2E_DONE(m_api->toggleProduct(on, false));
    E2E_DONE(m_api->toggleProduct(off, true));

    E2E_REQUIRE(after, m_api->getProducts());
    // Starts from the earlier state and alters two entries, so the comparison also proves that the
    // other ten products were left alone.
    QHash<QString, bool> expected = before;
    expected[on] = false;
    expected[off] = true;
    QCOMPARE(activeByKey(after), expected);
}

void TestCatalogueE2e::browserLinksPointAtThePortal()
{
    // One kind of link with the path it must have. first and second hold the results of two
    // separate requests, so that they can be compared with each other.
    struct Link
    {
        QString section; // empty: the payment-provider connection
        QString path;
        QString first;
        QString second;
    };
    QList<Link> links = { { QString(), QStringLiteral("/connect/stripe"), {}, {} },
        { QStringLiteral("branding"), QStringLiteral("/portal/autologin"), {}, {} },
        { QStringLiteral("add-client"), QStringLiteral("/portal/autologin"), {}, {} } };
    // Taken by reference, because the inner loop writes the two links into the list's own entries
    // through pointers.
    for (Link &link : links) {
        for (QString *url : { &link.first, &link.second }) {
            const auto outcome
                = runTask(link.section.isEmpty() ? m_api->getStripeConnectUrl() : m_api->getAutoLoginUrl(link.section));
            QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
            *url = *outcome.value;
        }
    }

    const QUrl origin = m_sim->origin();
    for (const Link &link : links) {
        // Strict mode rejects a malformed link, where the default tolerant mode would quietly
        // repair it.
        const QUrl url(link.first, QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(link.first));
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        // The port must be that of this run's sim, which shows that the link leads back to the
        // portal that issued it.
        QCOMPARE(url.port(), origin.port());
        QCOMPARE(url.path(), link.path);
        const QUrlQuery query(url);
        if (!link.section.isEmpty())
            QCOMPARE(query.queryItemValue(QStringLiteral("section")), link.section);
        const QString key = query.queryItemValue(QStringLiteral("key"));
        QVERIFY2(!key.isEmpty(), qPrintable(link.first));
        // One-time links: every request issues a new one.
        QVERIFY(QUrlQuery(QUrl(link.second)).queryItemValue(QStringLiteral("key")) != key);
    }

    // A link signs the browser in once, then no more.
    const QUrl branding(links[1].first);
    // The checks above only parse the links, so this one is still unused. The first visit
    // redirects with 303, and the second is refused with 403 because the key has been spent.
    QCOMPARE(statusOfGet(branding), 303);
    QCOMPARE(statusOfGet(branding), 403);
}

// Checks the wallet as a ledger, from the current balance back through the history, and then that
// preparing a top-up moves no money.
void TestCatalogueE2e::walletHistoryAddsUp()
{
    E2E_REQUIRE(wallet, m_api->getWalletData());
    const double balance = toDouble(firstOf(wallet, { "balance", "main_balance" }));
    QVERIFY(balance > 0);
    QVERIFY(!toBoolLenient(valueOf(wallet, "is_first_topup")));
    const Json *list = valueOf(wallet, "transactions");
    QVERIFY(list != nullptr && list->is_array() && !list->empty());
    QList<Transaction> history;
    for (const Json &entry : *list)
        history.append(Transaction::fromJson(entry));

    // Newest first: each entry's balance is the one before it plus its amount.
    QCOMPARE(history.front().balanceAfter(), balance);
    // Collects the types seen, so that the size check after the loop proves both top-ups and
    // purchases went through the sign check.
    QSet<TransactionType> types;
    for (qsizetype i = 0; i < history.size(); ++i) {
        const Transaction &entry = history[i];
        const QByteArray what = entry.description().toUtf8();
        QVERIFY(!entry.description().isEmpty());
        // A zero amount has to be ruled out first, since the condition below would count it as a
        // purchase.
        QVERIFY2(entry.amount() != 0, what.constData());
        QVERIFY2(entry.type() == (entry.amount() > 0 ? TransactionType::Topup : TransactionType::Purchase),
            what.constData());
        types.insert(entry.type());
        QVERIFY2(entry.createdAt() < latestPlausible(), what.constData());
        // The oldest entry has no predecessor in the list, so its balance is not checked against
        // one.
        if (i + 1 < history.size()) {
            const Transaction &older = history[i + 1];
            QVERIFY2(entry.createdAt() >= older.createdAt(), what.constData());
            // An older balance of 40.00 and an amount of -15.50 must give 24.50. Doubles cannot
            // hold most cent amounts exactly, so a difference below half a cent is accepted.
            QVERIFY2(qAbs(older.balanceAfter() + entry.amount() - entry.balanceAfter()) < 0.005, what.constData());
        }
    }
    QCOMPARE(types.size(), 2);

    E2E_REQUIRE(intent, m_api->createTopUpIntent(25));
    const QString secret = textField(intent, { "client_secret" });
    QVERIFY2(secret.startsWith(QLatin1String("pi_")) && secret.contains(QLatin1String("_secret_")), qPrintable(secret));
    // The amount comes back in the unit it was asked in: 25, not 2500 cents.
    QCOMPARE(toDouble(valueOf(intent, "amount")), 25.0);
    QVERIFY(!toBoolLenient(valueOf(intent, "is_first_topup")));
    E2E_REQUIRE(second, m_api->createTopUpIntent(25));
    QVERIFY(textField(second, { "client_secret" }) != secret);
    // An intent is not a payment: the wallet is unchanged until the card is charged.
    E2E_REQUIRE(after, m_api->getWalletData());
    // Compares the raw replies in full, transactions included, so even a pending entry in the
    // history would fail. It also requires the wallet to come in the same shape both times.
    QVERIFY2(after == wallet, after.dump().c_str());
}

void TestCatalogueE2e::cardsChange()
{
    E2E_REQUIRE(cards, m_api->getCards());
    QCOMPARE(cards.size(), 3);
    for (const Json &card : cards) {
        QVERIFY2(!textField(card, { "id" }).isEmpty(), card.dump().c_str());
        QVERIFY2(!textField(card, { "brand" }).isEmpty(), card.dump().c_str());
        const QString last4 = textField(card, { "last4" });
        // The length check matters for numbers with leading zeros: 0042 handled as a number would
        // become 42 and fail.
        QVERIFY2(last4.size() == 4 && std::all_of(last4.begin(), last4.end(), [](QChar c) { return c.isDigit(); }),
            card.dump().c_str());
    }
    const QStringList ids = cardIds(cards, false);
    const QStringList defaults = cardIds(cards, true);
    QCOMPARE(defaults.size(), 1);
    const auto other = std::find_if(ids.begin(), ids.end(), [&](const QString &id) { return id != defaults[0]; });
    QVERIFY(other != ids.end());
    // Refers to an element of ids, which is const and lives to the end of the test. The list that
    // loses the card later on is a copy.
    const QString &chosen = *other;

    E2E_DONE(m_api->setDefaultCard(chosen));
    E2E_REQUIRE(afterDefault, m_api->getCards());
    // Changing the default must neither reorder nor drop cards.
    QCOMPARE(cardIds(afterDefault, false), ids);
    // Requires exactly this one id, so the former default must have lost its mark.
    QCOMPARE(cardIds(afterDefault, true), QStringList { chosen });

    // The chosen card has just become the default, so deleting it makes the wallet pick another
    // default from the two that remain.
    E2E_DONE(m_api->deleteCard(chosen));
    E2E_REQUIRE(afterDelete, m_api->getCards());
    QStringList remaining = ids;
    remaining.removeOne(chosen);
    QCOMPARE(cardIds(afterDelete, false), remaining);
    // The wallet keeps a default card while it has any.
    QCOMPARE(cardIds(afterDelete, true).size(), 1);
}

// Reads the seeded tickets first, then takes a new one through its whole life: created, listed,
// answered, closed, and refused a further reply.
void TestCatalogueE2e::ticketConversation()
{
    E2E_REQUIRE(seeded, m_api->getTickets());
    QCOMPARE(seeded.size(), 4);
    QSet<qint64> ids;
    QSet<TicketStatus> statuses;
    for (qsizetype i = 0; i < seeded.size(); ++i) {
        QVERIFY(seeded[i].id() > 0);
        QVERIFY(!seeded[i].subject().isEmpty());
        ids.insert(seeded[i].id());
        statuses.insert(seeded[i].status());
        if (i > 0)
            QVERIFY2(seeded[i - 1].updatedAt() >= seeded[i].updatedAt(), qPrintable(seeded[i].subject()));
    }
    QCOMPARE(ids.size(), seeded.size());
    QCOMPARE(statuses.size(), 3);

    // A finished conversation: both sides wrote, in time order.
    const auto closedTicket = std::find_if(
        seeded.begin(), seeded.end(), [](const Ticket &t) { return t.status() == TicketStatus::Closed; });
    E2E_REQUIRE(history, m_api->getTicketMessages(closedTicket->id()));
    QVERIFY(history.size() >= 2);
    // The loop sets one flag per message; the conditional expression there yields the variable
    // itself, so it can be assigned to.
    bool staffWrote = false;
    bool resellerWrote = false;
    for (qsizetype i = 0; i < history.size(); ++i) {
        QVERIFY(!history[i].message().isEmpty());
        (history[i].isAdmin() ? staffWrote : resellerWrote) = true;
        // Messages run oldest first, the reverse of the ticket list, which puts the latest update
        // first.
        if (i > 0)
            QVERIFY(history[i - 1].createdAt() <= history[i].createdAt());
    }
    QVERIFY(staffWrote && resellerWrote);

    const QString subject = QStringLiteral("Checkout question");
    // Chosen to break careless escaping: a line break, an ampersand, a percent sign that starts no
    // valid escape, and letters that take two or three bytes in UTF-8. The text must come back
    // unchanged as the first message.
    const QString opening = QStringLiteral("Line one\nLine two & more: 100% sure? Gr\u00FC\u00DFe \u20AC5");
    E2E_REQUIRE(created, m_api->createTicket(subject, opening));
    QVERIFY(!ids.contains(created.id()));
    QVERIFY(created.id() > 0);
    QCOMPARE(created.subject(), subject);
    QCOMPARE(created.status(), TicketStatus::Open);

    E2E_REQUIRE(listed, m_api->getTickets());
    QCOMPARE(listed.size(), seeded.size() + 1);
    // The list is ordered by latest update, so a ticket created just now must come first.
    QCOMPARE(listed.front().id(), created.id());
    QCOMPARE(listed.front().subject(), subject);
    QCOMPARE(listed.front().status(), TicketStatus::Open);

    E2E_REQUIRE(opened, m_api->getTicketMessages(created.id()));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.front().message(), opening);
    QVERIFY(!opened.front().isAdmin());

    const QString answer = QStringLiteral("Any news?");
    E2E_REQUIRE(reply, m_api->sendTicketReply(created.id(), answer));
    QCOMPARE(reply.message(), answer);
    QVERIFY(!reply.isAdmin());
    E2E_REQUIRE(conversation, m_api->getTicketMessages(created.id()));
    QCOMPARE(conversation.size(), 2);
    QCOMPARE(conversation.front().message(), opening);
    QCOMPARE(conversation.back().message(), answer);
    // Equality is allowed because both messages may be written within the same tick of the clock.
    QVERIFY(conversation.front().createdAt() <= conversation.back().createdAt());

    E2E_DONE(m_api->closeTicket(created.id()));
    E2E_REQUIRE(afterClose, m_api->getTickets());
    // Looked up by id, so the check does not depend on where closing leaves the ticket in the
    // list.
    const auto closed
        = std::find_if(afterClose.begin(), afterClose.end(), [&](const Ticket &t) { return t.id() == created.id(); });
    QVERIFY(closed != afterClose.end());
    QCOMPARE(closed->status(), TicketStatus::Closed);
    // The reply is expected to fail, so the outcome is kept and examined instead of being required
    // to succeed.
    const auto late = runTask(m_api->sendTicketReply(created.id(), QStringLiteral("One more thing")));
    QVERIFY(late.failedWith<ApiException>());
    QCOMPARE(late.errorText, QStringLiteral("This ticket is closed; please open a new ticket"));
}

void TestCatalogueE2e::notificationsAreDismissed()
{
    E2E_REQUIRE(seeded, m_api->getNotifications());
    // The seed holds one notification of every type, some read, some not.
    QSet<NotificationType> types;
    QSet<qint64> ids;
    bool someRead = false;
    bool someUnread = false;
    for (qsizetype i = 0; i < seeded.size(); ++i) {
        const AppNotification &notification = seeded[i];
        types.insert(notification.type());
        ids.insert(notification.id());
        QVERIFY(notification.id() > 0);
        QVERIFY(!notification.title().isEmpty());
        QVERIFY(!notification.message().isEmpty());
        (notification.isRead() ? someRead : someUnread) = true;
        QVERIFY(notification.timestamp() < latestPlausible());
        if (i > 0)
            QVERIFY2(seeded[i - 1].timestamp() >= notification.timestamp(), qPrintable(notification.title()));
    }
    QCOMPARE(types.size(), 7);
    QCOMPARE(ids.size(), seeded.size());
    QVERIFY(someRead && someUnread);

    // Copied before anything is dismissed. Index 1 has neighbours on both sides, so removing the
    // wrong entry would show.
    const AppNotification gone = seeded[1];
    E2E_DONE(m_api->dismissNotification(gone.id()));
    E2E_REQUIRE(afterOne, m_api->getNotifications());
    QList<AppNotification> expected = seeded;
    expected.removeAt(1);
    // Compares whole notifications in order, so dismissing one must not alter or mark the others.
    QCOMPARE(afterOne, expected);

    E2E_DONE(m_api->dismissAllNotifications());
    E2E_REQUIRE(afterAll, m_api->getNotifications());
    QVERIFY(afterAll.isEmpty());
}

namespace {

// One call that the portal must turn down, with the exact message the caller should receive. The
// name becomes the name of the test row.
struct Refusal
{
    const char *name;
    // Takes the service as an argument because the table outlives any one ApiService: each row
    // runs against the one init has just made.
    std::function<QCoro::Task<void>(const ApiService &)> call;
    const char *message;
};

// Adapts a lambda returning any kind of task to the signature stored in Refusal. The lambdas take
// auto & so that they bind to the const service, and discardValue drops the differing result
// types.
template<typename F> std::function<QCoro::Task<void>(const ApiService &)> op(F f)
{
    return [f](const ApiService &api) { return discardValue(f(api)); };
}

const QList<Refusal> &refusals()
{
    // Built on first use and shared from then on, so an index means the same row in the data
    // function and in the test. Several inputs sit just past a rule: 501 is one above the margin
    // limit of 500, and a subject of three spaces is blank without being an empty string.
    static const QList<Refusal> kRefusals = {
        { "top-up below the minimum", op([](auto &a) { return a.createTopUpIntent(5); }),
            "The minimum top-up is $10.00" },
        { "unknown client", op([](auto &a) { return a.getClientDetail(99999); }), "Client not found" },
        { "services of an unknown client", op([](auto &a) { return a.getClientServices(99999); }), "Client not found" },
        { "reserved subdomain", op([](auto &a) { return a.updateSubdomain("admin"); }),
            "This subdomain is reserved; please choose another" },
        { "not a domain name", op([](auto &a) { return a.updateCustomDomain("not a domain"); }),
            "Please enter a domain name such as shop.example.com" },
        { "margin out of range", op([](auto &a) { return a.updateProfitMargin(501); }),
            "The profit margin must be a whole number from 0 to 500" },
        { "unsupported currency", op([](auto &a) { return a.updateCurrency("XYZ", "X"); }),
            "Unsupported currency; choose one of the listed currencies" },
        { "colour not in hex", op([](auto &a) { return a.updateColors("blue", "#000000"); }),
            "Colors must be written as # and six hex digits, such as #0369a1" },
        { "unknown product", op([](auto &a) { return a.toggleProduct("fax_machine", true); }), "Unknown product" },
        { "unknown link section", op([](auto &a) { return a.getAutoLoginUrl("billing"); }),
            R"(Unknown section; the portal links to "branding" and "add-client")" },
        { "unknown card", op([](auto &a) { return a.setDefaultCard("pm_missing"); }), "Card not found" },
        { "blank ticket subject", op([](auto &a) { return a.createTicket("   ", "Hello"); }),
            "The field subject must not be empty" },
        { "unknown ticket", op([](auto &a) { return a.getTicketMessages(99999); }), "Ticket not found" },
        { "unknown notification", op([](auto &a) { return a.dismissNotification(99999); }), "Notification not found" },
    };
    return kRefusals;
}

} // namespace

void TestCatalogueE2e::refusalsKeepTheSession_data()
{
    // Rows carry an index instead of the Refusal itself, and the test looks the entry up again.
    QTest::addColumn<int>("index");
    for (int i = 0; i < refusals().size(); ++i)
        QTest::newRow(refusals()[i].name) << i;
}

// The portal's refusals reach the caller as its message, and a refusal that
// does not say the session ended leaves the session alone.
void TestCatalogueE2e::refusalsKeepTheSession()
{
    QFETCH(int, index);
    const Refusal &refusal = refusals()[index];
    const auto outcome = runTask(refusal.call(*m_api));
    QVERIFY(outcome.failedWith<ApiException>());
    QCOMPARE(outcome.errorText, QString::fromUtf8(refusal.message));
    // A session that had been ended or renewed would leave a different token in the store.
    QCOMPARE(m_client.stored(AuthService::kTokenKey), m_token);
    // The unchanged token could still have been revoked by the portal, so an ordinary call has to
    // succeed with it. cleanup adds the check that no session ending was reported.
    E2E_REQUIRE(tickets, m_api->getTickets());
    QVERIFY(!tickets.isEmpty());
}

// The guiless main creates a QCoreApplication, which the event loops, timers and network requests
// need, and it runs without a display.
QTEST_GUILESS_MAIN(TestCatalogueE2e)
#include "test_catalogue_e2e.moc"
