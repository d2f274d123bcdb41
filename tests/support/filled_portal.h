#pragma once

// A signed-in window over a portal that has something for every screen: the
// dashboard with activity, the setup card and the store's settings, a client
// with a service, a ticket with its conversation, a notification, the wallet
// with a transaction and two saved cards. Every text that comes from outside
// (names, subjects, messages, a card's digits, the portal's error message)
// is a field of PortalTexts, so a test can fill them with what it wants to
// see on screen. The way to each screen goes through its real controls.

#include "recording_url_opener.h"
#include "shell_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

struct PortalTexts
{
    QString userName = QStringLiteral("Nora");
    QString activity = QStringLiteral("Ann signed up");
    QString storeName = QStringLiteral("Nora Shop");
    QString currency = QStringLiteral("USD");
    QString productName = QStringLiteral("VPN");
    QString clientName = QStringLiteral("Anna Berg");
    QString clientEmail = QStringLiteral("anna@example.com");
    QString billingCycle = QStringLiteral("Monthly");
    QString ticketSubject = QStringLiteral("Domain not resolving");
    QString ownMessage = QStringLiteral("My domain is down");
    QString staffMessage = QStringLiteral("We are looking at it");
    QString notificationTitle = QStringLiteral("Low balance");
    QString notificationMessage = QStringLiteral("Top up soon");
    QString transaction = QStringLiteral("Website Builder for Acme");
    QString cardBrand = QStringLiteral("visa");
    QString cardLast4 = QStringLiteral("4242");
    QString cnameTarget = QStringLiteral("stores.halvane.store");
    QString portalError = QStringLiteral("Not allowed");
};

namespace filled_portal {

inline const QString kSetup = QStringLiteral("halvane_mobile_get_setup_status");
inline const QString kDashboard = QStringLiteral("halvane_mobile_dashboard");
inline const QString kProducts = QStringLiteral("halvane_mobile_get_products");
inline const QString kClients = QStringLiteral("halvane_mobile_clients");
inline const QString kDetail = QStringLiteral("halvane_mobile_client_detail");
inline const QString kAutoLogin = QStringLiteral("halvane_mobile_get_autologin_url");
inline const QString kTickets = QStringLiteral("halvane_mobile_tickets");
inline const QString kMessages = QStringLiteral("halvane_mobile_ticket_messages");
inline const QString kNotifications = QStringLiteral("halvane_mobile_notifications");
inline const QString kWallet = QStringLiteral("halvane_mobile_wallet");
inline const QString kCards = QStringLiteral("halvane_mobile_get_cards");
inline const QString kCustomDomain = QStringLiteral("halvane_mobile_update_custom_domain");

inline FakeReply success(const QJsonObject &data)
{
    return FakeReply::success(QJsonDocument(data).toJson(QJsonDocument::Compact));
}

inline QJsonObject client(const PortalTexts &texts)
{
    return { { "id", 42 }, { "name", texts.clientName }, { "email", texts.clientEmail }, { "active_services_count", 1 },
        { "created_at", "2026-12-15T15:30:00Z" } };
}

// Dates well in the past read as "Dec 1" on relative-time lines, today or not.
inline void fill(FakePortal &portal, const PortalTexts &texts)
{
    // No "onboarding_complete": the dashboard shows its setup card and the
    // home screen opens no wizard.
    portal.on(
        kSetup, success({ { "progress", "0 of 4 steps" }, { "progress_percent", 0 }, { "steps", QJsonObject {} } }));
    portal.on(kDashboard,
        success({ { "user", QJsonObject { { "name", texts.userName } } }, { "balance", 12.5 }, { "active_clients", 7 },
            { "active_services", 11 }, { "month_sales", 3 }, { "month_revenue", 1234.4 },
            { "recent_activity",
                QJsonArray { QJsonObject { { "type", "new_client" }, { "description", texts.activity },
                    { "timestamp", "2020-12-01T15:00:00Z" } } } },
            { "store_settings",
                QJsonObject { { "portal_name", texts.storeName }, { "currency", texts.currency },
                    { "profit_margin", 35 }, { "store_url", "https://nora.halvane.store" } } } }));
    portal.on(kProducts,
        success({ { "products",
            QJsonArray { QJsonObject { { "key", "vpn" }, { "name", texts.productName }, { "is_active", true } } } } }));
    portal.on(kClients, success({ { "clients", QJsonArray { client(texts) } } }));
    portal.on(kDetail,
        success({ { "client", client(texts) },
            { "services",
                QJsonArray { QJsonObject { { "service_type", "web_hosting" }, { "billing_cycle", texts.billingCycle },
                    { "next_billing_date", "2027-01-15" }, { "wholesale_cost", 7.5 }, { "status", "active" } } } } }));
    portal.on(kAutoLogin, FakeReply::failure(texts.portalError));
    portal.on(kTickets,
        success({ { "tickets",
            QJsonArray { QJsonObject { { "id", 7 }, { "subject", texts.ticketSubject }, { "status", "open" },
                { "updated_at", "2026-12-15T15:30:00Z" } } } } }));
    portal.on(kMessages,
        success({ { "messages",
            QJsonArray { QJsonObject { { "id", 1 }, { "message", texts.ownMessage }, { "is_admin", false },
                             { "created_at", "2026-12-15T15:30:00Z" } },
                QJsonObject { { "id", 2 }, { "message", texts.staffMessage }, { "is_admin", true },
                    { "created_at", "2026-12-15T16:00:00Z" } } } } }));
    portal.on(kNotifications,
        success({ { "notifications",
            QJsonArray { QJsonObject { { "id", 1 }, { "type", "low_balance" }, { "title", texts.notificationTitle },
                { "message", texts.notificationMessage }, { "created_at", "2020-12-01T15:00:00Z" },
                { "is_read", false } } } } }));
    portal.on(kWallet,
        success({ { "balance", 100 }, { "profit_balance", 7.5 },
            { "auto_topup", QJsonObject { { "enabled", true }, { "threshold", 50 } } },
            { "transactions",
                QJsonArray {
                    QJsonObject { { "description", texts.transaction }, { "amount", -12.5 }, { "type", "purchase" },
                        { "balance_after", 87.5 }, { "created_at", "2026-03-03T19:05:00Z" } } } } }));
    portal.on(kCards,
        success({ { "cards",
            QJsonArray { QJsonObject { { "id", "pm_1" }, { "brand", texts.cardBrand }, { "last4", texts.cardLast4 },
                             { "exp_month", 3 }, { "exp_year", 2027 }, { "is_default", true } },
                QJsonObject { { "id", "pm_2" }, { "brand", "mastercard" }, { "last4", "4444" }, { "exp_month", 11 },
                    { "exp_year", 2030 }, { "is_default", false } } } } }));
    portal.on(kCustomDomain, success({ { "cname_target", texts.cnameTarget } }));
}

} // namespace filled_portal

