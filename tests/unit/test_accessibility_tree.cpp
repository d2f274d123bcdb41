// Each screen as a screen reader meets it: the accessibility tree is walked
// from the window through QAccessibleInterface (child() down, parent() back,
// the name, the role, the state) and held against what the screen draws. On
// every screen, and with its sheets, menus and dialogs open:
// - each drawn text's words are said by the nearest item a reader reaches;
// - an item that stands for one thing (a row, a button, a chip, a badge)
//   says every text drawn inside it, not only some;
// - parent() leads back to the item child() came from;
// - the screen's table holds: what it must say, its headings with their
//   words, and its checked or selected items (not only drawn as such).

#include "accessible_tree.h"
#include "clients_notifier.h"
#include "dashboard_tab_controller.h"
#include "filled_portal.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// One line of a screen's table: the words to look for, and what the item that says them has to be.
// The helpers below build these, so a table reads as a list of claims.
struct Expect
{
    // describe() uses the value as an index into its words, so both lists keep the same order:
    // Says is 0, Selected is 4.
    enum Kind { Says, Heading, Checked, NotChecked, Selected };
    Kind kind;
    QString text;
};
using Table = QList<Expect>;

Expect says(const QString &text)
{
    return { Expect::Says, text };
}
Expect heading(const QString &text)
{
    return { Expect::Heading, text };
}
Expect checked(const QString &text)
{
    return { Expect::Checked, text };
}
Expect notChecked(const QString &text)
{
    return { Expect::NotChecked, text };
}
Expect selected(const QString &text)
{
    return { Expect::Selected, text };
}

// A heading has to match in full, the other kinds by a part of the name. So heading("Clients") is
// not met by an item named "Active Clients", while says("Clients") is. Words and state are asked
// of the same node: a checked item elsewhere does not help.
bool meets(const AccessibleNode &node, const Expect &expect)
{
    switch (expect.kind) {
    case Expect::Says:
        return node.name.contains(expect.text);
    case Expect::Heading:
        return node.role == QAccessible::Heading && node.name == expect.text;
    case Expect::Checked:
        return node.name.contains(expect.text) && node.state.checked;
    case Expect::NotChecked:
        // A plain text is not checked either, so checkable is asked for too; without it a mere
        // label with these words would pass for an unchecked choice.
        return node.name.contains(expect.text) && node.state.checkable && !node.state.checked;
    case Expect::Selected:
        return node.name.contains(expect.text) && node.state.selected;
    }
    return false;
}

// Words one unmet line for the failure message: says("Retry") gives: no item says "Retry".
QString describe(const Expect &expect)
{
    static const char *const kinds[] = { "says", "heading", "checked", "not checked", "selected" };
    // Both values go in with one arg() call, so a percent sign inside the expected text is not
    // taken for a place marker.
    return QStringLiteral("no item %1 \"%2\"").arg(QLatin1String(kinds[expect.kind]), expect.text);
}

// Everything a reader misses on the window as it stands.
QStringList faults(QQuickWindow *window, const Table &table)
{
    // Findings of all four checks are gathered before anything fails, so one run shows the whole
    // list, each with a prefix that tells which check it came from.
    QStringList found;
    for (const QString &text : unreadTexts(window))
        found.append(QStringLiteral("unread: ") + text);
    for (const QString &row : rowsLeavingOutTexts(window))
        found.append(QStringLiteral("row: ") + row);
    for (const QString &node : nodesWithAnotherParent(window))
        found.append(QStringLiteral("parent() differs: ") + node);
    // The tree is read once and every line of the table is searched in all of it. The order of the
    // lines does not matter, and one node may meet several of them.
    const QList<AccessibleNode> tree = accessibleTree(window);
    for (const Expect &expect : table) {
        if (std::none_of(tree.begin(), tree.end(), [&](const AccessibleNode &node) { return meets(node, expect); }))
            found.append(describe(expect));
    }
    return found;
}

// A macro and not a function, so that QVERIFY2 returns from the test itself and reports the
// caller's line. Callers put the table in parentheses, or the commas between its braces would
// split it into more macro arguments. It looks at the window once, without retrying: whatever
// arrives later has to be waited for before it.
#define VERIFY_READ(window, table)                                                                                     \
    do {                                                                                                               \
        const QStringList found = faults(window, table);                                                               \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));                                                      \
    } while (false)

