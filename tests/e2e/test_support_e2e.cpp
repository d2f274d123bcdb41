// The Support tab against a started portal-sim whose staff answer quickly:
// open a ticket through the sheet, reply to it, see the staff answer when
// the conversation is opened again, and close it.

#include "shell_fixture.h"
#include "sim_portal.h"

#include <QQuickItem>

using namespace std::chrono_literals;

namespace {

const QString kHome = QStringLiteral("homeScreen");
const QString kDetail = QStringLiteral("ticketDetailScreen");

struct SupportSim
{
    SupportSim()
        : sim({QStringLiteral("--staff-reply-after"), QStringLiteral("0.3")})
    {
        if (!sim.start())
            return;
        client = sim.makeClient();
        context.emplace(client.environment);
    }
    ~SupportSim()
    {
        shell.close();
        context.reset();
    }

    [[nodiscard]] QList<QQuickItem *> shown(const QString &name) const { return visibleItems(shell.screen(), name); }
    // The visible card of that subject, or null.
    [[nodiscard]] QQuickItem *card(const QString &subject) const
    {
        for (QQuickItem *card : shown(QStringLiteral("ticketCard"))) {
            if (card->property("accessibleName").toString().startsWith(subject + QStringLiteral(", ")))
                return card;
        }
        return nullptr;
    }
    // The shown messages' texts; with ownOnly, the reseller's own (the
    // staff's answer may already be there).
    [[nodiscard]] QStringList bubbleTexts(bool ownOnly = false) const
    {
        QStringList texts;
        for (QQuickItem *bubble : shown(QStringLiteral("messageBubble"))) {
            if (!ownOnly || bubble->property("isOwn").toBool())
                texts.append(bubble->property("text").toString());
        }
        return texts;
    }

    SimPortal sim;
    SimPortal::Client client;
    std::optional<AppContext> context;
    ShellWindow shell;
};

} // namespace

class TestSupportE2e : public QObject
{
    Q_OBJECT

private slots:
    void openReplyHearBackAndClose();
};

void TestSupportE2e::openReplyHearBackAndClose()
{
    SupportSim s;
    QVERIFY2(s.context, qPrintable(s.sim.why()));
    QVERIFY(signIn(s.client).success);
    QVERIFY(s.shell.open());
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));
    click(s.shell.view(), s.shell.findItem(QStringLiteral("tab2")));
    QTRY_VERIFY_WITH_TIMEOUT(!s.shown(QStringLiteral("ticketCard")).isEmpty(), 10'000);

    // A new ticket through the sheet.
    const QString subject = QStringLiteral("Storefront shows the old logo");
    click(s.shell.view(), s.shell.find<QQuickItem>(QStringLiteral("newTicketButton")));
    QObject *sheet = nullptr;
    QTRY_VERIFY((sheet = s.shell.find(QStringLiteral("newTicketSheet"))) && sheet->property("opened").toBool());
    sheet->findChild<QObject *>(QStringLiteral("subjectField"))->setProperty("text", subject);
    sheet->findChild<QObject *>(QStringLiteral("messageField"))->setProperty("text", QStringLiteral("Since Monday."));
    QVERIFY(QMetaObject::invokeMethod(sheet, "submit"));
    QTRY_COMPARE_WITH_TIMEOUT(s.context->messages()->text(), QStringLiteral("Ticket created"), 10'000);
    QTRY_VERIFY(s.card(subject));

    // Open it and reply.
    click(s.shell.view(), s.card(subject));
    QVERIFY(s.shell.waitForScreen(kDetail));
    QTRY_COMPARE_WITH_TIMEOUT(s.bubbleTexts(true), QStringList{QStringLiteral("Since Monday.")}, 10'000);
    s.shell.find(QStringLiteral("replyField"))->setProperty("text", QStringLiteral("Any news?"));
    QVERIFY(s.shell.press("sendReply"));
    QTRY_COMPARE_WITH_TIMEOUT(s.bubbleTexts(true),
                              (QStringList{QStringLiteral("Since Monday."), QStringLiteral("Any news?")}), 10'000);

    // The staff answer shows when the conversation is opened again.
    QVERIFY(QMetaObject::invokeMethod(s.shell.find(QStringLiteral("backButton")), "clicked"));
    QVERIFY(s.shell.waitForScreen(kHome));
    QTest::qWait(400);
    click(s.shell.view(), s.card(subject));
    QVERIFY(s.shell.waitForScreen(kDetail));
    QTRY_VERIFY_WITH_TIMEOUT(s.bubbleTexts().size() >= 3, 10'000);
    const QList<QQuickItem *> bubbles = s.shown(QStringLiteral("messageBubble"));
    QVERIFY(!bubbles.last()->property("isOwn").toBool());

    // Close it: back on the list, where it shows as closed.
    click(s.shell.view(), s.shell.find<QQuickItem>(QStringLiteral("closeTicketButton")));
    QObject *dialog = s.shell.find(QStringLiteral("closeTicketDialog"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    click(s.shell.view(), dialog->findChild<QQuickItem *>(QStringLiteral("confirmButton")));
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));
    QCOMPARE(s.context->messages()->text(), QStringLiteral("Ticket closed"));
    QTRY_VERIFY_WITH_TIMEOUT(s.card(subject)
                                 && s.card(subject)->property("accessibleName").toString().contains(", Closed, "),
                             10'000);
}

QTEST_MAIN(TestSupportE2e)
#include "test_support_e2e.moc"
