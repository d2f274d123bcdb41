// Overlapping operations on the stores, with the order in which the portal's
// answers arrive set by the test: a search typed while a refresh is out, a
// dismissal or a reply while a list loads, a failed change during a settings
// refresh, and an expired session that ends several requests at once.

#include "app_stores.h"
#include "portal_fixture.h"
#include "providers.h"
#include "shell_fixture.h"
#include "state_recorder.h"
#include "task_runner.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr auto kLoaded = LoadingStatus::Loaded;
const QString kClients = QStringLiteral("halvane_mobile_clients");
const QString kNotifications = QStringLiteral("halvane_mobile_notifications");
const QString kDismiss = QStringLiteral("halvane_mobile_dismiss_notification");
const QString kMessages = QStringLiteral("halvane_mobile_ticket_messages");
const QString kReply = QStringLiteral("halvane_mobile_reply_ticket");
const QString kSettings = QStringLiteral("halvane_mobile_dashboard");
const QString kTickets = QStringLiteral("halvane_mobile_tickets");
const QString kWallet = QStringLiteral("halvane_mobile_wallet");
const QString kExpired = QStringLiteral("Token expired");

// A relay in front of the fake portal that keeps back the answers to chosen
// requests until the test lets them through, so the order in which
// overlapping answers arrive is fixed without timers. The fake portal closes
// every connection after its answer, so one connection carries one request.
class AnswerGate : public QObject
{
public:
    explicit AnswerGate(QUrl portal) : m_portal(std::move(portal))
    {
        connect(&m_server, &QTcpServer::newConnection, this, &AnswerGate::accept);
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("AnswerGate: cannot listen on 127.0.0.1");
    }
    ~AnswerGate() override
    {
        for (const auto &link : m_links) {
            link->client->disconnect(this);
            link->portal->disconnect(this);
        }
    }
    AnswerGate(const AnswerGate &) = delete;
    AnswerGate &operator=(const AnswerGate &) = delete;

    [[nodiscard]] QUrl origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    // The answer to the next request of this action waits for release(); the
    // number names it.
    int hold(const QString &action)
    {
        m_toHold.append({action, ++m_lastHold});
        return m_lastHold;
    }
    // The held answer has come whole from the portal and waits.
    [[nodiscard]] bool isWaiting(int hold) const
    {
        const Link *link = find(hold);
        return link != nullptr && link->answered && !link->released;
    }
    void release(int hold)
    {
        Link *link = find(hold);
        QVERIFY2(link != nullptr, "released an answer the gate never held");
        link->released = true;
        deliver(*link);
    }

private:
    struct Link
    {
        QTcpSocket *client = nullptr;
        QTcpSocket *portal = nullptr;
        QByteArray request;
        QByteArray answer;
        int hold = 0; // 0: the answer passes at once
        bool classified = false;
        bool answered = false; // the portal has sent all of it
        bool released = false;
    };

    void accept()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            Link *link = m_links.emplace_back(std::make_unique<Link>()).get();
            link->client = client;
            link->portal = new QTcpSocket(this);
            connect(client, &QTcpSocket::readyRead, this, [link] {
                const QByteArray bytes = link->client->readAll();
                link->request += bytes;
                if (link->portal->state() == QAbstractSocket::ConnectedState)
                    link->portal->write(bytes);
            });
            connect(link->portal, &QTcpSocket::connected, this, [link] { link->portal->write(link->request); });
            connect(link->portal, &QTcpSocket::readyRead, this, [this, link] { take(*link); });
            connect(link->portal, &QTcpSocket::disconnected, this, [this, link] {
                link->answered = true;
                take(*link);
            });
            link->portal->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_portal.port()));
        }
    }

    // The portal answers only a whole request, so its action is known by now.
    void take(Link &link)
    {
        if (!link.classified) {
            link.classified = true;
            const QUrlQuery form(QString::fromUtf8(link.request.mid(link.request.indexOf("\r\n\r\n") + 4)));
            const QString action = form.queryItemValue(QStringLiteral("action"));
            const auto held = std::find_if(m_toHold.begin(), m_toHold.end(),
                                           [&action](const auto &entry) { return entry.first == action; });
            if (held != m_toHold.end()) {
                link.hold = held->second;
                m_toHold.erase(held);
            }
        }
        link.answer += link.portal->readAll();
        deliver(link);
    }

    void deliver(Link &link)
    {
        if ((link.hold != 0 && !link.released) || link.client->state() != QAbstractSocket::ConnectedState)
            return;
        if (!link.answer.isEmpty())
            link.client->write(std::exchange(link.answer, {}));
        if (link.answered)
            link.client->disconnectFromHost();
    }

    [[nodiscard]] Link *find(int hold) const
    {
        for (const auto &link : m_links) {
            if (link->hold == hold)
                return link.get();
        }
        return nullptr;
    }

    QUrl m_portal;
    QTcpServer m_server;
    QList<std::pair<QString, int>> m_toHold;
    int m_lastHold = 0;
    std::vector<std::unique_ptr<Link>> m_links;
};

