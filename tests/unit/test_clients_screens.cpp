// The Clients tab and a client's detail screen, driven through their real
// controls: the row and detail texts, the search box (Ctrl+F, every change,
// the clear icon), the shared list states, the add button's hand-over to the
// browser, and a long list that makes only the rows in view.

#include "clients_notifier.h"
#include "message_center.h"
#include "recording_url_opener.h"
#include "shell_fixture.h"

#include <QAccessible>

using namespace std::chrono_literals;

namespace {

// The fake portal's answers are set, and its recorded requests looked up, by these names.
const QString kClients = QStringLiteral("halvane_mobile_clients");
const QString kDetail = QStringLiteral("halvane_mobile_client_detail");
const QString kAutoLogin = QStringLiteral("halvane_mobile_get_autologin_url");

QByteArray clientJson(int id, const QString &name, int services = 2,
                      const QString &createdAt = QStringLiteral("2026-12-15T15:30:00Z"))
{
    return QStringLiteral(R"({"id": %1, "name": "%2", "email": "c%1@example.com",)"
                          R"( "active_services_count": %3, "created_at": "%4"})")
        .arg(id)
        .arg(name)
        .arg(services)
        .arg(createdAt)
        .toUtf8();
}

// The caller's order is the list's order. No clients give {"clients": []}, the answer behind the
// empty state.
QByteArray clientsReply(const QList<QByteArray> &clients)
{
    return R"({"clients": [)" + clients.join(',') + "]}";
}

// Numbers the clients from 1, so the last of 10'000 is "Client 10000", the name the long list's
// test looks for at the end.
QByteArray manyClients(int count)
{
    QList<QByteArray> clients;
    clients.reserve(count);
    for (int i = 1; i <= count; ++i)
        clients.append(clientJson(i, QStringLiteral("Client %1").arg(i)));
    return clientsReply(clients);
}

// A missing item gives a text such as <missing clientDate> instead of a null pointer's crash, so
// the comparison fails and names the item.
QString textOf(QQuickItem *root, const char *name)
{
    QQuickItem *item = ShellWindow::findItemBelow(root, QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// A signed-in home screen over a fake portal, with a browser that records.
struct ClientsShell : ShellFixture
{
    // Replaces the context that the base made with one that opens addresses through the recorder.
    // Members are initialized before the constructor's body runs, so opener is already set here
    // although it is declared last.
    ClientsShell()
    {
        portal.signIn();
        context.reset();
        context.emplace(portal.environment, ShellSettings{}, opener);
    }

    // Gives false at the first step that fails: the window, the home screen, the tab button or the
    // tab's content. Set the answer for kClients before calling it, because the home screen loads
    // the clients by itself.
    [[nodiscard]] bool openClientsTab()
    {
        if (!open() || !shell.waitForScreen(QStringLiteral("homeScreen")))
            return false;
        QQuickItem *tab = shell.findItem(QStringLiteral("tab1"));
        if (!tab)
            return false;
        click(shell.view(), tab);
        // Waits for the tab's content, so that a caller can look up its items right after a true
        // result.
        return QTest::qWaitFor([&] { return shell.findItem(QStringLiteral("clientsTab")) != nullptr; });
    }
    [[nodiscard]] QQuickItem *item(const QString &name) const { return shell.findItem(name); }
    [[nodiscard]] QList<QQuickItem *> shown(const QString &name) const { return visibleItems(shell.screen(), name); }
    [[nodiscard]] bool isShown(const QString &name) const { return !shown(name).isEmpty(); }
    // Goes through the search field to the item that holds the text and the focus. It is null
    // while the tab is not there. Look it up again after a tab switch rather than keep the
    // pointer, since the tab's items go when it is left.
    [[nodiscard]] QQuickItem *searchInput() const
    {
        QQuickItem *field = item(QStringLiteral("clientSearch"));
        return field ? field->property("input").value<QQuickItem *>() : nullptr;
    }
    [[nodiscard]] QStringList searches() const
    {
        QStringList texts;
        for (const RecordedRequest &request : portal.portal.requestsFor(kClients))
            texts.append(request.fieldNames().contains(QStringLiteral("search")) ? request.field("search")
                                                                                  : QStringLiteral("<none>"));
        return texts;
    }
    [[nodiscard]] ClientsNotifier *store() { return context->stores()->clients(); }

    // Shared with the context, which opens addresses through it, while the tests read what was
    // opened.
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
};

} // namespace

// Each test makes its own ClientsShell, so answers, recorded requests and the store's state do not
// carry over from one to the next.
class TestClientsScreens : public QObject
{
    Q_OBJECT

private slots:
    void rowTexts();
    void listStatesAndRetry();
    void searchBoxByKeyboardAndClearIcon();
    void addClientHandsOverToTheBrowser_data();
    void addClientHandsOverToTheBrowser();
    void addClientAnswerAfterTheTabWasLeft();
    void detailScreen();
    void detailWithoutServicesAndItsError();
    void longListMakesOnlyVisibleRowsAndKeepsItsPlaceOnRefresh();
};

void TestClientsScreens::rowTexts()
{
    ClientsShell f;
    f.portal.portal.on(kClients, FakeReply::success(clientsReply({
                                     clientJson(1, "anna Berg", 1),
                                     clientJson(2, "", 0, "2024-03-05 09:00:00"),
                                     clientJson(3, "\\u00dfen", 12),
                                     clientJson(4, "\\ud83d\\ude00 Smiley", 3),
                                 })));
    QVERIFY(f.openClientsTab());
    // The loop below indexes the expected texts by row, so exactly four rows must be there first.
    QTRY_COMPARE(f.shown("clientRow").size(), 4);
    const QList<QQuickItem *> rows = f.shown("clientRow");

    struct Expected
    {
        const char *letter;
        const char *services;
        const char *date;
    };
    // One active service still reads " services"; an empty name shows "?";
    // a character outside the basic plane stays whole.
    const QList<Expected> expected{
        {"A", "1 services", "Dec 15, 2026"},
        {"?", "0 services", "Mar 5, 2024"},
        {"SS", "12 services", "Dec 15, 2026"},
        {"\U0001F600", "3 services", "Dec 15, 2026"},
    };
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(textOf(rows[i], "avatarLetter"), QString::fromUtf8(expected[i].letter));
        QCOMPARE(textOf(rows[i], "clientServices"), QString::fromUtf8(expected[i].services));
        QCOMPARE(textOf(rows[i], "clientDate"), QString::fromUtf8(expected[i].date));
    }
    // The name keeps its small first letter; the capital is the avatar's alone.
    QCOMPARE(textOf(rows[0], "clientName"), QStringLiteral("anna Berg"));
    // Screen readers get the row as one text, with its parts in this order. The email address is
    // checked here and not in the loop.
    QCOMPARE(accessibleName(rows[0]), QStringLiteral("anna Berg, c1@example.com, 1 services, Dec 15, 2026"));
}

void TestClientsScreens::listStatesAndRetry()
{
    ClientsShell f;
    f.portal.portal.on(kClients, FakeReply::failure("Database is down"));
    QVERIFY(f.openClientsTab());

    // The home screen's first load failed: the fixed text and "Retry".
    QTRY_VERIFY(f.isShown("listError"));
    // The portal's own "Database is down" does not appear in the list.
    QCOMPARE(f.item("listErrorText")->property("text").toString(), QStringLiteral("Something went wrong"));
    QCOMPARE(accessibleName(f.item("retryButton")), QStringLiteral("Retry"));

    // "Retry" is a plain load: eight placeholders of 76 px until the answer.
    f.portal.portal.on(kClients, FakeReply::success(clientsReply({})).after(50ms));
    // The answer takes 50 ms, which leaves time to see the placeholders: the three checks after
    // the click do not wait.
    click(f.shell.view(), f.item("retryButton"));
    QVERIFY(f.isShown("listPlaceholders"));
    QCOMPARE(f.item("listPlaceholders")->property("itemCount").toInt(), 8);
    QCOMPARE(f.item("listPlaceholders")->property("itemHeight").toReal(), 76.0);
    QTRY_VERIFY(f.isShown("listEmpty"));
    QCOMPARE(f.item("listEmpty")->property("text").toString(), QStringLiteral("No clients found"));
    // With nothing in the search box the request leaves the search field out instead of sending it
    // empty.
    QCOMPARE(f.searches().last(), QStringLiteral("<none>"));

    // F5 repeats the store's last search without the loading state.
    f.portal.portal.on(kClients, FakeReply::success(clientsReply({clientJson(7, "Ola")})));
    // Guards the next line, which would otherwise use a null pointer.
    QVERIFY(f.searchInput());
    f.searchInput()->forceActiveFocus();
    QTest::keyClick(f.shell.view(), Qt::Key_O);
    // Waits until the typed search has been answered, so that its state change is not counted
    // among those of the refresh.
    QTRY_COMPARE(f.shown("clientRow").size(), 1);
    QList<LoadingStatus> seen;
    // The lambda holds references to seen and f, so it must be disconnected before they go out of
    // scope.
    const auto watch = connect(f.store(), &Notifier::stateChanged, this, [&] { seen.append(f.store()->state().status); });
    QTest::keyClick(f.shell.view(), Qt::Key_F5);
    // A refresh makes one state change. A loading state would come first and show up as the front
    // entry below.
    QTRY_COMPARE(seen.size(), 1);
    disconnect(watch);
    QCOMPARE(seen.front(), LoadingStatus::Loaded);
    QCOMPARE(f.searches().last(), QStringLiteral("o"));
}

void TestClientsScreens::searchBoxByKeyboardAndClearIcon()
{
    ClientsShell f;
    f.portal.portal.on(kClients, FakeReply::success(clientsReply({clientJson(1, "Anna"), clientJson(2, "Bob")})));
    QVERIFY(f.openClientsTab());
    QTRY_COMPARE(f.shown("clientRow").size(), 2);
    QCOMPARE(accessibleName(f.searchInput()), QStringLiteral("Search clients..."));
    // With nothing typed there is no clear icon.
    QVERIFY(!f.isShown("clearButton"));

    // Ctrl+F reaches the box; each keystroke searches the whole text at once,
    // blanks included.
    QTest::keyClick(f.shell.view(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.searchInput()->hasActiveFocus());
    // Opening the tab has already made requests, so the typed ones are counted from here.
    const int before = f.searches().size();
    // Gives the texts "a", "an" and "an " in turn. The last differs by its blank alone, so a
    // trimmed text would show up as a second "an".
    for (const char key : {'a', 'n', ' '})
        QTest::keyClick(f.shell.view(), key);
    QTRY_COMPARE(f.searches().size(), before + 3);
    // Sent at once, over parallel connections: they arrive in any order.
    QStringList typed = f.searches().mid(before);
    typed.sort();
    QCOMPARE(typed, (QStringList{"a", "an", "an "}));
    QVERIFY(f.isShown("clearButton"));
    QCOMPARE(accessibleName(f.item("clearButton")), QStringLiteral("Clear"));

    // Backspace edits the text (and searches); it never leaves the tab.
    QTest::keyClick(f.shell.view(), Qt::Key_Backspace);
    QCOMPARE(f.searchInput()->property("text").toString(), QStringLiteral("an"));
    // The shorter text goes out as a search of its own, though the same text was searched while
    // typing.
    QTRY_COMPARE(f.searches().last(), QStringLiteral("an"));
    QVERIFY(f.item("clientsTab"));

    // The clear icon empties the box, hides itself and lists everyone again.
    f.portal.portal.on(kClients, FakeReply::success(clientsReply({clientJson(1, "Anna"), clientJson(2, "Bob"),
                                                                  clientJson(3, "Cleo")})));
    // The new answer has three clients where the old one had two, so the row count below tells
    // that the reload has arrived.
    click(f.shell.view(), f.item("clearButton"));
    QCOMPARE(f.searchInput()->property("text").toString(), QString());
    QVERIFY(!f.isShown("clearButton"));
    QTRY_COMPARE(f.shown("clientRow").size(), 3);
    // An emptied box asks for the whole list without a search field, like the first load.
    QCOMPARE(f.searches().last(), QStringLiteral("<none>"));

    // Leaving the tab discards the box's text, not the store's list.
    f.searchInput()->forceActiveFocus();
    QTest::keyClick(f.shell.view(), Qt::Key_C);
    // Leaving before the store has taken the search over would make the last check of this test
    // depend on timing.
    QTRY_COMPARE(f.store()->state().searchQuery, QStringLiteral("c"));
    click(f.shell.view(), f.item("tab0"));
    click(f.shell.view(), f.item("tab1"));
    // The tab is built anew, so its field may take a moment to exist.
    QTRY_VERIFY(f.searchInput());
    QCOMPARE(f.searchInput()->property("text").toString(), QString());
    // The two now differ on purpose: the box is empty while the store still holds the list for
    // "c", which a refresh would repeat.
    QCOMPARE(f.store()->state().searchQuery, QStringLiteral("c"));
}

// When fails is true, reply holds the portal's message and not JSON. An empty opened means that no
// address may reach the browser, and an empty message that none may be shown.
void TestClientsScreens::addClientHandsOverToTheBrowser_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("message");

    QTest::newRow("portal link") << QByteArray(R"({"url": "https://portal.test/clients/new?k=1"})") << false
                                 << "https://portal.test/clients/new?k=1" << "";
    QTest::newRow("empty link") << QByteArray(R"({"url": ""})") << false << "" << "";
    // Only web addresses reach the browser; others are ignored like an
    // address the system cannot open.
    QTest::newRow("file address") << QByteArray(R"({"url": "file:///etc/passwd"})") << false << "" << "";
    // The delimiter js is needed because the text itself holds a closing parenthesis followed by a
    // quote, which would end a plain raw string.
    QTest::newRow("script address") << QByteArray(R"js({"url": "javascript:alert(1)"})js") << false << "" << "";
    QTest::newRow("portal message") << QByteArray("Not allowed") << true << "" << "Not allowed";
}

void TestClientsScreens::addClientHandsOverToTheBrowser()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, fails);
    QFETCH(QString, opened);
    QFETCH(QString, message);

    ClientsShell f;
    f.portal.portal.on(kClients, FakeReply::success(clientsReply({clientJson(1, "Anna")})));
    f.portal.portal.on(kAutoLogin, fails ? FakeReply::failure(QString::fromUtf8(reply)) : FakeReply::success(reply));
    QVERIFY(f.openClientsTab());
    QTRY_COMPARE(f.shown("clientRow").size(), 1);
    QQuickItem *add = f.item("addClientButton");
    QCOMPARE(accessibleName(add), QStringLiteral("Add client"));
    // Counted before the click, to compare with at the end.
    const int clientLoads = f.portal.portal.requestsFor(kClients).size();
    click(f.shell.view(), add);

    QTRY_COMPARE(f.portal.portal.requestsFor(kAutoLogin).size(), 1);
    // The section tells the portal which page the link should lead to.
    QCOMPARE(f.portal.portal.requestsFor(kAutoLogin).front().field("section"), QStringLiteral("add-client"));
    const QList<QUrl> expected = opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)};
    // A message or an opened address can be waited for. For the rows where nothing should happen
    // there is no sign to wait for, so those give the answer 50 ms to arrive and then look.
    if (!message.isEmpty()) {
        QTRY_COMPARE(f.context->messages()->text(), message);
        QCOMPARE(f.context->messages()->kind(), MessageCenter::Kind::Error);
    } else if (!expected.isEmpty()) {
        QTRY_COMPARE(f.opener->opened, expected);
        QCOMPARE(f.context->messages()->text(), QString());
    } else {
        QTest::qWait(50);
        QCOMPARE(f.context->messages()->text(), QString());
    }
    // Checked for each row, so a failure with a message must not open an address either.
    QCOMPARE(f.opener->opened, expected);
    // The list is not reloaded after the hand-over.
    QCOMPARE(f.portal.portal.requestsFor(kClients).size(), clientLoads);
}

