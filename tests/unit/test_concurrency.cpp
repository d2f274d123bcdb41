// Overlapping operations on the stores, with the order in which the portal's
// answers arrive set by the test: every pair of crossing requests of every
// store (the newest answer wins), a search typed while a refresh is out, a
// dismissal or a reply while a list loads, a failed change during a settings
// refresh, and an expired session that ends several requests at once.

#include "app_stores.h"
#include "portal_fixture.h"
#include "providers.h"
#include "shell_fixture.h"
#include "state_recorder.h"
#include "task_runner.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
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
    // Called whenever an answer has come on from the portal.
    void onChange(std::function<void()> changed) { m_changed = std::move(changed); }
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
        if (m_changed)
            m_changed();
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
    std::function<void()> m_changed;
};

// Runs the event loop until the held answer waits at the gate (at most a
// few seconds), without the polling pauses of QTest::qWaitFor.
[[nodiscard]] bool waitsAtGate(AnswerGate &gate, int hold)
{
    if (gate.isWaiting(hold))
        return true;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(5), &loop, &QEventLoop::quit);
    gate.onChange([&gate, &loop, hold] {
        if (gate.isWaiting(hold))
            loop.quit();
    });
    loop.exec();
    gate.onChange({});
    return gate.isWaiting(hold);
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

// The crossing table: for every store, the requests whose answers replace
// what it shows, started two at a time.

// One request of a crossing, and which of its portal actions the gate holds.
struct Crossing
{
    QString name;
    QStringList held;
    std::function<QCoro::Task<>(Notifier &)> start;
    // A change of the store settings: when the portal refuses it, its data
    // did not move, and a request before it still on its way counts again.
    bool change = false;
};

// What a user sees of a store, apart from its busy flags: the status and the
// labels of the data, or the error.
struct Shown
{
    QString data;
    bool busy = false;
};

// A store in the table: every action it uses answers with data that carries
// a label (its data action fails with "<label> failed" when told), and it is
// brought to a first state labelled "base" before the crossing.
struct StoreCase
{
    QString name;
    std::function<Notifier *(PortalEnvironmentPtr)> make;
    std::function<void(FakePortal &, const QString &label, bool ok)> script;
    std::function<QCoro::Task<>(Notifier &)> prepare;
    std::function<Shown(Notifier &)> shown;
    QList<Crossing> requests;
};

QString statusText(LoadingStatus status)
{
    return QString::fromLatin1(QMetaEnum::fromType<LoadingStatus>().valueToKey(static_cast<int>(status)));
}

// "Loaded: a,b", or "Error: <text>".
template<typename State, typename Labels>
QString shownOf(const State &state, Labels labels)
{
    if (state.error && state.status != LoadingStatus::Loaded)
        return statusText(state.status) + QStringLiteral(": ") + *state.error;
    return statusText(state.status) + QStringLiteral(": ") + labels(state);
}

template<typename Store>
Store &as(Notifier &store)
{
    return static_cast<Store &>(store);
}

template<typename Store>
std::function<Notifier *(PortalEnvironmentPtr)> maker()
{
    return [](PortalEnvironmentPtr environment) { return new Store(std::move(environment)); };
}

FakeReply labelled(const QByteArray &json, const QString &label, bool ok)
{
    return ok ? FakeReply::success(QByteArray(json).replace("LABEL", label.toUtf8()))
              : FakeReply::failure(label + QStringLiteral(" failed"));
}

const QString kDetail = QStringLiteral("halvane_mobile_client_detail");
const QString kCreate = QStringLiteral("halvane_mobile_create_ticket");
const QString kClose = QStringLiteral("halvane_mobile_close_ticket");
const QString kStorefront = QStringLiteral("halvane_mobile_toggle_storefront");
const QString kMargin = QStringLiteral("halvane_mobile_update_profit_margin");

StoreCase clientsCase()
{
    return {"clients", maker<ClientsNotifier>(),
            [](FakePortal &portal, const QString &label, bool ok) {
                portal.on(kClients, labelled(R"({"clients": [{"id": 1, "name": "LABEL"}]})", label, ok));
            },
            [](Notifier &store) { return as<ClientsNotifier>(store).search("ann"); },
            [](Notifier &store) {
                return Shown{shownOf(as<ClientsNotifier>(store).state(),
                                     [](const ClientsState &state) { return namesOf(state.clients).join(','); })};
            },
            {{"load", {kClients}, [](Notifier &store) { return as<ClientsNotifier>(store).load(); }},
             {"refresh", {kClients}, [](Notifier &store) { return as<ClientsNotifier>(store).refresh(); }},
             {"search", {kClients}, [](Notifier &store) { return as<ClientsNotifier>(store).search("bob"); }}}};
}