[[nodiscard]] bool waitsAtGate(const AnswerGate &gate, int hold)
{
    return QTest::qWaitFor([&] { return gate.isWaiting(hold); });
}

// The fixture's settings and vault, with the portal reached through the gate.
[[nodiscard]] PortalEnvironmentPtr throughGate(const PortalFixture &fixture, const AnswerGate &gate)
{
    PortalSettings settings = fixture.environment->settings();
    settings.origin = gate.origin();
    return std::make_shared<PortalEnvironment>(settings, fixture.store);
}

// A signed-in fake portal whose answers pass a gate.
struct GatedPortal
{
    GatedPortal() { fixture.signIn(); }
    [[nodiscard]] FakePortal &portal() { return fixture.portal; }

    PortalFixture fixture;
    AnswerGate gate{fixture.portal.origin()};
    PortalEnvironmentPtr environment = throughGate(fixture, gate);
};

// Lets the held answer through and waits for the operation it ends.
template<typename T>
Outcome<T> answer(AnswerGate &gate, int hold, QCoro::Task<T> &operation)
{
    gate.release(hold);
    return runTask(std::move(operation));
}

QByteArray clientsNamed(const QString &name)
{
    return R"({"clients": [{"id": 1, "name": ")" + name.toUtf8() + R"("}]})";
}

QStringList namesOf(const QList<Client> &clients)
{
    QStringList names;
    for (const Client &client : clients)
        names.append(client.name());
    return names;
}

QList<qint64> idsOf(const QList<AppNotification> &notifications)
{
    QList<qint64> ids;
    for (const AppNotification &notification : notifications)
        ids.append(notification.id());
    return ids;
}

QStringList textsOf(const QList<TicketMessage> &messages)
{
    QStringList texts;
    for (const TicketMessage &message : messages)
        texts.append(message.message());
    return texts;
}

} // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void clientsShowTheAnswerForTheNewestText_data();
    void clientsShowTheAnswerForTheNewestText();
    void dismissalSurvivesARefreshInFlight_data();
    void dismissalSurvivesARefreshInFlight();
    void replySurvivesALoadInFlight_data();
    void replySurvivesALoadInFlight();
    void failedChangeDuringASettingsRefresh_data();
    void failedChangeDuringASettingsRefresh();
    void expiredSessionEndsEveryRequestInFlight_data();
    void expiredSessionEndsEveryRequestInFlight();
    void expiredSessionShowsOneLoginScreen();
};

void TestConcurrency::clientsShowTheAnswerForTheNewestText_data()
{
    QTest::addColumn<bool>("searchFirst");
    QTest::addColumn<bool>("newerAnswersFirst");
    QTest::newRow("refresh, then search; search answers first") << false << true;
    QTest::newRow("refresh, then search; refresh answers first") << false << false;
    QTest::newRow("search, then refresh; refresh answers first") << true << true;
    QTest::newRow("search, then refresh; search answers first") << true << false;
}