void TestClientsScreens::addClientAnswerAfterTheTabWasLeft()
{
    ClientsShell f;
    f.portal.portal.on(kClients, FakeReply::success(clientsReply({})));
    // The answer comes 200 ms after the request, late enough to leave the tab in between.
    f.portal.portal.on(kAutoLogin, FakeReply::failure("Not allowed").after(200ms));
    QVERIFY(f.openClientsTab());
    click(f.shell.view(), f.item("addClientButton"));
    // Makes sure the request is on its way before the tab is left. Without it there might be no
    // late answer to ignore.
    QTRY_COMPARE(f.portal.portal.requestsFor(kAutoLogin).size(), 1);
    click(f.shell.view(), f.item("tab2"));
    QTRY_VERIFY(!f.item("clientsTab"));
    // Waits well past the 200 ms of the answer. The failure then has no tab to report to, and its
    // message must not show on another one.
    QTest::qWait(400);
    QCOMPARE(f.context->messages()->text(), QString());
}

void TestClientsScreens::detailScreen()
{
    ClientsShell f;
    f.portal.portal.on(kClients, FakeReply::success(clientsReply({clientJson(42, "Anna Berg", 1), clientJson(43, "Bob")})));
    // The detail answers with a newer name; the title stays the list's.
    f.portal.portal.on(kDetail, FakeReply::success(R"({"client": )" + clientJson(42, "Anna Berg-Lund", 1) + R"(,
        "services": [
          {"service_type": "web_hosting", "billing_cycle": "Monthly", "next_billing_date": "2027-01-15",
           "wholesale_cost": 7.5, "status": "active"},
          {"service_type": "vpn", "billing_cycle": "Yearly", "next_billing_date": "2027-03-01",
           "wholesale_cost": 0, "status": "installing"},
          {"service_type": "crm", "wholesale_cost": "12", "status": "Pending-Review"}
        ]})"));
    QVERIFY(f.openClientsTab());
    QTRY_COMPARE(f.shown("clientRow").size(), 2);

    // Down from the search box reaches the first row; Enter opens it.
    QTest::keyClick(f.shell.view(), Qt::Key_F, Qt::ControlModifier);
    // Moves the focus from the search box into the list, with the first row as the one that Enter
    // opens.
    QTest::keyClick(f.shell.view(), Qt::Key_Down);
    QTRY_VERIFY(f.shown("listRows").front()->hasActiveFocus());
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("clientDetailScreen")));
    QCOMPARE(f.shell.find("appBarTitle")->property("text").toString(), QStringLiteral("Anna Berg"));
    QVERIFY(f.isShown("notificationBell"));
    QTRY_COMPARE(f.shown("serviceCard").size(), 3);
    // Opening must ask for the client in the row, id 42, in each request made. The cards shown
    // above prove that an answer has arrived, so the loop has requests to look at.
    for (const RecordedRequest &request : f.portal.portal.requestsFor(kDetail))
        QCOMPARE(request.field("client_id"), QStringLiteral("42"));

    // The detail's own name replaces the list's in the card, while the title above still reads
    // "Anna Berg".
    QCOMPARE(f.shown("detailName").front()->property("text").toString(), QStringLiteral("Anna Berg-Lund"));
    QCOMPARE(f.shown("detailEmail").front()->property("text").toString(), QStringLiteral("c42@example.com"));
    // The chip shows the client's active_services_count, 1, and the heading below counts the
    // services in the answer, 3. The two numbers come from different fields and need not agree.
    QCOMPARE(textOf(f.shown("servicesChip").front(), "infoChipText"), QStringLiteral("1 active services"));
    QCOMPARE(textOf(f.shown("createdChip").front(), "infoChipText"), QStringLiteral("Created on Dec 15, 2026"));
    QCOMPARE(f.shown("servicesHeading").front()->property("text").toString(), QStringLiteral("Services (3)"));
    QCOMPARE(accessibleName(f.shown("servicesHeading").front()), QStringLiteral("Services (3)"));
    QVERIFY(!f.isShown("noServices"));

    struct Expected
    {
        const char *name;
        const char *status;
        QStringList values;
    };
    // An unknown status reads as active; costs have exactly two decimals.
    const QList<Expected> expected{
        {"Web Hosting", "Active", {"Monthly", "Jan 15, 2027", "$7.50"}},
        {"VPN", "Installing", {"Yearly", "Mar 1, 2027", "$0.00"}},
        {"CRM", "Active", {"Monthly", "", "$12.00"}},
    };
    const QList<QQuickItem *> cards = f.shown("serviceCard");
    for (int i = 0; i < cards.size(); ++i) {
        QCOMPARE(textOf(cards[i], "serviceName"), QString::fromUtf8(expected[i].name));
        QCOMPARE(ShellWindow::findItemBelow(cards[i], QStringLiteral("serviceStatus"))->property("label").toString(),
                 QString::fromUtf8(expected[i].status));
        QStringList values;
        // Collects the card's visible values in order: billing cycle, next date, cost. The first
        // card gives Monthly, Jan 15, 2027 and $7.50.
        for (QQuickItem *value : visibleItems(cards[i], QStringLiteral("detailValue")))
            values.append(value->property("text").toString());
        // The third service has neither cycle nor date in the answer, so just its last value, the
        // cost, is compared: the text "12" must become $12.00. What stands in for the missing two
        // is not checked.
        if (i < 2)
            QCOMPARE(values, expected[i].values);
        else
            QCOMPARE(values.last(), expected[i].values.last());
    }
    // The status badge pulses for a service that is still being installed.
    QCOMPARE(ShellWindow::findItemBelow(cards[1], QStringLiteral("serviceStatus"))->property("pulse").toBool(), true);

    // Back, then another client: its own load shows, never the one before.
    QTest::keyClick(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    // The 100 ms delay keeps the loading state up long enough for the two checks that follow the
    // screen's opening, which do not wait.
    f.portal.portal.on(kDetail, FakeReply::success(R"({"client": )" + clientJson(43, "Bob", 0)
                                                   + R"(, "services": []})").after(100ms));
    QTRY_COMPARE(f.shown("clientRow").size(), 2);
    // The second row is Bob, id 43, in the order the portal sent.
    click(f.shell.view(), f.shown("clientRow")[1]);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("clientDetailScreen")));
    QCOMPARE(f.shell.find("appBarTitle")->property("text").toString(), QStringLiteral("Bob"));
    QVERIFY(f.isShown("listPlaceholders"));
    // Anna's details were loaded a moment ago. Showing them under Bob's title until his arrive is
    // what this rules out.
    QVERIFY(!f.isShown("detailName"));
    QTRY_VERIFY(f.isShown("detailName"));
    QCOMPARE(f.shown("detailName").front()->property("text").toString(), QStringLiteral("Bob"));
}