// The field wraps the item that takes the keys and hands it out as "input"; the focus goes there
// first because key events sent to a window reach its focused item. A field without that property
// would give a null pointer here. The text has to be Latin-1, since toLatin1() turns other
// characters into 0.
void typeInto(QQuickWindow *window, QQuickItem *field, const QString &text)
{
    field->property("input").value<QQuickItem *>()->forceActiveFocus();
    for (const QChar ch : text)
        QTest::keyClick(window, ch.toLatin1());
}

// Gives up after qWaitFor's default of five seconds. A null popup gives false at once, so callers
// can pass the result of a lookup straight in.
bool isOpen(QObject *popup)
{
    return popup && QTest::qWaitFor([&] { return popup->property("opened").toBool(); });
}

} // namespace

// Each slot builds its own shell and portal, so no reply, sign-in or open popup carries over to
// the next. The first three start signed out on a ShellFixture; the rest use a FilledShell and go
// through openSignedIn().
class TestAccessibilityTree : public QObject
{
    Q_OBJECT

private slots:
    void loginScreen();
    void registerScreen();
    void forgotPasswordScreen();
    void changePasswordScreen();
    void dashboardWithStoreCards();
    void dashboardError();
    void currencySheetAndNameDialog();
    void clientsAndDetail();
    void supportAndConversation();
    void wallet();
    void notificationSheet();
    void quickSwitcher();
    void setupWizardSteps();
    void updateDialog();
};

// Three readings of one screen: as it opens, with the messages of an empty form, and with the
// portal's refusal.
void TestAccessibilityTree::loginScreen()
{
    ShellFixture f;
    // Set before anything is sent; the same words are looked for in the error line at the end.
    f.portal.portal.on(
        QStringLiteral("halvane_mobile_login"), FakeReply::failure(QStringLiteral("Invalid credentials")));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("loginScreen")));
    QQuickWindow *window = f.shell.view();
    VERIFY_READ(window,
        (Table { says("Halvane"), says("Sign in to your account"), says("Sign in with Google"), says("or"),
            says("Email address"), says("Password"), says("Forgot password?"), says("Sign In"),
            says("Create Account") }));

    // Sign In with nothing typed: each field's message is read.
    click(f.shell.view(), f.shell.findItem(QStringLiteral("signInButton")));
    // The second field's message is read right after this wait, so both have to be set by the same
    // submit.
    QTRY_COMPARE(f.shell.find(QStringLiteral("emailField"))->property("errorText").toString(),
        QStringLiteral("Please enter your email"));
    VERIFY_READ(window, (Table { says("Please enter your email"), says("Please enter your password") }));

    // The portal's refusal in the form's error line.
    typeInto(window, f.shell.findItem(QStringLiteral("emailField")), QStringLiteral("ann@example.com"));
    // The focus stays in this field after the last letter, so the Return below is pressed in it
    // and submits the form.
    typeInto(window, f.shell.findItem(QStringLiteral("passwordField")), QStringLiteral("secret1"));
    QTest::keyClick(window, Qt::Key_Return);
    // visibleItems() leaves out hidden items, so an error line that exists but is not shown does
    // not end the wait.
    QTRY_VERIFY(!visibleItems(f.shell.screen(), QStringLiteral("errorLine")).isEmpty());
    VERIFY_READ(window, (Table { says("Invalid credentials") }));
}

// Reached through the login screen's button, as a user would, so the login screen lies below it on
// the stack.
void TestAccessibilityTree::registerScreen()
{
    ShellFixture f;
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("loginScreen")));
    click(f.shell.view(), f.shell.findItem(QStringLiteral("createAccountButton")));
    QVERIFY(f.shell.waitForScreen(QStringLiteral("registerScreen")));
    QQuickWindow *window = f.shell.view();
    VERIFY_READ(window,
        (Table { says("Create Account"), says("Sign up with Google"), says("Full name"), says("Email address"),
            says("Username"), says("Password"), says("Confirm password"), says("Already have an account? Sign In") }));

    // Enter in the last field submits the empty form.
    f.shell.find<QQuickItem>(QStringLiteral("confirmationField"))
        ->property("input")
        .value<QQuickItem *>()
        ->forceActiveFocus();
    // Nothing is waited for between the key and the reading: the messages have to be in place when
    // keyClick returns.
    QTest::keyClick(window, Qt::Key_Return);
    VERIFY_READ(window,
        (Table { says("Please enter your full name"), says("Please enter your email"), says("Please enter a username"),
            says("Please enter a password") }));
}