// The list shows "ann"; the user types "bob" and refreshes, in either order,
// before either answer is back. A user expects the list for the text typed
// last: the newest request asks for "bob" (a refresh sent while a search is
// on its way asks for that search's text, not for the list's), its answer is
// kept whichever answer comes first, and no state on the way shows one
// text's clients under another text.
void TestConcurrency::clientsShowTheAnswerForTheNewestText()
{
    QFETCH(bool, searchFirst);
    QFETCH(bool, newerAnswersFirst);
    GatedPortal f;
    ClientsNotifier store(f.environment);
    f.portal().next(FakeReply::success(clientsNamed("ann")));
    runTask(store.search("ann"));
    StateRecorder recorder(&store);

    // Each answer names its one client after the text its request should carry.
    const int older = f.gate.hold(kClients);
    f.portal().next(FakeReply::success(clientsNamed(searchFirst ? "bob" : "ann")));
    auto first = searchFirst ? store.search("bob") : store.refresh();
    QVERIFY(waitsAtGate(f.gate, older));
    const int newer = f.gate.hold(kClients);
    f.portal().next(FakeReply::success(clientsNamed("bob")));
    auto second = searchFirst ? store.refresh() : store.search("bob");
    QVERIFY(waitsAtGate(f.gate, newer));
    QCOMPARE(f.portal().requests().last().field("search"), QStringLiteral("bob"));

    if (newerAnswersFirst) {
        QVERIFY(answer(f.gate, newer, second).ok());
        QVERIFY(answer(f.gate, older, first).ok());
    } else {
        QVERIFY(answer(f.gate, older, first).ok());
        QVERIFY(answer(f.gate, newer, second).ok());
    }
    QCOMPARE(store.state().status, kLoaded);
    QCOMPARE(store.state().searchQuery, QStringLiteral("bob"));
    QCOMPARE(namesOf(store.state().clients), QStringList{"bob"});
    for (const ClientsState &state : recorder.states())
        QCOMPARE(namesOf(state.clients), QStringList{state.searchQuery});
}

void TestConcurrency::dismissalSurvivesARefreshInFlight_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("dismissalAnswersFirst");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::newRow("one; dismissal answers first") << false << true << true << QList<qint64>{1, 3};
    QTest::newRow("one; refresh answers first") << false << true << false << QList<qint64>{1, 3};
    QTest::newRow("all; dismissal answers first") << true << true << true << QList<qint64>{};
    QTest::newRow("all; refresh answers first") << true << true << false << QList<qint64>{};
    QTest::newRow("failed one; dismissal answers first") << false << false << true << QList<qint64>{1, 2, 3};
    QTest::newRow("failed one; refresh answers first") << false << false << false << QList<qint64>{1, 2, 3};
}

// A refresh is out when the user dismisses notification 2 (or all of them).
// The portal read the list before the dismissal reached it, so its answer
// still holds the dismissed ones. A user expects what they dismissed to stay
// gone whichever answer comes first; a dismissal that failed changes nothing.
void TestConcurrency::dismissalSurvivesARefreshInFlight()
{
    QFETCH(bool, all);
    QFETCH(bool, confirmed);
    QFETCH(bool, dismissalAnswersFirst);
    QFETCH(QList<qint64>, shown);
    GatedPortal f;
    NotificationsNotifier store(f.environment);
    const FakeReply three = FakeReply::success(R"({"notifications": [{"id": 1}, {"id": 2}, {"id": 3}]})");
    f.portal().on(kNotifications, three);
    runTask(store.load());

    const int refreshHold = f.gate.hold(kNotifications);
    auto refresh = store.refresh();
    QVERIFY(waitsAtGate(f.gate, refreshHold));
    const int dismissHold = f.gate.hold(kDismiss);
    f.portal().on(kDismiss, confirmed ? FakeReply::success() : FakeReply::failure("Could not dismiss"));
    auto dismissal = all ? store.dismissAll() : store.dismiss(2);
    QVERIFY(waitsAtGate(f.gate, dismissHold));

    if (dismissalAnswersFirst) {
        QVERIFY(answer(f.gate, dismissHold, dismissal).ok());
        QVERIFY(answer(f.gate, refreshHold, refresh).ok());
    } else {
        QVERIFY(answer(f.gate, refreshHold, refresh).ok());
        QVERIFY(answer(f.gate, dismissHold, dismissal).ok());
    }
    QCOMPARE(idsOf(store.state().notifications), shown);
    QCOMPARE(store.state().status, kLoaded);
    QCOMPARE(store.state().error, std::nullopt);

    // Only the refreshes that were out at the dismissal are filtered.
    runTask(store.refresh());
    QCOMPARE(idsOf(store.state().notifications), (QList<qint64>{1, 2, 3}));
}

