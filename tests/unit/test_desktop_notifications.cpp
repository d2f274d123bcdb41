// The toast poller against the scripted fake portal: what it shows and in
// which order, what it never shows twice, and where a toast click leads.
// The poller is one per process, so every test uses identifiers of its own.

#include "desktop_notification_service.h"
#include "notification_service.h"
#include "portal_fixture.h"
#include "recording_toast_presenter.h"
#include "task_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

const QString kAction = QStringLiteral("halvane_mobile_notifications");
constexpr std::chrono::milliseconds kTimeLimit = 1s;

struct Note
{
    qint64 id;
    QString type = QStringLiteral("announcement");
    bool read = false;
};

QString titleOf(qint64 id)
{
    return QStringLiteral("Title %1").arg(id);
}

FakeReply listOf(const QList<Note> &notes)
{
    QJsonArray list;
    for (const Note &note : notes) {
        list.append(QJsonObject{{QStringLiteral("id"), note.id},
                                {QStringLiteral("type"), note.type},
                                {QStringLiteral("title"), titleOf(note.id)},
                                {QStringLiteral("message"), QStringLiteral("Message %1").arg(note.id)},
                                {QStringLiteral("created_at"), QStringLiteral("2026-03-01 10:00:00")},
                                {QStringLiteral("is_read"), note.read}});
    }
    const QJsonObject data{{QStringLiteral("notifications"), list}};
    return FakeReply::success(QJsonDocument(data).toJson(QJsonDocument::Compact));
}

QStringList titlesOf(std::initializer_list<qint64> ids)
{
    QStringList titles;
    for (const qint64 id : ids)
        titles.append(titleOf(id));
    return titles;
}

} // namespace

Q_DECLARE_METATYPE(FakeReply)

class TestDesktopNotifications : public QObject
{
    Q_OBJECT

private:
    DesktopNotificationService &service() { return DesktopNotificationService::instance(); }

    // Identifiers no earlier test has used: the seen set is never cleared.
    qint64 freshId() { return ++m_lastId; }

    void serve(const QList<Note> &notes) { m_fixture->portal.on(kAction, listOf(notes)); }

    void run(QCoro::Task<> task)
    {
        const auto outcome = runTask(std::move(task));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
    }

    std::unique_ptr<PortalFixture> m_fixture;
    std::shared_ptr<RecordingToastPresenter> m_toasts;
    QStringList m_taps;
    qint64 m_lastId = 1000;

private slots:
    void init()
    {
        m_fixture = std::make_unique<PortalFixture>(kTimeLimit);
        m_fixture->signIn();
        m_toasts = std::make_shared<RecordingToastPresenter>();
        m_taps.clear();
        service().configure(m_fixture->environment, m_toasts, 50ms);
        service().setTapCallback([this](const QString &typeCode) { m_taps.append(typeCode); });
    }

    void cleanup()
    {
        service().configure(nullptr, nullptr);
        service().setTapCallback({});
        m_fixture.reset();
    }

    // Runs first, while the process's poller is still uninitialised.
    void pollingWaitsForInitialize()
    {
        if (service().isInitialized())
            QSKIP("the poller was initialised earlier in this process");
        serve({{freshId()}});
        service().startPolling();
        QVERIFY(!service().isPolling());
        QTest::qWait(200);
        QCOMPARE(m_fixture->portal.requests().size(), 0);

        service().initialize();
        service().initialize();
        QVERIFY(service().isInitialized());
        QCOMPARE(m_toasts->initializedAs, QStringList{QStringLiteral("Halvane")});
    }

    void tabForTypeCode_data()
    {
        QTest::addColumn<QString>("typeCode");
        QTest::addColumn<std::optional<int>>("tab");
        QTest::newRow("storefront sale") << "storefront_sale" << std::optional<int>(1);
        QTest::newRow("new client") << "new_client" << std::optional<int>(1);
        QTest::newRow("service activated") << "service_activated" << std::optional<int>();
        QTest::newRow("payment failed") << "payment_failed" << std::optional<int>(3);
        QTest::newRow("low balance") << "low_balance" << std::optional<int>(3);
        QTest::newRow("renewal") << "renewal" << std::optional<int>(3);
        QTest::newRow("announcement") << "announcement" << std::optional<int>(0);
        QTest::newRow("unknown") << "price_change" << std::optional<int>();
        QTest::newRow("other case") << "Low_Balance" << std::optional<int>();
        QTest::newRow("empty") << "" << std::optional<int>();
        QTest::newRow("absent") << QString() << std::optional<int>();
    }

    void tabForTypeCode()
    {
        QFETCH(QString, typeCode);
        QFETCH(std::optional<int>, tab);
        QCOMPARE(NotificationService::getTabForNotificationType(typeCode), tab);
    }