// Goes from the login screen to the reset form, sends an address and reads the confirmation that
// takes its place.
void TestAccessibilityTree::forgotPasswordScreen()
{
    ShellFixture f;
    // The answer to the request that Return sends below. The confirmation read at the end has its
    // own words, not this "Sent".
    f.portal.portal.on(QStringLiteral("halvane_mobile_forgot_password"), FakeReply::success(R"({"message": "Sent"})"));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("loginScreen")));
    click(f.shell.view(), f.shell.findItem(QStringLiteral("forgotPasswordButton")));
    QVERIFY(f.shell.waitForScreen(QStringLiteral("forgotPasswordScreen")));
    QQuickWindow *window = f.shell.view();
    VERIFY_READ(window,
        (Table { heading("Reset Password"), says("Back"),
            says("Enter your email address and we'll send you a link to reset your password."), says("Email address"),
            says("Send Reset Link") }));

    // The login screen below holds a field of the same name.
    typeInto(window, f.shell.find<QQuickItem>(QStringLiteral("emailField")), QStringLiteral("ann@example.com"));
    QTest::keyClick(window, Qt::Key_Return);
    // The confirmation depends on the portal's reply, so it is waited for before the single
    // reading.
    QTRY_VERIFY(f.shell.find<QQuickItem>(QStringLiteral("sentBox"))->isVisible());
    VERIFY_READ(window,
        (Table { says("If an account exists with that email, a reset link has been sent. Check your inbox.") }));
}

// Reads the account menu on the way, then the form it leads to, first untouched and then submitted
// empty.
void TestAccessibilityTree::changePasswordScreen()
{
    FilledShell f;
    QVERIFY(f.openSignedIn());
    click(f.view(), f.item(QStringLiteral("menuButton")));
    // A popup is a QObject but not an item, so it is looked up with find(), which searches QObject
    // children, and not with findItem(), which walks the item tree.
    QObject *menu = f.shell.find(QStringLiteral("accountMenu"));
    QVERIFY(isOpen(menu));
    VERIFY_READ(f.view(), (Table { says("Change Password"), says("Logout") }));
    // Looked up once the menu is open, because the click needs the entry's place in the window.
    QQuickItem *entry = f.waitForShown(QStringLiteral("changePasswordItem"));
    QVERIFY(entry);
    click(f.view(), entry);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("changePasswordScreen")));
    VERIFY_READ(f.view(),
        (Table { heading("Change Password"), says("Back"), says("Notifications"), says("Current password"),
            says("New password"), says("Confirm new password") }));

    // All three fields are empty, so one click has to bring up a message for each.
    click(f.view(), f.item(QStringLiteral("changePasswordButton")));
    VERIFY_READ(f.view(),
        (Table { says("Please enter your current password"), says("Please enter a new password"),
            says("Please confirm your new password") }));
}