void TestConcurrency::replySurvivesALoadInFlight_data()
{
    QTest::addColumn<bool>("replyAnswersFirst");
    QTest::addColumn<bool>("loadHoldsTheReply");
    QTest::newRow("reply answers first; load read before the reply") << true << false;
    QTest::newRow("reply answers first; load read after the reply") << true << true;
    QTest::newRow("load answers first; load read before the reply") << false << false;
    QTest::newRow("load answers first; load read after the reply") << false << true;
}

// The conversation is loading when the user sends a reply. Whichever answer
// comes first, and whether or not the portal's list already holds the reply,
// the conversation ends with the reply shown once, and the send button stays
// busy until the reply's own answer is back.
void TestConcurrency::replySurvivesALoadInFlight()
{
    QFETCH(bool, replyAnswersFirst);
    QFETCH(bool, loadHoldsTheReply);
    GatedPortal f;
    TicketMessagesNotifier store(f.environment);
    const QByteArray hello = R"({"message": "Hello", "is_admin": true, "created_at": 1714550000})";
    const QByteArray thanks = R"({"message": "Thanks", "is_admin": false, "created_at": 1714557600})";
    f.portal().on(kMessages, FakeReply::success(R"({"messages": [)" + hello
                                                + (loadHoldsTheReply ? "," + thanks : QByteArray()) + "]}"));
    f.portal().on(kReply, FakeReply::success(R"({"message": )" + thanks + "}"));

    const int loadHold = f.gate.hold(kMessages);
    auto load = store.load(7);
    QVERIFY(waitsAtGate(f.gate, loadHold));
    const int replyHold = f.gate.hold(kReply);
    auto reply = store.sendReply(7, "Thanks");
    QVERIFY(waitsAtGate(f.gate, replyHold));

    if (replyAnswersFirst) {
        QCOMPARE(answer(f.gate, replyHold, reply).value, true);
        QVERIFY(answer(f.gate, loadHold, load).ok());
    } else {
        QVERIFY(answer(f.gate, loadHold, load).ok());
        QVERIFY2(store.state().isSending, "the reply is still on its way");
        QCOMPARE(answer(f.gate, replyHold, reply).value, true);
    }
    QCOMPARE(textsOf(store.state().messages), (QStringList{"Hello", "Thanks"}));
    QCOMPARE(store.state().status, kLoaded);
    QVERIFY(!store.state().isSending);
    QCOMPARE(store.state().error, std::nullopt);
}

void TestConcurrency::failedChangeDuringASettingsRefresh_data()
{
    QTest::addColumn<bool>("margin");
    QTest::addColumn<bool>("changeAnswersFirst");
    QTest::newRow("storefront; change fails first") << false << true;
    QTest::newRow("storefront; refresh answers first") << false << false;
    QTest::newRow("margin; change fails first") << true << true;
    QTest::newRow("margin; refresh answers first") << true << false;
}