    void markupIsEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Low balance: $4.20" << "Low balance: $4.20";
        QTest::newRow("tags") << "<b>Sale</b>" << "&lt;b&gt;Sale&lt;/b&gt;";
        QTest::newRow("ampersand first") << "Tom & Jerry <3" << "Tom &amp; Jerry &lt;3";
        QTest::newRow("an entity stays visible") << "&amp;" << "&amp;amp;";
        QTest::newRow("quotes untouched") << R"("quoted" 'text')" << R"("quoted" 'text')";
        QTest::newRow("non-ASCII") << "Café ☕ > tea" << "Café ☕ &gt; tea";
    }

    void markupIsEscaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(escapeToastMarkup(text), escaped);
    }

    // The portal's type code travels with the toast and back through the
    // click to the home screen's tab choice.
    void clickReportsTheTypeCode_data()
    {
        QTest::addColumn<QString>("portalType");
        QTest::addColumn<QString>("typeCode");
        QTest::addColumn<std::optional<int>>("tab");
        QTest::newRow("sale") << "storefront_sale" << "storefront_sale" << std::optional<int>(1);
        QTest::newRow("new client") << "new_client" << "new_client" << std::optional<int>(1);
        QTest::newRow("activated: no tab") << "service_activated" << "service_activated" << std::optional<int>();
        QTest::newRow("payment failed") << "payment_failed" << "payment_failed" << std::optional<int>(3);
        QTest::newRow("low balance") << "low_balance" << "low_balance" << std::optional<int>(3);
        QTest::newRow("renewal") << "renewal" << "renewal" << std::optional<int>(3);
        QTest::newRow("announcement") << "announcement" << "announcement" << std::optional<int>(0);
        QTest::newRow("unknown type") << "mystery" << "announcement" << std::optional<int>(0);
    }

    void clickReportsTheTypeCode()
    {
        QFETCH(QString, portalType);
        QFETCH(QString, typeCode);
        QFETCH(std::optional<int>, tab);
        service().initialize();
        serve({});
        run(service().loadInitialIds());
        const qint64 id = freshId();
        serve({{id, portalType}});
        run(service().checkForNew());
        QCOMPARE(m_toasts->toasts.size(), 1);
        QCOMPARE(m_toasts->toasts[0].typeCode, typeCode);

        m_toasts->click(0);
        QCOMPARE(m_taps, QStringList{typeCode});
        QCOMPARE(NotificationService::getTabForNotificationType(m_taps[0]), tab);

        // Without a callback a click does nothing.
        service().setTapCallback({});
        m_toasts->click(0);
        QCOMPARE(m_taps.size(), 1);
    }

    void initialIdsShowNothingAndNewOnesShowOnce()
    {
        service().initialize();
        const qint64 a = freshId(), b = freshId(), c = freshId();
        serve({{a}, {b, QStringLiteral("renewal"), true}});
        run(service().loadInitialIds());
        QVERIFY(m_toasts->toasts.isEmpty());

        run(service().checkForNew());
        QVERIFY(m_toasts->toasts.isEmpty());

        serve({{c, QStringLiteral("low_balance")}, {a}, {b}});
        run(service().checkForNew());
        QCOMPARE(m_toasts->titles(), titlesOf({c}));
        QCOMPARE(m_toasts->toasts[0].body, QStringLiteral("Message %1").arg(c));
        QCOMPARE(m_toasts->toasts[0].typeCode, QStringLiteral("low_balance"));

        // Still on the portal at the next poll: nothing more.
        run(service().checkForNew());
        QCOMPARE(m_toasts->toasts.size(), 1);
        QCOMPARE(m_fixture->portal.requestsFor(kAction).size(), 4);
    }

    // Read ones too: what is new to this run is shown, whatever the portal's flag.
    void tenNewInThePortalsOrder()
    {
        service().initialize();
        serve({});
        run(service().loadInitialIds());
        QList<Note> notes;
        QList<qint64> ids;
        for (int i = 0; i < 10; ++i)
            ids.append(freshId());
        for (const int index : {7, 2, 9, 0, 5, 1, 8, 3, 6, 4})
            notes.append({ids[index], QStringLiteral("new_client"), index % 3 == 0});
        serve(notes);
        run(service().checkForNew());

        QStringList expected;
        for (const Note &note : notes)
            expected.append(titleOf(note.id));
        QCOMPARE(m_toasts->titles(), expected);
        run(service().checkForNew());
        QCOMPARE(m_toasts->toasts.size(), 10);
    }

    void failedLoadsShowNothingAndForgetNothing_data()
    {
        QTest::addColumn<FakeReply>("failure");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("portal failure") << FakeReply::failure(QStringLiteral("Database busy")) << false;
        QTest::newRow("HTTP 500, not JSON") << FakeReply::raw("<html>oops</html>", 500) << false;
        QTest::newRow("list of the wrong shape") << FakeReply::success(R"({"notifications": 7})") << false;
        QTest::newRow("too slow") << listOf({}).after(kTimeLimit + 500ms) << false;
        QTest::newRow("signed out") << listOf({}) << true;
    }

    // A failed initial load leaves the seen set empty: the first successful
    // check toasts everything the portal holds; failed checks show nothing.
    void failedLoadsShowNothingAndForgetNothing()
    {
        QFETCH(FakeReply, failure);
        QFETCH(bool, signedOut);
        service().initialize();
        const qint64 a = freshId(), b = freshId();
        m_fixture->portal.on(kAction, failure);
        if (signedOut)
            static_cast<void>(m_fixture->store->remove(QStringLiteral("auth_token")));
        run(service().loadInitialIds());
        run(service().checkForNew());
        QVERIFY(m_toasts->toasts.isEmpty());

        m_fixture->signIn();
        serve({{a}, {b}});
        run(service().checkForNew());
        QCOMPARE(m_toasts->titles(), titlesOf({a, b}));

        m_fixture->portal.on(kAction, failure);
        run(service().checkForNew());
        serve({{a}, {b}});
        run(service().checkForNew());
        QCOMPARE(m_toasts->toasts.size(), 2);
    }

    // An answer that comes back after the poller was pointed elsewhere
    // belongs to the old portal and is dropped.
    void answersFromAnEarlierPortalAreDropped()
    {
        service().initialize();
        const qint64 a = freshId();
        m_fixture->portal.on(kAction, listOf({{a}}).after(300ms));
        auto pending = service().checkForNew();
        PortalFixture other;
        other.signIn();
        service().configure(other.environment, m_toasts, 50ms);
        run(std::move(pending));
        QVERIFY(m_toasts->toasts.isEmpty());

        // Not marked seen either: the new portal's list shows it.
        other.portal.on(kAction, listOf({{a}}));
        run(service().checkForNew());
        QCOMPARE(m_toasts->titles(), titlesOf({a}));
    }

    // The first check comes one period after the start, not at once.
    void startPollingLoadsAtOnceAndChecksAfterAPeriod()
    {
        service().initialize();
        service().configure(m_fixture->environment, m_toasts, 10s);
        serve({{freshId()}});
        service().startPolling();
        QVERIFY(service().isPolling());
        QTRY_COMPARE(m_fixture->portal.repliesSent(), 1);
        QTest::qWait(300);
        QCOMPARE(m_fixture->portal.requestsFor(kAction).size(), 1);
        QVERIFY(m_toasts->toasts.isEmpty());
    }

    // A new start of the poll begins a new session: a check of the previous
    // one that answers late (here with the next account's whole list, before
    // its initial load has recorded it) shows nothing; once the poll is
    // stopped, no tick of it reaches the portal.
    void previousSessionsChecksShowNothing()
    {
        service().initialize();
        const qint64 x = freshId(), y = freshId(), z = freshId();
        m_fixture->portal.on(kAction, listOf({{x}, {y}}).after(200ms));
        auto lateCheck = service().checkForNew();
        service().startPolling();
        run(std::move(lateCheck));
        QVERIFY(m_toasts->toasts.isEmpty());
        // The initial load, then a tick of the new session, have answered.
        QTRY_VERIFY(m_fixture->portal.repliesSent() >= 3);
        QTest::qWait(20);
        QVERIFY(m_toasts->toasts.isEmpty());

        serve({{z}, {x}, {y}});
        QTRY_COMPARE(m_toasts->titles(), titlesOf({z}));
        service().stopPolling();
        QVERIFY(!service().isPolling());
        // A tick sent just before the stop may still land.
        QTest::qWait(300);
        const qsizetype stopped = m_fixture->portal.requests().size();
        QTest::qWait(200);
        QCOMPARE(m_fixture->portal.requests().size(), stopped);
        QCOMPARE(m_toasts->titles(), titlesOf({z}));
    }

    // A session that ends without a stop clears nothing: after the next
    // sign-in and a new start of the poll, only notifications never shown
    // are toasted.
    void seenSetOutlivesSignOut()
    {
        service().initialize();
        const qint64 a = freshId(), b = freshId(), c = freshId();
        serve({{a}});
        service().startPolling();
        // The poll's ticks may have answered too.
        QTRY_VERIFY(m_fixture->portal.repliesSent() >= 1);
        serve({{b}, {a}});
        QTRY_COMPARE(m_toasts->titles(), titlesOf({b}));

        static_cast<void>(m_fixture->store->remove(QStringLiteral("auth_token")));
        // A poll sent just before the sign-out may still land; after that,
        // polls go on but without a token they never reach the portal.
        QTest::qWait(300);
        const qsizetype before = m_fixture->portal.requests().size();
        QTest::qWait(200);
        QCOMPARE(m_fixture->portal.requests().size(), before);
        QVERIFY(service().isPolling());

        m_fixture->signIn(QStringLiteral("tok-next"));
        service().setTapCallback([this](const QString &typeCode) { m_taps.append(typeCode); });
        service().startPolling();
        QTRY_VERIFY(m_fixture->portal.requests().size() >= before + 3);
        QCOMPARE(m_toasts->titles(), titlesOf({b}));

        serve({{c}, {b}, {a}});
        QTRY_COMPARE(m_toasts->titles(), titlesOf({b, c}));
        const qsizetype now = m_fixture->portal.requests().size();
        QTRY_VERIFY(m_fixture->portal.requests().size() >= now + 2);
        QCOMPARE(m_toasts->titles(), titlesOf({b, c}));
        QCOMPARE(m_fixture->portal.requests().constLast().header("X-HV-TOKEN"), QByteArray("tok-next"));
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotifications)
#include "test_desktop_notifications.moc"