// The fullest page: the frame, the figures and every store card are put in one table, after the
// parts that come in later have been waited for and two of them changed.
void TestAccessibilityTree::dashboardWithStoreCards()
{
    FilledShell f;
    QVERIFY(f.openSignedIn());
    // These three waits cover different cards. The table names words from each, and a reading
    // taken before they are all shown would fail on timing alone.
    QVERIFY(f.waitForShown(QStringLiteral("setupProgressCard")));
    QVERIFY(f.waitForShown(QStringLiteral("productSwitch_vpn")));
    QVERIFY(f.waitForShown(QStringLiteral("stripeBadge")));
    // Brings up the DNS box. The table's "Host: shop" is the first part of this domain.
    QVERIFY(f.saveCustomDomain(QStringLiteral("shop.nora.com")));
    // A preset picked is checked for readers, not only ringed and ticked.
    f.portal.portal.on(QStringLiteral("halvane_mobile_update_colors"), FakeReply::success());
    QQuickItem *ocean = f.waitForShown(QStringLiteral("preset_Ocean"));
    QVERIFY(ocean);
    ocean->forceActiveFocus();
    // The key goes to the focused item, so unlike a click it does not depend on where the preset
    // lies in the window.
    QTest::keyClick(f.view(), Qt::Key_Space);
    // The drawn selection is waited for first; that it also reaches readers is what
    // checked("Ocean") in the table then proves.
    QTRY_VERIFY(ocean->property("selected").toBool());

    // The same words may stand under two kinds: "Dashboard" has to be found both as a heading and
    // as a checked tab. Of the tabs and of the presets listed, one is checked and the others have
    // to be checkable but unchecked. The date is computed, since it changes with the day the test
    // runs.
    VERIFY_READ(f.view(),
        (Table {
            // The frame and its tabs.
            heading("Dashboard"),
            says("Notifications"),
            says("Account menu"),
            checked("Dashboard"),
            notChecked("Clients"),
            notChecked("Support"),
            notChecked("Wallet"),
            // The page's head, figures and activity.
            heading("Complete Your Setup"),
            says("0 of 4 steps"),
            says("Continue Setup"),
            heading("Hey, Nora"),
            says(DashboardTabController::todayText()),
            says("Refresh"),
            says("Wallet Balance"),
            says("$12.50"),
            says("7"),
            says("Active Clients"),
            says("11"),
            says("Active Services"),
            says("3"),
            says("This Month's Sales"),
            says("$1234"),
            says("Revenue This Month"),
            heading("Recent Activity"),
            says("Ann signed up"),
            says("Dec 1"),
            // The store card.
            heading("Quick Store Settings"),
            says("Store Name"),
            says("Nora Shop"),
            says("Profit Margin"),
            says("35%"),
            says("Currency"),
            says("USD"),
            says("Store Status"),
            says("Requires Stripe connected & balance \u2265 $20"),
            says("Support Chat"),
            heading("Products"),
            checked("VPN"),
            says("Store URL"),
            says("nora.halvane.store"),
            says("Copy store URL"),
            says("Preview Store"),
            says("Full Store Settings"),
            says("Colors, Logo, Domain, Emails & more"),
            // The domain card and its DNS box.
            heading("Domain & URL"),
            says("Subdomain"),
            says("Custom Domain"),
            says("Save custom domain"),
            says("DNS Setup Required"),
            says("Add this CNAME record:"),
            says("Type: CNAME"),
            says("Host: shop"),
            says("Target:"),
            says("stores.halvane.store"),
            // The payment and design cards.
            heading("Payment Connections"),
            says("Stripe Connect"),
            says("Not Connected"),
            says("Connect Stripe"),
            says("Manual Payments"),
            says("Not Set Up"),
            says("Set up in dashboard"),
            heading("Storefront Colors"),
            checked("Ocean"),
            notChecked("Default"),
            notChecked("Indigo"),
        }));
}

// With the dashboard's load refused, the page has to say the portal's own words and offer a retry.
void TestAccessibilityTree::dashboardError()
{
    FilledShell f;
    // Set before signing in, so that the page's first load already meets the failure.
    f.portal.portal.on(filled_portal::kDashboard, FakeReply::failure(QStringLiteral("Database is down")));
    QVERIFY(f.openSignedIn());
    QVERIFY(f.waitForShown(QStringLiteral("retryButton")));
    VERIFY_READ(f.view(), (Table { says("Database is down"), says("Retry") }));
}