void TestClientsScreens::detailWithoutServicesAndItsError()
{
    ClientsShell f;
    // A client without a name, to see what the detail's header makes of it.
    f.portal.portal.on(kClients, FakeReply::success(clientsReply({clientJson(5, "")})));
    f.portal.portal.on(kDetail, FakeReply::failure("No such client"));
    QVERIFY(f.openClientsTab());
    QTRY_COMPARE(f.shown("clientRow").size(), 1);
    click(f.shell.view(), f.shown("clientRow").front());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("clientDetailScreen")));

    // Loading: one 120 px card over four of 90 px.
    QVERIFY(f.isShown("listPlaceholders"));
    QCOMPARE(f.shown("listPlaceholders").front()->property("itemCount").toInt(), 4);
    QCOMPARE(f.shown("listPlaceholders").front()->property("itemHeight").toReal(), 90.0);
    QCOMPARE(f.shown("leadPlaceholder").front()->property("blockHeight").toReal(), 120.0);
    QTRY_VERIFY(f.isShown("listError"));
    QCOMPARE(f.shown("listErrorText").front()->property("text").toString(), QStringLiteral("Something went wrong"));

    // "Retry" loads the same client again; no services says so under the heading.
    f.portal.portal.on(kDetail, FakeReply::success(R"({"client": )" + clientJson(5, "", 0) + R"(, "services": []})"));
    // The failed load has made its requests by now, so the difference belongs to "Retry".
    const int before = f.portal.portal.requestsFor(kDetail).size();
    click(f.shell.view(), f.shown("retryButton").front());
    QTRY_VERIFY(f.isShown("noServices"));
    // One click on "Retry" makes two detail requests. A change to how the detail is loaded has to
    // change this number too.
    QCOMPARE(f.portal.portal.requestsFor(kDetail).size(), before + 2);
    QCOMPARE(f.portal.portal.requestsFor(kDetail).last().field("client_id"), QStringLiteral("5"));
    QCOMPARE(f.shown("noServices").front()->property("text").toString(), QStringLiteral("No services"));
    QCOMPARE(f.shown("servicesHeading").front()->property("text").toString(), QStringLiteral("Services (0)"));
    // The header falls back to the same letter as a row of the list when the name is empty.
    QCOMPARE(textOf(f.shown("clientHeaderCard").front(), "avatarLetter"), QStringLiteral("?"));
    QCOMPARE(textOf(f.shown("servicesChip").front(), "infoChipText"), QStringLiteral("0 active services"));
}

