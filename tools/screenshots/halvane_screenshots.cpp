// Renders every screen of the client against a running portal into PNG files,
// so the screens can be looked at without a display of one's own.
//
//   halvane-screenshots --origin http://127.0.0.1:PORT --out DIR
//
// Signs in with the demo account through the login screen like a user would.
// Run it on a real X server (Xvfb): the offscreen platform drops part of the
// style.

#include "clients_notifier.h"
#include "notifications_notifier.h"
#include "screenshot_session.h"
#include "ticket_messages_notifier.h"
#include "tickets_notifier.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

// The vault cannot be read: the splash says so and offers to try again.
bool shootVaultFailure(const PortalSettings &settings, const QDir &out)
{
    // The failure is set before the context is built, so start-up already meets a vault that
    // cannot be read.
    auto vault = std::make_shared<MemorySecureStore>();
    vault->setFailure(QStringLiteral("The system's secure storage is locked."));
    AppContext context(std::make_shared<PortalEnvironment>(settings, vault));
    QQuickView view;
    view.resize(1280, 720);
    if (!HalvaneApplication::loadRoot(view))
        return false;
    view.show();
    Shooter shooter(view, out);
    // The picture is taken once the failure box is visible; if the wait gives up, no file is
    // written and the run counts as failed.
    return waitFor([&] { return shooter.find(QStringLiteral("vaultFailure"))->property("visible").toBool(); })
        && shooter.shoot(QStringLiteral("splash-vault-failure"));
}