// Two popups of the same card, opened one after the other; the first has to be gone before the
// second is asked for.
void TestAccessibilityTree::currencySheetAndNameDialog()
{
    FilledShell f;
    QVERIFY(f.openSignedIn());
    QQuickItem *currency = f.waitForShown(QStringLiteral("currencyButton"));
    QVERIFY(currency);
    // A click goes to the item's centre in window coordinates, so a button further down the list
    // has to be brought into view first.
    f.scrollTo(QStringLiteral("dashboardList"), currency);
    click(f.view(), currency);
    // Searched from the card, as QObject children, because the sheet belongs to it.
    QObject *sheet = f.item(QStringLiteral("storeSettingsCard"))->findChild<QObject *>(QStringLiteral("currencySheet"));
    QVERIFY(isOpen(sheet));
    QVERIFY(f.waitForShown(QStringLiteral("currency_EUR")));
    // The currency in use is checked and the others are not, which also shows that each row is
    // checkable.
    VERIFY_READ(f.view(),
        (Table { heading("Select Currency"), checked("USD $"), notChecked("EUR \u20AC"), notChecked("GBP \u00A3") }));
    // Waits until the sheet no longer exists, not just until it is hidden. The lookup is repeated
    // on each try; the pointer taken above may be dangling once the sheet is destroyed.
    QTest::keyClick(f.view(), Qt::Key_Escape);
    QTRY_VERIFY(
        f.item(QStringLiteral("storeSettingsCard"))->findChild<QObject *>(QStringLiteral("currencySheet")) == nullptr);

    // Scrolled to and clicked like the currency button, since it stands in the same list.
    QQuickItem *name = f.waitForShown(QStringLiteral("storeNameButton"));
    QVERIFY(name);
    f.scrollTo(QStringLiteral("dashboardList"), name);
    click(f.view(), name);
    QObject *dialog
        = f.item(QStringLiteral("storeSettingsCard"))->findChild<QObject *>(QStringLiteral("storeNameDialog"));
    QVERIFY(isOpen(dialog));
    VERIFY_READ(f.view(), (Table { heading("Edit Store Name"), says("Store name"), says("Cancel"), says("Save") }));
}

// Reads the list, its sort menu and the detail screen of its first client.
void TestAccessibilityTree::clientsAndDetail()
{
    FilledShell f;
    QVERIFY(f.openSignedIn());
    // Tabs count from 0 in the order Dashboard, Clients, Support, Wallet, so 1 is Clients here,
    // and the tests below use 2 and 3.
    QVERIFY(f.showTab(1));
    QVERIFY(f.waitForShown(QStringLiteral("clientRow")));
    // "Clients" is asked for as the page's heading and as the checked tab. The sort button has to
    // say its present choice along with its label: "Sort by, Default".
    VERIFY_READ(f.view(),
        (Table { heading("Clients"), checked("Clients"), says("Search clients..."), says("Sort by, Default"),
            says("Descending order"), says("Export CSV…"), says("Add client"), says("Anna Berg"),
            says("anna@example.com"), says("1 services"), says("Dec 15, 2026") }));

    // The order's choices: the one in use is checked.
    click(f.view(), f.item(QStringLiteral("sortKey")));
    // This one row stands for the menu: its showing means the choices can be read, its going that
    // the menu is closed.
    QVERIFY(f.waitForShown(QStringLiteral("sortChoice3")));
    VERIFY_READ(f.view(),
        (Table { checked("Default"), notChecked("Name"), notChecked("Active services"), notChecked("Date created") }));
    QTest::keyClick(f.view(), Qt::Key_Escape);
    // Either outcome ends the wait: the row may have left the item tree or be in it unseen. The
    // null test comes first because isVisible() is called on the result.
    QTRY_VERIFY(f.shell.findItem(QStringLiteral("sortChoice3")) == nullptr
        || !f.shell.findItem(QStringLiteral("sortChoice3"))->isVisible());

    // The screen can be up before its services are, so a service card is waited for as well.
    QVERIFY(f.openFirst(QStringLiteral("clientRow"), QStringLiteral("clientDetailScreen")));
    QVERIFY(f.waitForShown(QStringLiteral("serviceCard")));
    // The count is part of the heading, and headings match in full: one service has to read
    // "Services (1)".
    VERIFY_READ(f.view(),
        (Table { heading("Anna Berg"), says("Back"), says("Notifications"), says("anna@example.com"),
            says("1 active services"), says("Created on Dec 15, 2026"), heading("Services (1)"), says("Web Hosting"),
            says("Active"), says("Billing"), says("Monthly"), says("Next Billing"), says("Jan 15, 2027"),
            says("Wholesale"), says("$7.50") }));
}