struct FilledShell : ShellFixture
{
    explicit FilledShell(const PortalTexts &texts = {}, ShellSettings settings = {})
    {
        filled_portal::fill(portal.portal, texts);
        // A browser that records: nothing leaves the test.
        context.reset();
        context.emplace(portal.environment, settings, opener);
    }

    [[nodiscard]] QQuickView *view() const { return shell.view(); }
    [[nodiscard]] QQuickItem *item(const QString &name) const { return shell.findItem(name); }
    // The first shown item of that name, once it is there and at rest.
    [[nodiscard]] QQuickItem *waitForShown(const QString &name) const
    {
        QQuickItem *found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            const QList<QQuickItem *> items = visibleItems(shell.view()->contentItem(), name);
            found = items.isEmpty() ? nullptr : items.front();
            return found && found->width() > 0 && found->height() > 0;
        });
        return shown && waitUntilAtRest(found) ? found : nullptr;
    }
    // Brings an item of the dashboard's or wallet's long page into view.
    void scrollTo(const QString &list, QQuickItem *item) const
    {
        QQuickItem *rows = ShellWindow::findItemBelow(shell.findItem(list), QStringLiteral("listRows"));
        auto *content = rows->property("contentItem").value<QQuickItem *>();
        rows->setProperty("contentY", item->mapToItem(content, QPointF(0, 0)).y() - 100);
        QTest::qWait(50);
    }

    [[nodiscard]] bool showTab(int index) const
    {
        QQuickItem *tab = item(QStringLiteral("tab%1").arg(index));
        if (!tab)
            return false;
        click(shell.view(), tab);
        const char *const bodies[] = { "dashboardTab", "clientsTab", "supportTab", "walletTab" };
        return QTest::qWaitFor([&] { return item(QString::fromLatin1(bodies[index])) != nullptr; });
    }
    // Clicks the first shown row of that name and waits for the screen it opens.
    [[nodiscard]] bool openFirst(const QString &row, const QString &screen) const
    {
        QQuickItem *first = waitForShown(row);
        if (!first)
            return false;
        click(shell.view(), first);
        return shell.waitForScreen(screen);
    }
    // The bell of the screen on top, pressed: its sheet once it is open.
    [[nodiscard]] QObject *openNotifications() const
    {
        QQuickItem *bell = ShellWindow::findItemBelow(shell.screen(), QStringLiteral("notificationBell"));
        if (!bell)
            return nullptr;
        click(shell.view(), bell);
        auto *sheet = bell->property("sheet").value<QObject *>();
        return QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }) ? sheet : nullptr;
    }
    // Delete on the keyboard on the first saved card: the tab's confirm dialog.
    [[nodiscard]] QObject *askToDeleteFirstCard() const
    {
        QQuickItem *row = waitForShown(QStringLiteral("cardRow"));
        if (!row)
            return nullptr;
        row->forceActiveFocus();
        QTest::keyClick(shell.view(), Qt::Key_Delete);
        QObject *dialog = shell.find(QStringLiteral("deleteCardDialog"));
        return dialog && QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }) ? dialog : nullptr;
    }
    // Types a custom domain and saves it with Enter: the card shows the DNS box.
    [[nodiscard]] bool saveCustomDomain(const QString &domain) const
    {
        QQuickItem *field = waitForShown(QStringLiteral("customDomainField"));
        if (!field)
            return false;
        field->setProperty("text", domain);
        field->property("input").value<QQuickItem *>()->forceActiveFocus();
        QTest::keyClick(shell.view(), Qt::Key_Return);
        return waitForShown(QStringLiteral("dnsBox")) != nullptr;
    }

    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
};