// Walks through one sitting in a single window: splash, login, registration, password reset, then
// the home screen with its tabs and overlays. QML functions and signals are invoked by name and
// items found by object name, so renaming one in QML breaks a step here. The order counts, since
// each screen is reached from the one before. The first step tested as failed ends the walk with
// false, leaving the pictures already written.
bool shootSession(const PortalSettings &settings, const QDir &out, const QString &email, const QString &password)
{
    // The update check answers at once, so its dialog comes before the tabs.
    ShellSettings timings;
    timings.updateCheckDelay = std::chrono::milliseconds(0);
    // The store starts empty, so no session is remembered and the login screen comes up after the
    // splash.
    AppContext context(std::make_shared<PortalEnvironment>(settings, std::make_shared<MemorySecureStore>()), timings);
    QQuickView view;
    view.resize(1280, 720);
    if (!HalvaneApplication::loadRoot(view))
        return false;
    Shooter shooter(view, out);
    if (!shooter.shoot(QStringLiteral("splash")))
        return false;
    view.show();

    if (!shooter.waitForScreen(QStringLiteral("loginScreen")) || !shooter.shoot(QStringLiteral("login")))
        return false;
    // Submitted while both fields are still empty, so this has to come before the real sign-in
    // fills them.
    QMetaObject::invokeMethod(shooter.currentScreen(), "login");
    if (!shooter.shoot(QStringLiteral("login-empty-fields")))
        return false;

    shooter.click(QStringLiteral("createAccountButton"));
    if (!shooter.waitForScreen(QStringLiteral("registerScreen")) || !shooter.shoot(QStringLiteral("register")))
        return false;
    QMetaObject::invokeMethod(shooter.currentScreen(), "register");
    if (!shooter.shoot(QStringLiteral("register-empty-fields")))
        return false;
    // Returns to the login screen, where the next button is found.
    shooter.click(QStringLiteral("signInInsteadButton"));

    shooter.click(QStringLiteral("forgotPasswordButton"));
    if (!shooter.waitForScreen(QStringLiteral("forgotPasswordScreen")))
        return false;
    shooter.find(QStringLiteral("emailField"))->setProperty("text", email);
    QMetaObject::invokeMethod(shooter.currentScreen(), "sendResetLink");
    // The confirmation box is what shows that the request went through, so the picture waits for
    // it.
    if (!waitFor([&] { return shooter.find(QStringLiteral("sentBox"))->property("visible").toBool(); })
        || !shooter.shoot(QStringLiteral("forgot-password-sent")))
        return false;
    shooter.click(QStringLiteral("backButton"));
    if (!shooter.waitForScreen(QStringLiteral("loginScreen")))
        return false;
    // Fetched after the wait, so that it is the login screen and not the password reset screen
    // that was current before.
    QQuickItem *login = shooter.currentScreen();

    shooter.find(QStringLiteral("emailField"))->setProperty("text", email);
    shooter.find(QStringLiteral("passwordField"))->setProperty("text", password);
    QMetaObject::invokeMethod(login, "login");
    if (!shooter.waitForScreen(QStringLiteral("homeScreen")))
        return false;

    // The dialog is looked up once the home screen is current. In Qt Quick, "opened" becomes true
    // when a popup's enter transition is over, so waiting for it avoids a half-faded picture.
    QObject *updateDialog = shooter.find(QStringLiteral("updateDialog"));
    if (!waitFor([&] { return updateDialog->property("opened").toBool(); }) || !shooter.shoot(QStringLiteral("update-dialog")))
        return false;
    QMetaObject::invokeMethod(updateDialog, "reject");
    // "visible" turns false after the exit transition, so waiting here keeps the closing dialog
    // out of the tab pictures.
    waitFor([&] { return !updateDialog->property("visible").toBool(); });

    QObject *controller = shooter.currentScreen()->property("controller").value<QObject *>();
    const QStringList tabs = {QStringLiteral("dashboard"), QStringLiteral("clients"), QStringLiteral("support"),
                              QStringLiteral("wallet")};
    // The index is both the place in the list and the argument of selectTab, so the names must
    // stand in the order of the tabs: 2 selects support and writes "home-support". The Clients and
    // Wallet functions below use the same numbers, 1 and 3.
    for (int tab = 0; tab < tabs.size(); ++tab) {
        QMetaObject::invokeMethod(controller, "selectTab", Q_ARG(int, tab));
        // A fixed pause with no check of the tab's data. The later functions wait for the
        // individual lists instead.
        settle(700);
        if (!shooter.shoot(QStringLiteral("home-") + tabs.at(tab)))
            return false;
    }
    // Ctrl+K's quick switcher over the loaded clients and tickets, filtering.
    QObject *switcher = shooter.currentScreen()->property("switcher").value<QObject *>();
    QMetaObject::invokeMethod(switcher, "open");
    switcher->property("field").value<QObject *>()->setProperty("text", QStringLiteral("a"));
    if (!waitFor([&] { return switcher->property("opened").toBool(); }) || !shooter.shoot(QStringLiteral("quick-switcher")))
        return false;
    QMetaObject::invokeMethod(switcher, "close");
    waitFor([&] { return !switcher->property("visible").toBool(); });
    // The bell's sheet with the demo's notifications, then emptied.
    QObject *bell = shooter.find(QStringLiteral("notificationBell"));
    QObject *sheet = bell->property("sheet").value<QObject *>();
    QMetaObject::invokeMethod(sheet, "open");
    if (!waitFor([&] { return sheet->property("opened").toBool(); }) || !shooter.shoot(QStringLiteral("notifications-sheet")))
        return false;
    QMetaObject::invokeMethod(sheet, "clearAll");
    // Waits for the store to be empty, because the next picture is meant to show the sheet without
    // entries.
    waitFor([&] { return context.stores()->notifications()->state().notifications.isEmpty(); });
    QMetaObject::invokeMethod(sheet, "open");
    if (!waitFor([&] { return sheet->property("opened").toBool(); })
        || !shooter.shoot(QStringLiteral("notifications-sheet-empty")))
        return false;
    QMetaObject::invokeMethod(sheet, "close");
    waitFor([&] { return !sheet->property("visible").toBool(); });

    // A message floats above the tab bar, which stays in view.
    context.messages()->show(QStringLiteral("Password changed successfully"), MessageCenter::Kind::Success, 60'000);
    if (!shooter.shoot(QStringLiteral("home-message-bar")))
        return false;
    // The message was given a long duration so that it would last for its picture; without this
    // call it could lie over the next ones.
    context.messages()->dismiss();
    QMetaObject::invokeMethod(shooter.find(QStringLiteral("accountMenu")), "open");
    if (!shooter.shoot(QStringLiteral("home-account-menu")))
        return false;
    // Emits the menu item's signal by name, which runs its handler without a mouse click.
    QMetaObject::invokeMethod(shooter.find(QStringLiteral("changePasswordItem")), "triggered");
    QMetaObject::invokeMethod(shooter.find(QStringLiteral("accountMenu")), "close");
    if (!shooter.waitForScreen(QStringLiteral("changePasswordScreen")))
        return false;
    QMetaObject::invokeMethod(shooter.currentScreen(), "changePassword");
    return shooter.shoot(QStringLiteral("change-password-empty-fields"));
}


// The page shown, on a window wide enough for two panes: beside its list.
// The window then narrows again and the page is pushed as before.
bool shootWide(Session &session, const QString &name, const QString &page)
{
    // The parameter name is the picture's file name, while page is the object name of the detail
    // screen. Callers must already have that screen open.
    Shooter &shooter = session.shooter;
    session.view.resize(1600, 900);
    // In the wide window the home screen is the current screen and the page sits inside it, so the
    // page is searched for within the home screen and not awaited as a screen.
    if (!shooter.waitForScreen(QStringLiteral("homeScreen"))
        || !waitFor([&] { return Shooter::findItem(shooter.currentScreen(), page) != nullptr; }))
        return false;
    settle(800);
    if (!shooter.shoot(name))
        return false;
    session.view.resize(1280, 720);
    // Once narrow, the page must be the current screen again. Callers count on this, as they go on
    // to use its dialog or its back button.
    if (!shooter.waitForScreen(page))
        return false;
    settle(500);
    return true;
}

// The Support tab's states, the new-ticket sheet and a conversation.
bool shootSupport(const PortalSettings &settings, const QDir &out, const QString &email, const QString &password)
{
    {
        // Each block has a Session of its own, which ends with the block, so the signed-in,
        // failing and new-account cases do not share a window or stores.
        Session session(settings, out);
        Shooter &shooter = session.shooter;
        if (!session.signIn(email, password) || !session.openSupportTab() || !shooter.shoot(QStringLiteral("support-loaded")))
            return false;

        QObject *tab = shooter.find(QStringLiteral("supportTab"));
        QObject *sheet = nullptr;
        QVariant opened;
        // A QML function without a declared return type returns a QVariant, so a place for it is
        // supplied. The value itself is not used; the sheet is found by name.
        QMetaObject::invokeMethod(tab, "openNewTicketSheet", Q_RETURN_ARG(QVariant, opened));
        // The lookup is repeated until the sheet exists, and the pointer found is kept for the
        // calls below.
        if (!waitFor([&] { return (sheet = shooter.find(QStringLiteral("newTicketSheet"))) != nullptr; })
            || !shooter.shoot(QStringLiteral("support-new-ticket")))
            return false;
        QMetaObject::invokeMethod(sheet, "submit");
        if (!shooter.shoot(QStringLiteral("support-new-ticket-empty-fields")))
            return false;
        QMetaObject::invokeMethod(sheet, "close");

        // The ticket with a conversation of several messages.
        QObject *list = shooter.find(QStringLiteral("ticketList"));
        // A copy of the list, so the reference to a ticket taken from it stays valid when the
        // store changes while the screen loads.
        const QList<Ticket> tickets = session.context.stores()->tickets()->state().tickets;
        qsizetype withReplies = -1;
        // Stops at the first ticket that is not closed. With the states closed, closed, open the
        // index becomes 2; it stays -1 when there is no such ticket, and the function then fails.
        for (qsizetype i = 0; i < tickets.size() && withReplies < 0; ++i) {
            if (tickets.at(i).status() != TicketStatus::Closed)
                withReplies = i;
        }
        if (withReplies < 0 || !list)
            return false;
        const Ticket &ticket = tickets.at(withReplies);
        QMetaObject::invokeMethod(tab, "openTicket", Q_ARG(QVariant, QVariant::fromValue(ticket.id())),
                                  Q_ARG(QString, ticket.subject()), Q_ARG(int, static_cast<int>(ticket.status())));
        // The screen can be up before its messages have arrived, so the store is watched as well.
        if (!shooter.waitForScreen(QStringLiteral("ticketDetailScreen"))
            || !waitFor([&] { return !session.context.stores()->ticketMessages()->state().messages.isEmpty(); }))
            return false;
        settle(500);
        if (!shooter.shoot(QStringLiteral("support-conversation")))
            return false;
        if (!shootWide(session, QStringLiteral("support-two-panes"), QStringLiteral("ticketDetailScreen")))
            return false;
        // Works because shootWide has left the ticket as the current screen. The dialog is merely
        // opened, so the ticket is not closed.
        QMetaObject::invokeMethod(shooter.find(QStringLiteral("closeTicketDialog")), "open");
        if (!shooter.shoot(QStringLiteral("support-close-dialog")))
            return false;
    }
    {
        // A stored session and a portal that does not answer: every list fails.
        PortalSettings unreachable = settings;
        // Changes the origin in a copy, so the last block still reaches the running portal.
        unreachable.origin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        Session session(unreachable, out, QStringLiteral("stale-token"));
        if (!session.openSupportTab() || !session.shooter.shoot(QStringLiteral("support-error")))
            return false;
    }
    {
        // A new account has no tickets yet.
        Session session(settings, out);
        Shooter &shooter = session.shooter;
        if (!session.registerNew(QStringLiteral("new")) || !session.openSupportTab() || !shooter.shoot(QStringLiteral("support-empty")))
            return false;
    }
    return true;
}

// The Clients tab's states and a client's detail.
bool shootClients(const PortalSettings &settings, const QDir &out, const QString &email, const QString &password)
{
    {
        Session session(settings, out);
        Shooter &shooter = session.shooter;
        // The name is used again at the end of the block, to read the state of the same list.
        const QString list = QStringLiteral("clientList");
        if (!session.signIn(email, password) || !session.openTab(1, list) || !shooter.shoot(QStringLiteral("clients-loaded")))
            return false;

        // The keys sheet, as F1 opens it over the Clients tab.
        QMetaObject::invokeMethod(shooter.find(QStringLiteral("keysShortcut")), "activated");
        QObject *keys = shooter.find(QStringLiteral("shortcutsSheet"));
        // The null test comes first because the condition being waited for uses the pointer.
        if (!keys || !waitFor([&] { return keys->property("opened").toBool(); }))
            return false;
        settle(400);
        if (!shooter.shoot(QStringLiteral("keys-sheet")))
            return false;
        QMetaObject::invokeMethod(keys, "close");
        waitFor([&] { return !keys->property("visible").toBool(); });

        // The detail of the client with the most services.
        const QList<Client> clients = session.context.stores()->clients()->state().clients;
        // For an empty list std::max_element returns the end iterator, which must not be
        // dereferenced.
        if (clients.isEmpty())
            return false;
        // On a tie the first one wins: counts of 2, 5 and 5 give the second client. The client is
        // copied out of the list.
        const Client busiest = *std::max_element(clients.begin(), clients.end(), [](const Client &a, const Client &b) {
            return a.activeServicesCount() < b.activeServicesCount();
        });
        QMetaObject::invokeMethod(shooter.find(QStringLiteral("clientsTab")), "openClient",
                                  Q_ARG(QVariant, QVariant::fromValue(busiest.id())), Q_ARG(QString, busiest.name()));
        // Waits for a service card and not just for the screen, so the picture shows loaded
        // services. This is why a client with many of them is chosen.
        if (!shooter.waitForScreen(QStringLiteral("clientDetailScreen"))
            || !waitFor([&] { return Shooter::findItem(shooter.currentScreen(), QStringLiteral("serviceCard")); })
            || !shooter.shoot(QStringLiteral("client-detail")))
            return false;
        if (!shootWide(session, QStringLiteral("clients-two-panes"), QStringLiteral("clientDetailScreen")))
            return false;
        // The narrow window shows the detail as a page of its own again, so its back button leads
        // to the home screen awaited next.
        QMetaObject::invokeMethod(shooter.find(QStringLiteral("backButton")), "clicked");

        // A search that finds nobody.
        if (!shooter.waitForScreen(QStringLiteral("homeScreen")))
            return false;
        QObject *search = shooter.find(QStringLiteral("clientSearch"));
        // Sets the text that the picture shows; the search itself is requested from the controller
        // two steps further on.
        search->setProperty("text", QStringLiteral("nobody-by-this-name"));
        QObject *controller = shooter.find(QStringLiteral("clientsTab"))->property("controller").value<QObject *>();
        QMetaObject::invokeMethod(controller, "search", Q_ARG(QString, QStringLiteral("nobody-by-this-name")));
        // Waits for the state "empty" by name, so a list that is still loading or has failed does
        // not pass for a search without results.
        if (!waitFor([&] { return shooter.find(list)->property("shown").toString() == QStringLiteral("empty"); })
            || !shooter.shoot(QStringLiteral("clients-empty")))
            return false;
    }
    {
        // The remembered token takes the place of a sign-in, which could not succeed without a
        // portal that answers.
        PortalSettings unreachable = settings;
        unreachable.origin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        Session session(unreachable, out, QStringLiteral("stale-token"));
        if (!session.openTab(1, QStringLiteral("clientList")) || !session.shooter.shoot(QStringLiteral("clients-error")))
            return false;
    }
    return true;
}

// The Wallet tab of the home screen, once the wallet and the cards have settled.
bool openWalletTab(Session &session)
{
    Shooter &shooter = session.shooter;
    // A session whose window did not load has no screens to wait for.
    if (!session.loaded || !shooter.waitForScreen(QStringLiteral("homeScreen")))
        return false;
    QObject *controller = shooter.currentScreen()->property("controller").value<QObject *>();
    QMetaObject::invokeMethod(controller, "selectTab", Q_ARG(int, 3));
    // Settled means that neither the list nor the cards are loading. An empty or failed list
    // counts too, so the same function serves the loaded, error and empty pictures. The pointers
    // are tested because the tab's items may not exist yet when the first checks are made.
    const bool settled = waitFor([&] {
        QObject *list = shooter.find(QStringLiteral("walletList"));
        QObject *tab = shooter.find(QStringLiteral("walletTab"));
        QObject *cards = tab ? tab->property("cards").value<QObject *>() : nullptr;
        return list && list->property("shown").toString() != QStringLiteral("loading") && cards
            && !cards->property("loading").toBool();
    });
    // Gives the tab time to finish drawing. The pause is made even when the wait has failed, and
    // the result of the wait is still what the caller gets.
    settle(500);
    return settled;
}

// The Wallet tab loaded (with the delete-card and payment dialogs), empty and failed.
bool shootWallet(const PortalSettings &settings, const QDir &out, const QString &email, const QString &password)
{
    {
        Session session(settings, out);
        Shooter &shooter = session.shooter;
        if (!session.signIn(email, password) || !openWalletTab(session) || !shooter.shoot(QStringLiteral("wallet-loaded")))
            return false;
        // The balance chart above the transactions, scrolled to the top of the window.
        {
            auto *chart = Shooter::findItem(shooter.currentScreen(), QStringLiteral("balanceChart"));
            auto *rows = Shooter::findItem(Shooter::findItem(shooter.currentScreen(), QStringLiteral("walletList")),
                                           QStringLiteral("listRows"));
            if (!chart || !rows)
                return false;
            // A list's contentY is measured in its content item, so the chart's position has to be
            // mapped into that item before scrolling to it.
            auto *content = rows->property("contentItem").value<QQuickItem *>();
            const qreal top = rows->property("contentY").toReal();
            // Leaves 16 pixels above the chart: one that starts at 240 in the content puts
            // contentY at 224.
            rows->setProperty("contentY", chart->mapToItem(content, QPointF(0, 0)).y() - 16);
            settle(400);
            if (!shooter.shoot(QStringLiteral("wallet-balance-chart")))
                return false;
            // Goes back to the remembered position, so the dialogs below are pictured over the
            // list as it was before.
            rows->setProperty("contentY", top);
            settle(200);
        }
        QObject *tab = shooter.find(QStringLiteral("walletTab"));
        const QVariantList cards = tab->property("cards").value<QObject *>()->property("cards").toList();
        // The dialog needs a card to ask about, so the account signed in with must have at least
        // one saved.
        if (cards.isEmpty())
            return false;
        QMetaObject::invokeMethod(tab, "askDeleteCard", Q_ARG(QVariant, cards.front()));
        settle(400);
        if (!shooter.shoot(QStringLiteral("wallet-delete-card-dialog")))
            return false;
        // Rejecting keeps the card, so the picture does not use it up. It also clears the way for
        // the payment dialog.
        QMetaObject::invokeMethod(shooter.find(QStringLiteral("deleteCardDialog")), "reject");
        // The dialog that follows a top-up (shown here without opening a browser).
        QMetaObject::invokeMethod(shooter.find(QStringLiteral("paymentDialog")), "open");
        settle(400);
        if (!shooter.shoot(QStringLiteral("wallet-payment-dialog")))
            return false;
    }
    {
        // With a token but no portal behind the origin, the wallet settles in its error state,
        // which openWalletTab accepts as the end of loading.
        PortalSettings unreachable = settings;
        unreachable.origin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        Session session(unreachable, out, QStringLiteral("stale-token"));
        if (!openWalletTab(session) || !session.shooter.shoot(QStringLiteral("wallet-error")))
            return false;
    }
    {
        // A new account: no transactions and no saved cards.
        Session session(settings, out);
        Shooter &shooter = session.shooter;
        if (!session.registerNew(QStringLiteral("wallet")) || !openWalletTab(session) || !shooter.shoot(QStringLiteral("wallet-empty")))
            return false;
    }
    return true;
}


} // namespace