// Covers the ticket list, the sheet for a new ticket, a conversation and the question before
// closing it.
void TestAccessibilityTree::supportAndConversation()
{
    FilledShell f;
    QVERIFY(f.openSignedIn());
    QVERIFY(f.showTab(2));
    QVERIFY(f.waitForShown(QStringLiteral("ticketCard")));
    VERIFY_READ(f.view(),
        (Table { heading("Support"), says("New Ticket"), says("Domain not resolving"), says("Open"),
            says("Dec 15, 10:30 AM") }));

    // The sheet is opened and dismissed without sending anything, so the list still holds the same
    // ticket afterwards.
    click(f.view(), f.item(QStringLiteral("newTicketButton")));
    QObject *sheet = f.item(QStringLiteral("supportTab"))->findChild<QObject *>(QStringLiteral("newTicketSheet"));
    QVERIFY(isOpen(sheet));
    VERIFY_READ(f.view(),
        (Table { heading("New Ticket"), says("Subject"), says("Type your message..."), says("Submit Ticket") }));
    QTest::keyClick(f.view(), Qt::Key_Escape);
    // As with the currency sheet, it has to be destroyed before the test goes on, or the next
    // click could land on it.
    QTRY_VERIFY(
        f.item(QStringLiteral("supportTab"))->findChild<QObject *>(QStringLiteral("newTicketSheet")) == nullptr);

    QVERIFY(f.openFirst(QStringLiteral("ticketCard"), QStringLiteral("ticketDetailScreen")));
    // Both messages have to be there before the reading. Each bubble then says its sender and its
    // text as one name, such as "You: My domain is down".
    QTRY_COMPARE(visibleItems(f.shell.screen(), QStringLiteral("messageBubble")).size(), 2);
    VERIFY_READ(f.view(),
        (Table { heading("Domain not resolving"), says("#7"), says("Back"), says("Close Ticket"),
            says("You: My domain is down"), says("Dec 15, 10:30 AM"), says("Support: We are looking at it"),
            says("Dec 15, 11:00 AM"), says("Type your message..."), says("Send") }));

    // The question is read but not answered, so no reply for closing a ticket is set up.
    click(f.view(), f.item(QStringLiteral("closeTicketButton")));
    QVERIFY(isOpen(f.shell.find(QStringLiteral("closeTicketDialog"))));
    VERIFY_READ(f.view(),
        (Table { heading("Close Ticket"), says("Are you sure you want to close this ticket?"), says("Cancel") }));
}

// Reads the tab at rest, with an amount picked, and under its two dialogs.
void TestAccessibilityTree::wallet()
{
    FilledShell f;
    // Answers the top-up request at the end of this test. It is set here with the rest of the
    // portal, before the shell is opened.
    f.portal.portal.on(QStringLiteral("halvane_mobile_create_topup_intent"),
        FakeReply::success(R"({"client_secret": "pi_1_secret_2", "publishable_key": "pk_test",
                                              "customer_id": null, "is_first_topup": false})"));
    QVERIFY(f.openSignedIn());
    QVERIFY(f.showTab(3));
    // A transaction and a card are waited for separately, since the table reads both lists and one
    // showing says nothing of the other.
    QVERIFY(f.waitForShown(QStringLiteral("transactionTile")));
    QVERIFY(f.waitForShown(QStringLiteral("cardRow")));
    // No amount is picked yet, so all four chips have to be unchecked, though checkable.
    VERIFY_READ(f.view(),
        (Table { heading("Wallet"), says("Main Balance"), says("$100.00"), says("Profit Balance $7.50"),
            notChecked("$25"), notChecked("$50"), notChecked("$100"), notChecked("$250"), says("Custom amount"),
            says("Top Up"), says("Minimum $20 for first top-up, $10 after"), says("Auto Top-Up"),
            says("Enabled · Threshold: $50"), says("ON"), heading("Payment Methods"), says("VISA •••• 4242"),
            says("Exp 03/27"), says("Default"), says("MASTERCARD •••• 4444"), says("Set as default"),
            heading("Transaction History"), says("Export CSV…"), says("Website Builder for Acme"), says("$12.50"),
            says("Mar 3, 2026 · 2:05 PM"), says("$87.50") }));

    // A chip picked: checked for readers, the others not.
    QQuickItem *fifty = f.waitForShown(QStringLiteral("topUpChip50"));
    QVERIFY(fifty);
    click(f.view(), fifty);
    VERIFY_READ(f.view(), (Table { checked("$50"), notChecked("$25") }));

    // The first card is the VISA ending in 4242, and the dialog has to name it by those digits.
    QObject *deleteDialog = f.askToDeleteFirstCard();
    QVERIFY(deleteDialog);
    VERIFY_READ(f.view(), (Table { heading("Delete Card"), says("Remove this card ending in 4242?"), says("Cancel") }));
    QTest::keyClick(f.view(), Qt::Key_Escape);
    // This dialog is watched through the pointer itself, so it has to outlive its closing, unlike
    // the sheets above, which are destroyed.
    QTRY_VERIFY(!deleteDialog->property("visible").toBool());

    // The $50 chip is still the one picked, as Escape only dismissed the question about the card.
    click(f.view(), f.item(QStringLiteral("topUpButton")));
    QVERIFY(isOpen(f.shell.find(QStringLiteral("paymentDialog"))));
    VERIFY_READ(f.view(),
        (Table { heading("Complete Payment"),
            says("Complete your payment in the browser. Tap refresh when done to update your balance."),
            says("Refresh Balance") }));
}