StoreCase clientDetailCase()
{
    return {"client detail", maker<ClientDetailNotifier>(),
            [](FakePortal &portal, const QString &label, bool ok) {
                portal.on(kDetail, labelled(R"({"client": {"id": 5, "name": "LABEL"}, "services": []})",
                                            label, ok));
            },
            [](Notifier &store) { return as<ClientDetailNotifier>(store).load(4); },
            [](Notifier &store) {
                return Shown{shownOf(as<ClientDetailNotifier>(store).state(), [](const ClientDetailState &state) {
                    return state.client ? state.client->name() : QString();
                })};
            },
            {{"open client 5", {kDetail, kDetail},
              [](Notifier &store) { return as<ClientDetailNotifier>(store).load(5); }},
             {"open client 6", {kDetail, kDetail},
              [](Notifier &store) { return as<ClientDetailNotifier>(store).load(6); }}}};
}

StoreCase dashboardCase()
{
    return {"dashboard", maker<DashboardNotifier>(),
            [](FakePortal &portal, const QString &label, bool ok) {
                portal.on(kSettings, labelled(R"({"name": "LABEL"})", label, ok));
            },
            [](Notifier &store) { return as<DashboardNotifier>(store).load(); },
            [](Notifier &store) {
                return Shown{shownOf(as<DashboardNotifier>(store).state(), [](const DashboardState &state) {
                    return state.data ? state.data->userName() : QString();
                })};
            },
            {{"load", {kSettings}, [](Notifier &store) { return as<DashboardNotifier>(store).load(); }},
             {"refresh", {kSettings}, [](Notifier &store) { return as<DashboardNotifier>(store).refresh(); }}}};
}

StoreCase notificationsCase()
{
    return {"notifications", maker<NotificationsNotifier>(),
            [](FakePortal &portal, const QString &label, bool ok) {
                portal.on(kNotifications, labelled(R"({"notifications": [{"id": 1, "title": "LABEL"}]})",
                                                   label, ok));
            },
            [](Notifier &store) { return as<NotificationsNotifier>(store).load(); },
            [](Notifier &store) {
                return Shown{shownOf(as<NotificationsNotifier>(store).state(), [](const NotificationsState &state) {
                    return state.notifications.isEmpty() ? QString() : state.notifications.front().title();
                })};
            },
            {{"load", {kNotifications}, [](Notifier &store) { return as<NotificationsNotifier>(store).load(); }},
             {"refresh", {kNotifications},
              [](Notifier &store) { return as<NotificationsNotifier>(store).refresh(); }}}};
}

StoreCase ticketsCase()
{
    return {"tickets", maker<TicketsNotifier>(),
            [](FakePortal &portal, const QString &label, bool ok) {
                portal.on(kTickets, labelled(R"({"tickets": [{"id": 1, "subject": "LABEL"}]})", label, ok));
                portal.on(kCreate, FakeReply::success(R"({"ticket": {"id": 2}})"));
                portal.on(kClose, FakeReply::success());
            },
            [](Notifier &store) { return as<TicketsNotifier>(store).load(); },
            [](Notifier &store) {
                return Shown{shownOf(as<TicketsNotifier>(store).state(), [](const TicketsState &state) {
                    return state.tickets.isEmpty() ? QString() : state.tickets.front().subject();
                })};
            },
            {{"load", {kTickets}, [](Notifier &store) { return as<TicketsNotifier>(store).load(); }},
             {"refresh", {kTickets}, [](Notifier &store) { return as<TicketsNotifier>(store).refresh(); }},
             {"create", {kTickets},
              [](Notifier &store) -> QCoro::Task<> {
                  co_await as<TicketsNotifier>(store).createTicket("Subject", "Message");
              }},
             {"close", {kTickets},
              [](Notifier &store) { return as<TicketsNotifier>(store).closeTicket(1); }}}};
}

StoreCase ticketMessagesCase()
{
    return {"ticket messages", maker<TicketMessagesNotifier>(),
            [](FakePortal &portal, const QString &label, bool ok) {
                portal.on(kMessages, labelled(R"({"messages": [{"message": "LABEL"}]})", label, ok));
                portal.on(kReply, labelled(R"({"message": {"message": "reply LABEL"}})", label, ok));
            },
            [](Notifier &store) { return as<TicketMessagesNotifier>(store).load(6); },
            [](Notifier &store) {
                const TicketMessagesState &state = as<TicketMessagesNotifier>(store).state();
                return Shown{shownOf(state,
                                     [](const TicketMessagesState &shown) {
                                         return textsOf(shown.messages).join(',');
                                     }),
                             state.isSending};
            },
            // The reply is to the ticket shown first, which both
            // openings leave: its echo must join no other ticket.
            {{"open ticket 7", {kMessages},
              [](Notifier &store) { return as<TicketMessagesNotifier>(store).load(7); }},
             {"open ticket 8", {kMessages},
              [](Notifier &store) { return as<TicketMessagesNotifier>(store).load(8); }},
             {"reply to ticket 6", {kReply},
              [](Notifier &store) -> QCoro::Task<> {
                  co_await as<TicketMessagesNotifier>(store).sendReply(6, "reply");
              }}}};
}