// A settings refresh is out when a change (the storefront switch, or the
// margin, which shows its new value at once) fails. Either way the portal's
// refreshed values are what stays: the failed change is not applied over
// them. The failure's text stays only if it came last; a refresh answered
// after it is the portal's newer word and clears it, as any successful
// refresh does. While the storefront change still runs, the card stays
// covered, also after the refresh has answered.
void TestConcurrency::failedChangeDuringASettingsRefresh()
{
    QFETCH(bool, margin);
    QFETCH(bool, changeAnswersFirst);
    GatedPortal f;
    StoreSettingsNotifier store(f.environment);
    f.portal().next(FakeReply::success(R"({"portal_name": "Old", "profit_margin": 20, "storefront_active": false})"));
    runTask(store.load());

    const QString change = margin ? QStringLiteral("halvane_mobile_update_profit_margin")
                                  : QStringLiteral("halvane_mobile_toggle_storefront");
    f.portal().on(kSettings, FakeReply::success(R"({"portal_name": "Fresh", "profit_margin": 25})"));
    f.portal().on(change, FakeReply::failure("Change refused"));
    const int refreshHold = f.gate.hold(kSettings);
    auto refresh = store.refresh();
    QVERIFY(waitsAtGate(f.gate, refreshHold));
    const int changeHold = f.gate.hold(change);
    auto changing = margin ? store.updateProfitMargin(35) : store.toggleStorefront(true);
    QVERIFY(waitsAtGate(f.gate, changeHold));

    if (changeAnswersFirst) {
        QVERIFY(answer(f.gate, changeHold, changing).ok());
        QCOMPARE(store.state().error, QStringLiteral("Change refused"));
        QVERIFY(answer(f.gate, refreshHold, refresh).ok());
        QCOMPARE(store.state().error, std::nullopt);
    } else {
        QVERIFY(answer(f.gate, refreshHold, refresh).ok());
        QCOMPARE(store.state().isSaving, !margin);
        QVERIFY(answer(f.gate, changeHold, changing).ok());
        QCOMPARE(store.state().error, QStringLiteral("Change refused"));
    }
    QCOMPARE(store.state().status, kLoaded);
    QVERIFY(!store.state().isSaving);
    QCOMPARE(store.state().settings->storeName(), QStringLiteral("Fresh"));
    QCOMPARE(store.state().settings->profitMargin(), qint64(25));
    QVERIFY(!store.state().settings->storefrontActive());
}

namespace {

// Reads every data store, as the screens would; answers them for a later check.
QList<QPointer<Notifier>> readStores(ProviderContainer &container)
{
    return {container.read(dashboardProvider),    container.read(clientsProvider),
            container.read(clientDetailProvider), container.read(ticketsProvider),
            container.read(ticketMessagesProvider), container.read(walletProvider),
            container.read(storeSettingsProvider), container.read(notificationsProvider)};
}

// Signed out: no session in the state or the vault, every store read before
// discarded, and the next reader gets a fresh one.
void expectSignedOut(ProviderContainer &container, const MemorySecureStore &vault,
                     const QList<QPointer<Notifier>> &before)
{
    const AuthState &auth = container.read(authProvider)->state();
    QCOMPARE(auth.status, AuthStatus::Unauthenticated);
    QCOMPARE(auth.token, std::nullopt);
    QCOMPARE(auth.error, std::nullopt);
    QVERIFY(vault.entries().isEmpty());
    for (const QPointer<Notifier> &store : before)
        QVERIFY2(!isLive(store), qPrintable(store ? store->objectName() : QStringLiteral("a store")));
    QCOMPARE(container.read(clientsProvider)->state().status, LoadingStatus::Initial);
    QCOMPARE(container.read(ticketsProvider)->state().status, LoadingStatus::Initial);
    QCOMPARE(container.read(walletProvider)->state().status, LoadingStatus::Initial);
}

} // namespace

void TestConcurrency::expiredSessionEndsEveryRequestInFlight_data()
{
    QTest::addColumn<bool>("together");
    QTest::newRow("answers one after another") << false;
    QTest::newRow("answers all at once") << true;
}

