// The screenshots of the store's management: the dashboard, its cards and
// the setup wizard.

#include "screenshot_session.h"

#include <QTcpServer>

#include <algorithm>

namespace {

// Drives the real application window through the store screens and saves a picture at each stage,
// stopping at the first failure. Four scoped blocks run in order: a signed-in dashboard with its
// cards and dialogs, a dashboard stuck loading, one in error, and a new account's wizard. Each
// block builds its own Session, so its window, vault and context are gone before the next one
// starts. Within a block, items are looked up by object name, methods are invoked on them or their
// controllers, and a wait on a property comes before the shot.
bool failed(const char *what)
{
    std::fprintf(stderr, "screenshots: %s\n", what);
    return false;
}

// Brings an item of the dashboard's page into view.
void scrollTo(QObject *list, QQuickItem *item)
{
    auto *view = list->property("list").value<QQuickItem *>();
    // Without a view or an item nothing scrolls, and the caller's next shot shows the page as it
    // stands.
    if (!view || !item)
        return;
    // Mapping to the content item gives a position in the whole page, which does not depend on how
    // far it is scrolled now.
    const QPointF top = item->mapToItem(view->property("contentItem").value<QQuickItem *>(), QPointF(0, 0));
    const qreal end = view->property("contentHeight").toReal() - view->height();
    // Leaves 16 pixels above the item, within the scroll range. With a page of 2000 and a view of
    // 600, end is 1400: an item at 1700 asks for 1684 and gets 1400, one at 10 asks for -6 and
    // gets 0. A page shorter than the view makes end negative, so the outer max must come last to
    // give 0.
    view->setProperty("contentY", std::max(0.0, std::min(top.y() - 16, end)));
    settle(200);
}

} // namespace