StoreCase storeSettingsCase()
{
    return {"store settings", maker<StoreSettingsNotifier>(),
            [](FakePortal &portal, const QString &label, bool ok) {
                portal.on(kSettings, labelled(R"({"portal_name": "LABEL", "profit_margin": 20})", label, ok));
                portal.on(kStorefront, FakeReply::success());
                portal.on(kMargin, FakeReply::success());
            },
            [](Notifier &store) { return as<StoreSettingsNotifier>(store).load(); },
            [](Notifier &store) {
                const StoreSettingsState &state = as<StoreSettingsNotifier>(store).state();
                return Shown{shownOf(state,
                                     [](const StoreSettingsState &shown) {
                                         return shown.settings ? shown.settings->storeName() : QString();
                                     }),
                             state.isSaving};
            },
            {{"load", {kSettings}, [](Notifier &store) { return as<StoreSettingsNotifier>(store).load(); }},
             {"refresh", {kSettings},
              [](Notifier &store) { return as<StoreSettingsNotifier>(store).refresh(); }},
             {"storefront switch", {kSettings},
              [](Notifier &store) { return as<StoreSettingsNotifier>(store).toggleStorefront(true); }, true},
             {"margin", {kSettings},
              [](Notifier &store) { return as<StoreSettingsNotifier>(store).updateProfitMargin(35); }, true}}};
}

StoreCase walletCase()
{
    return {"wallet", maker<WalletNotifier>(),
            [](FakePortal &portal, const QString &label, bool ok) {
                portal.on(kWallet, labelled(R"({"transactions": [{"description": "LABEL"}]})", label, ok));
            },
            [](Notifier &store) { return as<WalletNotifier>(store).load(); },
            [](Notifier &store) {
                return Shown{shownOf(as<WalletNotifier>(store).state(), [](const WalletState &state) {
                    return state.transactions.isEmpty() ? QString() : state.transactions.front().description();
                })};
            },
            {{"load", {kWallet}, [](Notifier &store) { return as<WalletNotifier>(store).load(); }},
             {"refresh", {kWallet}, [](Notifier &store) { return as<WalletNotifier>(store).refresh(); }}}};
}

QList<StoreCase> storeCases()
{
    return {clientsCase(), clientDetailCase(), dashboardCase(),     notificationsCase(),
            ticketsCase(), ticketMessagesCase(), storeSettingsCase(), walletCase()};
}

// How the two answers come back.
enum class Arrival {
    NewerFirst,           // the older answers last, and is kept out
    NewerFirstOlderFails, // the same with a failure
    NewerFailsFirst,      // the newer fails; the older answers last
    OlderFirst,           // the older answers while the newer is on its way
};

} // namespace

Q_DECLARE_METATYPE(Arrival)

class TestConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void newestAnswerWins_data();
    void newestAnswerWins();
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

void TestConcurrency::newestAnswerWins_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("older");
    QTest::addColumn<int>("newer");
    QTest::addColumn<Arrival>("arrival");
    const QList<StoreCase> cases = storeCases();
    const QList<std::pair<Arrival, const char *>> arrivals{
        {Arrival::NewerFirst, "newer answers first"},
        {Arrival::NewerFirstOlderFails, "newer answers first, older fails"},
        {Arrival::NewerFailsFirst, "newer fails first"},
        {Arrival::OlderFirst, "older answers first"},
    };
    for (int store = 0; store < cases.size(); ++store) {
        const QList<Crossing> &requests = cases.at(store).requests;
        for (int older = 0; older < requests.size(); ++older) {
            for (int newer = 0; newer < requests.size(); ++newer) {
                // A reply adds to the conversation rather than replacing it:
                // it crosses only as the older request.
                if (requests.at(newer).name.startsWith(QLatin1String("reply")))
                    continue;
                for (const auto &[arrival, name] : arrivals) {
                    QTest::addRow("%s: %s, then %s; %s", qPrintable(cases.at(store).name),
                                  qPrintable(requests.at(older).name), qPrintable(requests.at(newer).name), name)
                        << store << older << newer << arrival;
                }
            }
        }
    }
}