// Three loads are out when the session expires; each answer says so. Each one
// calls the session-expired handler, which signs out (as the home screen's
// does), so sign-out runs three times: every run ends in the same state, and
// each discards the stores read since the run before.
void TestConcurrency::expiredSessionEndsEveryRequestInFlight()
{
    QFETCH(bool, together);
    GatedPortal f;
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    QTRY_COMPARE(auth->state().status, AuthStatus::Authenticated);
    std::vector<QCoro::Task<>> signOuts;
    f.environment->setSessionExpiredHandler([auth, &signOuts] { signOuts.push_back(auth->logout()); });

    const QList<std::pair<QString, std::function<QCoro::Task<>()>>> loads{
        {kClients, [&container] { return container.read(clientsProvider)->load(); }},
        {kTickets, [&container] { return container.read(ticketsProvider)->load(); }},
        {kWallet, [&container] { return container.read(walletProvider)->load(); }},
    };
    QList<int> holds;
    std::vector<QCoro::Task<>> inFlight;
    for (const auto &[action, load] : loads) {
        f.portal().on(action, FakeReply::failure(kExpired));
        holds.append(f.gate.hold(action));
        inFlight.push_back(load());
        QVERIFY(waitsAtGate(f.gate, holds.back()));
    }

    // Answered in rounds: three together, or one at a time.
    const QList<qsizetype> rounds = together ? QList<qsizetype>{3} : QList<qsizetype>{1, 2, 3};
    QList<QPointer<Notifier>> before = readStores(container);
    qsizetype answered = 0;
    size_t awaited = 0;
    for (const qsizetype upTo : rounds) {
        for (qsizetype i = answered; i < upTo; ++i)
            f.gate.release(holds.at(i));
        for (; answered < upTo; ++answered)
            QVERIFY(runTask(std::move(inFlight.at(answered))).finished);
        QCOMPARE(signOuts.size(), size_t(upTo));
        for (; awaited < signOuts.size(); ++awaited)
            QVERIFY(runTask(std::move(signOuts.at(awaited))).ok());
        expectSignedOut(container, *f.fixture.store, before);
        if (QTest::currentTestFailed())
            return;
        before = readStores(container);
    }
}

// The home screen's own handler, with three loads of its start answered
// "expired" together: the handler runs for each, the login screen replaces
// home once and stays, and the session and the stores' data are gone.
void TestConcurrency::expiredSessionShowsOneLoginScreen()
{
    struct GatedShell
    {
        GatedShell()
        {
            context.reset();
            context.emplace(throughGate(shell.portal, gate), ShellSettings{});
        }
        ~GatedShell()
        {
            shell.shell.close();
            context.reset();
        }
        ShellFixture shell;
        std::optional<AppContext> &context = shell.context;
        AnswerGate gate{shell.portal.portal.origin()};
    } f;
    FakePortal &portal = f.shell.portal.portal;
    const QString login = QStringLiteral("loginScreen");
    portal.on(kSettings, FakeReply::success(R"({"portal_name": "Shop"})"));
    portal.on(kNotifications, FakeReply::success(R"({"notifications": [{"id": 1}]})"));
    QList<int> holds;
    for (const QString &action : {kClients, kTickets, kWallet}) {
        portal.on(action, FakeReply::failure(kExpired));
        holds.append(f.gate.hold(action));
    }
    QVERIFY(f.shell.openSignedIn());
    for (const int hold : holds)
        QVERIFY(waitsAtGate(f.gate, hold));
    AppStores *stores = f.context->stores();
    QTRY_COMPARE(stores->notifications()->state().status, kLoaded);

    // Counts the calls and passes each on to the home screen's handler.
    const PortalEnvironmentPtr &environment = f.context->environment();
    int calls = 0;
    environment->setSessionExpiredHandler([&calls, home = environment->sessionExpiredHandler()] {
        ++calls;
        home();
    });
    QSignalSpy signedOut(f.shell.shell.homeController(), SIGNAL(signedOut()));
    for (const int hold : holds)
        f.gate.release(hold);
    QTRY_COMPARE(calls, 3);
    QVERIFY(f.shell.shell.waitForScreen(login));
    const QQuickItem *loginScreen = f.shell.shell.screen();
    // A second navigation would be queued by now: let it run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    QCOMPARE(signedOut.size(), 1);
    QCOMPARE(f.shell.shell.screen(), loginScreen);
    QCOMPARE(f.shell.shell.depth(), 1);
    QCOMPARE(stores->auth()->state().status, AuthStatus::Unauthenticated);
    QVERIFY(f.shell.portal.store->entries().isEmpty());
    QCOMPARE(stores->notifications()->state().status, LoadingStatus::Initial);
    QCOMPARE(stores->dashboard()->state().status, LoadingStatus::Initial);
}

QTEST_MAIN(TestConcurrency)
#include "test_concurrency.moc"