// Reads the options, checks the origin and the folder, then runs the groups of pictures one after
// another. The exit code is 2 for missing options or an unacceptable origin, 1 when the folder
// cannot be made or a group fails, and 0 when the groups have succeeded.
int main(int argc, char *argv[])
{
    // Stays ahead of the application object, because some Qt settings have no effect once that
    // object exists.
    HalvaneApplication::prepare();
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the client's screens into PNG files."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("origin"), QStringLiteral("Origin of a running portal-sim."), QStringLiteral("URL")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the PNG files."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("email"), QStringLiteral("Account to sign in with."), QStringLiteral("EMAIL"),
                      QStringLiteral("demo@halvane.test")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("Its password."), QStringLiteral("PASSWORD"),
                      QStringLiteral("demo-pass-2025")});
    // Handles --help and unknown options itself by printing a text and ending the program, so the
    // code below sees a valid command line.
    parser.process(app);
    // These two have no default and must be given. The account options fall back to the demo
    // account.
    if (!parser.isSet(QStringLiteral("origin")) || !parser.isSet(QStringLiteral("out"))) {
        std::fprintf(stderr, "usage: halvane-screenshots --origin URL --out DIR\n");
        return 2;
    }

    // Takes the demo configuration's portal settings and replaces just the origin.
    PortalSettings settings = demoConfig(0).portal;
    settings.origin = QUrl(parser.value(QStringLiteral("origin")));
    // Checked before a window opens or a password is sent.
    if (!PortalSettings::isAcceptableOrigin(settings.origin)) {
        std::fprintf(stderr, "screenshots: the origin must be https or a loopback http origin\n");
        return 2;
    }
    QDir out(parser.value(QStringLiteral("out")));
    // Making the path "." creates the folder itself with its missing parents and also succeeds
    // when it already exists.
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    // The chain stops at the first group that returns false, so later groups are not started.
    // Pictures written up to that point stay in the folder.
    const bool done = shootSession(settings, out, parser.value(QStringLiteral("email")),
                                   parser.value(QStringLiteral("password")))
        && shootSupport(settings, out, parser.value(QStringLiteral("email")), parser.value(QStringLiteral("password")))
        && shootClients(settings, out, parser.value(QStringLiteral("email")), parser.value(QStringLiteral("password")))
        && shootWallet(settings, out, parser.value(QStringLiteral("email")), parser.value(QStringLiteral("password")))
        && shootStore(settings, out, parser.value(QStringLiteral("email")), parser.value(QStringLiteral("password")))
        && shootVaultFailure(settings, out);
    return done ? 0 : 1;
}