// The sheet with one notification and then with none, each in a shell of its own.
void TestAccessibilityTree::notificationSheet()
{
    {
        // The inner block ends this shell, with its window and portal, before the second is built.
        FilledShell f;
        QVERIFY(f.openSignedIn());
        // The badge shows once the notifications are in; before that the bell could not say how
        // many are unread.
        QTRY_VERIFY(f.item(QStringLiteral("bellBadge"))->isVisible());
        VERIFY_READ(f.view(), (Table { says("Notifications, 1 unread") }));
        QVERIFY(f.openNotifications());
        QVERIFY(f.waitForShown(QStringLiteral("notificationRow")));
        VERIFY_READ(f.view(),
            (Table { heading("Notifications"), says("Clear All"), says("Low balance"), says("Top up soon"),
                says("Dec 1") }));
    }
    FilledShell f;
    // An empty list in place of the filled portal's, set before signing in so that the first load
    // gets it.
    f.portal.portal.on(filled_portal::kNotifications, FakeReply::success(R"({"notifications": []})"));
    QVERIFY(f.openSignedIn());
    QVERIFY(f.openNotifications());
    QVERIFY(f.waitForShown(QStringLiteral("noNotifications")));
    VERIFY_READ(f.view(), (Table { heading("Notifications"), says("No notifications") }));
}

// Opens the switcher by its shortcut, reads its hint while nothing is typed, then its results.
void TestAccessibilityTree::quickSwitcher()
{
    FilledShell f;
    QVERIFY(f.openSignedIn());
    // The switcher searches what the stores hold.
    QTRY_VERIFY(f.context->stores()->clients()->state().status == LoadingStatus::Loaded);
    // Sent to the window and not to an item: the shortcut has to work wherever the focus is.
    QTest::keyClick(f.view(), Qt::Key_K, Qt::ControlModifier);
    QVERIFY(isOpen(f.shell.find(QStringLiteral("quickSwitcher"))));
    VERIFY_READ(f.view(),
        (Table { says("Go to a client or ticket"),
            says("Type a client's name or e-mail, a ticket's subject or its #number") }));

    // No field is focused by the test, so the letters arrive only if the switcher took the
    // keyboard when it opened.
    for (const QChar ch : QStringLiteral("anna"))
        QTest::keyClick(f.view(), ch.toLatin1());
    QVERIFY(f.waitForShown(QStringLiteral("switcherRow")));
    // No arrow key was pressed: the match has to be selected from the start, and say so to
    // readers.
    VERIFY_READ(f.view(), (Table { selected("Anna Berg"), says("anna@example.com") }));
}

