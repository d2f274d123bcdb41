// Sign-in against a portal whose answers nest far deeper than any real one
// (more than a reader's recursion could take on any stack): the home screen
// comes up, and the dashboard says the reply could not be read.

#include "shell_fixture.h"

#include <QTest>

namespace {

QByteArray nestedObjects(int depth)
{
    return QByteArray(R"({"a": )").repeated(depth) + "1" + QByteArray("}").repeated(depth);
}

QByteArray nestedLists(int depth)
{
    return QByteArray("[").repeated(depth) + QByteArray("]").repeated(depth);
}

} // namespace

class TestDeepAnswers : public QObject
{
    Q_OBJECT

private slots:
    void signInSurvivesDeeplyNestedAnswers();
};

void TestDeepAnswers::signInSurvivesDeeplyNestedAnswers()
{
    ShellFixture f;
    FakePortal &portal = f.portal.portal;
    // 600 KB of objects nested 100,000 deep, and lists nested 50,000 deep.
    portal.on(QStringLiteral("halvane_mobile_get_setup_status"),
              FakeReply::success(R"({"onboarding_complete": false, "steps": )" + nestedObjects(100'000) + "}"));
    portal.on(QStringLiteral("halvane_mobile_dashboard"),
              FakeReply::success(R"({"store_settings": )" + nestedObjects(100'000) + "}"));
    portal.on(QStringLiteral("halvane_mobile_clients"),
              FakeReply::success(R"({"clients": [{"id": 1, "name": "Ann", "tags": )" + nestedLists(50'000) + "}]}"));
    portal.on(QStringLiteral("halvane_mobile_wallet"),
              FakeReply::success(R"({"transactions": )" + nestedLists(50'000) + "}"));
    portal.on(QStringLiteral("halvane_mobile_tickets"),
              FakeReply::raw(R"({"success": false, "data": {"message": )" + nestedObjects(100'000) + "}}"));
    QVERIFY(f.openSignedIn());

    auto *dashboard = f.shell.find<QQuickItem>(QStringLiteral("dashboardTab"));
    QVERIFY(dashboard);
    QQuickItem *errorText = ShellWindow::findItemBelow(dashboard, QStringLiteral("listErrorText"));
    QVERIFY(errorText);
    QTRY_VERIFY(errorText->isVisible());
    QCOMPARE(errorText->property("text").toString(), QStringLiteral("The portal's reply is not valid JSON."));
    QTRY_VERIFY(portal.requestsFor(QStringLiteral("halvane_mobile_get_setup_status")).size() >= 1);
    QTest::qWait(200);
    QCOMPARE(f.shell.screenName(), QStringLiteral("homeScreen"));
}

QTEST_MAIN(TestDeepAnswers)
#include "test_deep_answers.moc"