// Two requests of one store cross: the user asked again (another search,
// another client, F5 after a change) before the first answer came. Whatever
// order the answers come in, the store ends as the newer request answered,
// and an older answer, success or failure, changes nothing of what it shows
// (its busy flags follow the requests still on their way). The one exception
// is a store change the portal refused: the portal's data did not move, so
// the request before it still counts.
void TestConcurrency::newestAnswerWins()
{
    QFETCH(int, store);
    QFETCH(int, older);
    QFETCH(int, newer);
    QFETCH(Arrival, arrival);
    const StoreCase subject = storeCases().at(store);
    const Crossing &olderRequest = subject.requests.at(older);
    const Crossing &newerRequest = subject.requests.at(newer);
    GatedPortal f;
    std::unique_ptr<Notifier> owned(subject.make(f.environment));
    Notifier &notifier = *owned;
    subject.script(f.portal(), QStringLiteral("base"), true);
    QVERIFY(runTask(subject.prepare(notifier)).ok());

    // Each request is answered by what the portal was told while it was sent.
    struct Sent
    {
        QList<int> holds;
        QCoro::Task<> task;
        bool waiting = true;
    };
    const auto send = [&f, &subject, &notifier](const Crossing &request, const QString &label, bool ok) {
        subject.script(f.portal(), label, ok);
        QList<int> holds;
        for (const QString &action : request.held)
            holds.append(f.gate.hold(action));
        Sent sent{holds, request.start(notifier)};
        for (const int hold : holds)
            sent.waiting = sent.waiting && waitsAtGate(f.gate, hold);
        return sent;
    };
    Sent first = send(olderRequest, QStringLiteral("old"), arrival != Arrival::NewerFirstOlderFails);
    QVERIFY2(first.waiting, qPrintable(olderRequest.name));
    Sent second = send(newerRequest, QStringLiteral("new"), arrival != Arrival::NewerFailsFirst);
    QVERIFY2(second.waiting, qPrintable(newerRequest.name));
    const auto release = [&f](Sent &sent) {
        for (const int hold : sent.holds)
            f.gate.release(hold);
        QVERIFY(runTask(std::move(sent.task)).finished);
    };

    const bool refusedChange = arrival == Arrival::NewerFailsFirst && newerRequest.change;
    if (arrival == Arrival::OlderFirst) {
        const QString before = subject.shown(notifier).data;
        release(first);
        QCOMPARE(subject.shown(notifier).data, before);
        release(second);
    } else {
        release(second);
        const QString newest = subject.shown(notifier).data;
        release(first);
        if (!refusedChange)
            QCOMPARE(subject.shown(notifier).data, newest);
    }
    const QString expected = arrival != Arrival::NewerFailsFirst ? QStringLiteral("Loaded: new")
                             : refusedChange                      ? QStringLiteral("Loaded: old")
                                                                  : QStringLiteral("Error: new failed");
    QCOMPARE(subject.shown(notifier).data, expected);
    QVERIFY2(!subject.shown(notifier).busy, "a busy flag outlived the requests on their way");
}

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
// margin, which shows its new value at once) is sent and fails. A change the
// portal refused moved nothing there, so if it fails first, the refresh still
// counts and its values stay (it clears the error, as any successful refresh
// does). If the refresh answers first, the change on its way is the newer
// request and the refresh's answer changes nothing; the failure then leaves
// the settings as they were shown, with the margin typed (as a failed margin
// change does) and the error. While the storefront change still runs, the
// card stays covered, also after the refresh has answered.
void TestConcurrency::failedChangeDuringASettingsRefresh()
{
    QFETCH(bool, margin);
    QFETCH(bool, changeAnswersFirst);
    GatedPortal f;
    StoreSettingsNotifier store(f.environment);
    f.portal().next(FakeReply::success(R"({"portal_name": "Old", "profit_margin": 20, "storefront_active": false})"));
    runTask(store.load());

    const QString change = margin ? kMargin : kStorefront;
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
        QCOMPARE(store.state().settings->storeName(), QStringLiteral("Fresh"));
        QCOMPARE(store.state().settings->profitMargin(), qint64(25));
    } else {
        QVERIFY(answer(f.gate, refreshHold, refresh).ok());
        QCOMPARE(store.state().isSaving, !margin);
        QCOMPARE(store.state().settings->storeName(), QStringLiteral("Old"));
        QVERIFY(answer(f.gate, changeHold, changing).ok());
        QCOMPARE(store.state().error, QStringLiteral("Change refused"));
        QCOMPARE(store.state().settings->storeName(), QStringLiteral("Old"));
        QCOMPARE(store.state().settings->profitMargin(), qint64(margin ? 35 : 20));
    }
    QCOMPARE(store.state().status, kLoaded);
    QVERIFY(!store.state().isSaving);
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