// Walks all five steps with Continue. In the row of steps the current one is selected and those
// behind it are checked.
void TestAccessibilityTree::setupWizardSteps()
{
    FilledShell f;
    // Setup that is not complete, with no step done, is what makes the wizard come up after
    // signing in.
    f.portal.portal.on(filled_portal::kSetup, FakeReply::success(R"({"onboarding_complete": false, "steps": {}})"));
    // Success for the saves made along the way, so that Continue is not held up by a refusal.
    for (const char *action : { "halvane_mobile_update_store_name", "halvane_mobile_update_subdomain",
             "halvane_mobile_update_colors", "halvane_mobile_update_profit_margin" })
        f.portal.portal.on(QString::fromLatin1(action), FakeReply::success());
    QVERIFY(f.openSignedIn());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("setupWizardScreen")));
    // Clicks Continue and waits for the named step. It gives false when there is no button, when
    // the button does not come to rest or when the step does not show, and the QVERIFY around it
    // then ends the test.
    const auto next = [&](const char *step) {
        QQuickItem *button = nullptr;
        // More than one visible button may carry this name; the last one in tree order is kept.
        for (QQuickItem *candidate : visibleItems(f.shell.screen(), QStringLiteral("wizardContinueButton")))
            button = candidate;
        // The click is aimed at coordinates, so a button still moving with its page would be
        // missed.
        if (!button || !waitUntilAtRest(button))
            return false;
        click(f.view(), button);
        return f.waitForShown(QString::fromLatin1(step)) != nullptr;
    };

    QVERIFY(f.waitForShown(QStringLiteral("brandStep")));
    // Step 2 still lies ahead: it has to be checkable and unchecked, while step 1 is selected.
    VERIFY_READ(f.view(),
        (Table { heading("Setup Your Store"), says("Skip"), selected("Step 1, Brand"), notChecked("Step 2, Design"),
            heading("Name Your Store"), says("This is how your clients will see your brand."), says("Store Name"),
            says("e.g. TechHub Solutions"), says("Subdomain"), says(".halvane.store"), says("Continue") }));
    // Both fields are filled directly, without key events, because this test is about what is read
    // and not about typing.
    f.item(QStringLiteral("wizardNameField"))->setProperty("text", QStringLiteral("TechHub"));
    f.item(QStringLiteral("wizardSubdomainField"))->setProperty("text", QStringLiteral("techhub"));

    QVERIFY(next("designStep"));
    // After one Continue, step 1 has changed from selected to checked and step 2 is the selected
    // one.
    VERIFY_READ(f.view(),
        (Table { checked("Step 1, Brand"), selected("Step 2, Design"), heading("Choose Your Colors"),
            says("Pick a color scheme for your storefront."), says("Ocean"), says("Back"), says("Continue") }));

    QVERIFY(next("productsStep"));
    // The step's frame may show before its products do, so the switch above the list is waited for
    // too.
    QVERIFY(f.waitForShown(QStringLiteral("selectAllSwitch")));
    VERIFY_READ(f.view(),
        (Table { selected("Step 3, Products"), heading("Select Products"),
            says("Choose which services to offer on your storefront."), checked("Select All"), checked("VPN") }));

    QVERIFY(next("pricingStep"));
    VERIFY_READ(f.view(),
        (Table { selected("Step 4, Pricing"), heading("Set Your Pricing"),
            says("Choose your profit margin on every service sold."), says("Profit Margin"), says("Your cost"),
            says("Client pays") }));

    // The last step offers no Continue, so next() is not called again.
    QVERIFY(next("launchStep"));
    VERIFY_READ(f.view(),
        (Table { selected("Step 5, Launch"), checked("Step 4, Pricing"), heading("You're Almost Ready!"),
            says("Add funds to your wallet to activate your storefront and start selling to clients."),
            says("First top-up gets a $10 bonus!"), says("Add Funds & Activate Store"), says("Skip for now"),
            says("Back") }));
}

// The dialog comes up by itself after signing in, with both version numbers in its text.
void TestAccessibilityTree::updateDialog()
{
    // The check is due 10 ms after its timer starts, so the test need not sit through the ordinary
    // delay.
    FilledShell f({}, ShellSettings { .updateCheckDelay = 10ms });
    // 1.2.0 is above the program's 1.0.0, so there is an update to offer. The reply is raw JSON,
    // not wrapped as the portal's success replies are.
    f.portal.portal.on(
        QString(), FakeReply::raw(R"({"version": "1.2.0", "url": "https://dl.example/halvane-1.2.0.msi"})"));
    QVERIFY(f.openSignedIn());
    // The dialog is looked up once, while the wait is for its opening: it has to exist by the time
    // the home screen is up.
    QVERIFY(isOpen(f.shell.find(QStringLiteral("updateDialog"))));
    VERIFY_READ(f.view(),
        (Table { heading("Update Available"), says("A new version (1.2.0) is available. You are on 1.0.0."),
            says("Later"), says("Update Now") }));
}

// Supplies main(), which runs the private slots in the order they are declared. The moc include
// after it is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestAccessibilityTree)
#include "test_accessibility_tree.moc"