void TestClientsScreens::longListMakesOnlyVisibleRowsAndKeepsItsPlaceOnRefresh()
{
    ClientsShell f;
    f.portal.portal.on(kClients, FakeReply::success(manyClients(10'000)));
    QVERIFY(f.openClientsTab());
    QTRY_VERIFY(f.isShown("clientRow"));
    auto *list = qobject_cast<QQuickItem *>(f.item("listRows"));
    QVERIFY(list);
    // The list knows its full length, 10'000, while the next check allows fewer than 30 row items
    // to exist for it.
    QCOMPARE(list->property("count").toInt(), 10'000);
    QVERIFY2(f.shown("clientRow").size() < 30, "only the rows in view exist");

    // Down to the end, then a refresh with the same clients keeps the place.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    // Looks for the last client among the rows in view. It is used twice: to see that the end was
    // reached, and that the refresh did not move away from it.
    const auto lastRowShown = [&] {
        for (QQuickItem *row : f.shown("clientRow")) {
            if (textOf(row, "clientName") == QStringLiteral("Client 10000"))
                return true;
        }
        return false;
    };
    // Rows at the end are made after the jump, so the position is read once the last one is there.
    QTRY_VERIFY(lastRowShown());
    const qreal end = list->property("contentY").toReal();
    QTest::keyClick(f.shell.view(), Qt::Key_F5);
    // One request for the first load and one for F5: opening the tab adds none of its own.
    QTRY_COMPARE(f.portal.portal.requestsFor(kClients).size(), 2);
    // The same clients change nothing on the screen that could be waited for, so this leaves 100
    // ms for the answer to be applied.
    QTest::qWait(100);
    // Compared exactly: resetting the list and scrolling back to about the same place would not
    // do.
    QCOMPARE(list->property("contentY").toReal(), end);
    QVERIFY(f.shown("clientRow").size() < 30);
    QVERIFY(lastRowShown());
}

// These tests need a real window, focus and key events, so they run with a GUI application.
QTEST_MAIN(TestClientsScreens)
#include "test_clients_screens.moc"