// The dashboard (loaded, loading, error), each store card, the currency
// sheet, the rename dialog and every step of the setup wizard.
bool shootStore(const PortalSettings &settings, const QDir &out, const QString &email, const QString &password)
{
    {
        Session session(settings, out);
        Shooter &shooter = session.shooter;
        // Returns without a message here because waitForScreen has already printed which screen
        // was missing; failed() serves waits that print nothing themselves.
        if (!session.signIn(email, password) || !shooter.waitForScreen(QStringLiteral("homeScreen")))
            return false;
        QObject *list = nullptr;
        // Each poll assigns list again, so after success it points at the item that met the
        // condition. The store card is awaited as well, since the code below uses the cards
        // without waiting for them.
        if (!waitFor([&] {
                list = Shooter::findItem(session.view.contentItem(), QStringLiteral("dashboardList"));
                return list && list->property("shown").toString() == QStringLiteral("rows")
                    && Shooter::findItem(session.view.contentItem(), QStringLiteral("storeSettingsCard"));
            }))
            return failed("the dashboard did not load");
        settle(800);
        if (!shooter.shoot(QStringLiteral("dashboard-loaded")))
            return false;
        // A preset tapped, so the design card shows its selected swatch.
        QMetaObject::invokeMethod(Shooter::findItem(session.view.contentItem(), QStringLiteral("designSettingsCard"))
                                      ->property("controller").value<QObject *>(),
                                  "tapPreset", Q_ARG(int, 1));
        // The object name doubles as the file name, as in dashboard-storeSettingsCard.png, so
        // renaming a card in the interface breaks the lookup and renaming it here changes the
        // picture's name.
        for (const QString &card : {QStringLiteral("storeSettingsCard"), QStringLiteral("domainSettingsCard"),
                                    QStringLiteral("paymentSettingsCard"), QStringLiteral("designSettingsCard")}) {
            scrollTo(list, Shooter::findItem(session.view.contentItem(), card));
            if (!shooter.shoot(QStringLiteral("dashboard-") + card))
                return false;
        }
        QQuickItem *storeCard = Shooter::findItem(session.view.contentItem(), QStringLiteral("storeSettingsCard"));
        // The loop ended at the design card, so the page goes back to the store card before its
        // sheet and dialog open over it.
        scrollTo(list, storeCard);
        QVariant opened;
        QMetaObject::invokeMethod(storeCard, "showCurrencyPicker", Q_RETURN_ARG(QVariant, opened));
        auto *sheet = opened.value<QObject *>();
        if (!sheet || !waitFor([&] { return sheet->property("opened").toBool(); })
            || !shooter.shoot(QStringLiteral("dashboard-currency-sheet")))
            return failed("the currency sheet did not open");
        // Closing takes effect through the event loop; the pause keeps the sheet out of the rename
        // dialog's picture.
        QMetaObject::invokeMethod(sheet, "close");
        settle(300);
        QMetaObject::invokeMethod(storeCard, "editStoreName", Q_RETURN_ARG(QVariant, opened));
        auto *dialog = opened.value<QObject *>();
        if (!dialog || !waitFor([&] { return dialog->property("opened").toBool(); })
            || !shooter.shoot(QStringLiteral("dashboard-rename-dialog")))
            return failed("the rename dialog did not open");
        QMetaObject::invokeMethod(dialog, "close");
        settle(400);
    }
    {
        // A portal that takes the requests and never answers: the placeholder.
        QTcpServer silent;
        // Port 0 lets the system pick a free port, so listen has to run before serverPort is read.
        // The server is declared before the session and therefore outlives it, keeping requests
        // pending until the window is gone.
        silent.listen(QHostAddress::LocalHost, 0);
        PortalSettings slow = settings;
        slow.origin = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        // Session stores a non-empty token before loading the root, so this block waits for the
        // home screen without signing in.
        Session session(slow, out, QStringLiteral("slow-token"));
        if (!session.shooter.waitForScreen(QStringLiteral("homeScreen"))
            || !waitFor([&] { return Shooter::findItem(session.view.contentItem(), QStringLiteral("dashboardShimmer")) != nullptr; })
            || !session.shooter.shoot(QStringLiteral("dashboard-loading")))
            return failed("the dashboard placeholder did not show");
    }
    {
        PortalSettings unreachable = settings;
        // The error picture depends on nothing answering at this loopback port.
        unreachable.origin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        Session session(unreachable, out, QStringLiteral("stale-token"));
        if (!session.shooter.waitForScreen(QStringLiteral("homeScreen")) || !waitFor([&] {
                QObject *list = Shooter::findItem(session.view.contentItem(), QStringLiteral("dashboardList"));
                return list && list->property("shown").toString() == QStringLiteral("error");
            })
            || !session.shooter.shoot(QStringLiteral("dashboard-error")))
            return failed("the dashboard error did not show");
    }
    {
        // A new account: the wizard opens by itself; each step is shot, then saved.
        Session session(settings, out);
        Shooter &shooter = session.shooter;
        if (!shooter.waitForScreen(QStringLiteral("loginScreen")))
            return false;
        shooter.click(QStringLiteral("createAccountButton"));
        if (!shooter.waitForScreen(QStringLiteral("registerScreen")))
            return false;
        // Milliseconds since the epoch keep the email and username different from run to run. A
        // stamp of 1700000123456 gives the user wiz1700000123456 and, from its last six digits,
        // the subdomain wiz123456.
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
        shooter.find(QStringLiteral("nameField"))->setProperty("text", QStringLiteral("Wizard Reseller"));
        shooter.find(QStringLiteral("emailField"))->setProperty("text", QStringLiteral("wiz%1@example.com").arg(stamp));
        shooter.find(QStringLiteral("usernameField"))->setProperty("text", QStringLiteral("wiz%1").arg(stamp));
        shooter.find(QStringLiteral("passwordField"))->setProperty("text", QStringLiteral("wiz-pass-123"));
        shooter.find(QStringLiteral("confirmationField"))->setProperty("text", QStringLiteral("wiz-pass-123"));
        QMetaObject::invokeMethod(shooter.currentScreen(), "register");
        if (!shooter.waitForScreen(QStringLiteral("setupWizardScreen")))
            return failed("the setup wizard did not open for a new account");
        QObject *wizard = shooter.currentScreen()->property("controller").value<QObject *>();
        // Steps count from 0 while the picture names count from 1: atStep(1) precedes
        // wizard-2-design.
        const auto atStep = [&](int step) {
            return waitFor([&] { return wizard->property("currentStep").toInt() == step; });
        };
        QQuickItem *nameField = nullptr;
        // The assignment inside the condition is intended: a null pointer keeps the wait going,
        // and the found field is kept for use below.
        if (!waitFor([&] { return (nameField = Shooter::findItem(session.view.contentItem(), QStringLiteral("wizardNameField"))); }))
            return failed("the wizard's brand step did not show");
        nameField->setProperty("text", QStringLiteral("Wizard Shop"));
        Shooter::findItem(session.view.contentItem(), QStringLiteral("wizardSubdomainField"))
            ->setProperty("text", QStringLiteral("wiz") + stamp.right(6));
        if (!shooter.shoot(QStringLiteral("wizard-1-brand")))
            return false;
        // The values are passed as arguments, not read from the fields filled above, so both
        // places must carry the same text for the picture to match what is saved.
        QMetaObject::invokeMethod(wizard, "saveBrand", Q_ARG(QString, QStringLiteral("Wizard Shop")),
                                  Q_ARG(QString, QStringLiteral("wiz") + stamp.right(6)));
        QMetaObject::invokeMethod(wizard, "selectPreset", Q_ARG(int, 1));
        if (!atStep(1) || !shooter.shoot(QStringLiteral("wizard-2-design")))
            return failed("the wizard did not reach its design step");
        QMetaObject::invokeMethod(wizard, "saveColors");
        // Reaching the step and finishing the product load are separate conditions; the picture
        // needs both.
        if (!atStep(2) || !waitFor([&] { return !wizard->property("loadingProducts").toBool(); })
            || !shooter.shoot(QStringLiteral("wizard-3-products")))
            return failed("the wizard did not reach its products step");
        QMetaObject::invokeMethod(wizard, "nextFromProducts");
        // saveMargin takes no argument, so the margin is set on the controller beforehand, and
        // before the pricing picture too.
        wizard->setProperty("margin", 35.0);
        if (!atStep(3) || !shooter.shoot(QStringLiteral("wizard-4-pricing")))
            return failed("the wizard did not reach its pricing step");
        QMetaObject::invokeMethod(wizard, "saveMargin");
        if (!atStep(4) || !shooter.shoot(QStringLiteral("wizard-5-launch")))
            return failed("the wizard did not reach its launch step");
        // "Skip" leaves onboarding pending: the dashboard invites to finish it.
        QMetaObject::invokeMethod(wizard, "skip");
        // The card may exist while hidden, so finding it is not enough; it must also be visible.
        if (!shooter.waitForScreen(QStringLiteral("homeScreen")) || !waitFor([&] {
                QQuickItem *card = Shooter::findItem(session.view.contentItem(), QStringLiteral("setupProgressCard"));
                return card && card->isVisible();
            })
            || !shooter.shoot(QStringLiteral("dashboard-setup-progress")))
            return failed("the setup-progress card did not show");
    }
    return true;
}
