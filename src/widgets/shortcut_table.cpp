/*
 * Answers two kinds of question from one fixed table: which keys belong to an id, and which
 * entries a key list should show. Lookups by id scan entries() and hand back the key texts as
 * stored. Listings go through rows(), which splits the table by the "everywhere" scope and turns
 * the keys into the platform's own writing. The table is built on first use and does not change
 * afterwards.
 */
#include "shortcut_table.h"

#include <QKeySequence>
#include <QQmlEngine>
#include <QVariantMap>

namespace {

// The screens that the scope "home" stands for. A name added here picks up all the "home" entries
// at once.
const QStringList kTabs{QStringLiteral("dashboard"), QStringLiteral("clients"), QStringLiteral("support"),
                        QStringLiteral("wallet")};

// Keys as the platform writes them ("Ctrl+K"), several run together.
QString keyText(const QStringList &keys)
{
    QStringList shown;
    // Each text is parsed alone, because QKeySequence takes a comma inside one text to mean keys
    // pressed one after another. The commas joined in below only separate keys for the reader.
    for (const QString &key : keys)
        shown.append(QKeySequence(key).toString(QKeySequence::NativeText));
    return shown.join(QStringLiteral(", "));
}

// Gives one of two groups that do not overlap: the global entries, or those tied to the screen.
QVariantList rows(const QString &screen, bool everywhere)
{
    QVariantList list;
    for (const ShortcutEntry &entry : ShortcutTable::entries()) {
        const bool global = entry.scopes.contains(QStringLiteral("everywhere"));
        // For "clients" with everywhere false, the F1 entry is skipped as global, Ctrl+K is kept
        // through "home", and the balance chart entry is skipped as wallet only. Without the first
        // test, global entries would show up in both lists, since appliesTo accepts them for any
        // screen.
        if (global != everywhere || (!global && !entry.appliesTo(screen)))
            continue;
        list.append(QVariantMap{{QStringLiteral("keys"), keyText(entry.keys)},
                                {QStringLiteral("action"), entry.action}});
    }
    return list;
}

} // namespace

bool ShortcutEntry::appliesTo(const QString &screen) const
{
    // The match is exact. "clientDetailScreen" is not in kTabs, so an entry meant for that page
    // must name it beside "home", as the refresh entry does.
    return scopes.contains(QStringLiteral("everywhere")) || scopes.contains(screen)
        || (scopes.contains(QStringLiteral("home")) && kTabs.contains(screen));
}

const QList<ShortcutEntry> &ShortcutTable::entries()
{
    // The order here is the order of both listings. Ids that are not empty must stay unique,
    // because keys() stops at the first match.
    static const QList<ShortcutEntry> table{
        {QStringLiteral("keys"), {QStringLiteral("F1"), QStringLiteral("Ctrl+/")}, QStringLiteral("Show these keys"),
         {QStringLiteral("everywhere")}},
        {QStringLiteral("back"), {QStringLiteral("Alt+Left")},
         QStringLiteral("Back to the previous page (also the mouse's back button)"), {QStringLiteral("everywhere")}},
        {{}, {QStringLiteral("Escape")}, QStringLiteral("Close a page, sheet or dialog"), {QStringLiteral("everywhere")}},
        {{}, {QStringLiteral("Return")}, QStringLiteral("Next field, or submit from the last one"),
         {QStringLiteral("everywhere")}},
        {QStringLiteral("tabs"),
         {QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+2"), QStringLiteral("Ctrl+3"), QStringLiteral("Ctrl+4")},
         QStringLiteral("The Dashboard, Clients, Support and Wallet tabs"), {QStringLiteral("home")}},
        {QStringLiteral("quickSwitcher"), {QStringLiteral("Ctrl+K")},
         QStringLiteral("Find a loaded client or ticket by name, e-mail, subject or #number"), {QStringLiteral("home")}},
        {QStringLiteral("refresh"), {QStringLiteral("F5")}, QStringLiteral("Refresh the list shown"),
         {QStringLiteral("home"), QStringLiteral("clientDetailScreen"), QStringLiteral("ticketDetailScreen")}},
        {{}, {QStringLiteral("Return")}, QStringLiteral("Open the focused client or ticket"),
         {QStringLiteral("clients"), QStringLiteral("support")}},
        {QStringLiteral("find"), {QStringLiteral("Ctrl+F")}, QStringLiteral("Search the clients"),
         {QStringLiteral("clients")}},
        {QStringLiteral("copyRow"), {QStringLiteral("Ctrl+C")},
         QStringLiteral("Copy the focused row: a client's e-mail, a ticket's number and subject, a transaction"),
         {QStringLiteral("clients"), QStringLiteral("support"), QStringLiteral("wallet")}},
        {{}, {QStringLiteral("Menu"), QStringLiteral("Shift+F10")},
         QStringLiteral("The focused row's menu (also a right click)"),
         {QStringLiteral("clients"), QStringLiteral("support"), QStringLiteral("wallet")}},
        {QStringLiteral("exportCsv"), {QStringLiteral("Ctrl+E")}, QStringLiteral("Export CSV…"),
         {QStringLiteral("clients"), QStringLiteral("wallet")}},
        {{}, {QStringLiteral("Left"), QStringLiteral("Right")},
         QStringLiteral("Pick a point of the focused balance chart"), {QStringLiteral("wallet")}},
        {{}, {QStringLiteral("Delete"), QStringLiteral("Menu")}, QStringLiteral("Delete the focused saved card"),
         {QStringLiteral("wallet")}},
        {{}, {QStringLiteral("Return"), QStringLiteral("Shift+Return")},
         QStringLiteral("In the reply field: send the reply; start a new line"), {QStringLiteral("ticketDetailScreen")}},
        {{}, {QStringLiteral("Delete")}, QStringLiteral("Dismiss the focused notification in the bell's sheet"),
         {QStringLiteral("home"), QStringLiteral("clientDetailScreen"), QStringLiteral("ticketDetailScreen")}},
    };
    return table;
}

ShortcutTable *ShortcutTable::create(QQmlEngine *, QJSEngine *)
{
    static ShortcutTable *table = [] {
        auto *made = new ShortcutTable;
        // The static pointer outlives any one engine, so the object is marked as owned by C++.
        // Otherwise an engine could delete it and leave later calls with a dangling pointer.
        QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
        return made;
    }();
    return table;
}

QStringList ShortcutTable::keys(const QString &id)
{
    for (const ShortcutEntry &entry : entries()) {
        if (entry.id == id)
            return entry.keys;
    }
    return {};
}

QVariantList ShortcutTable::forScreen(const QString &screen)
{
    return rows(screen, false);
}

QVariantList ShortcutTable::everywhere()
{
    // The screen name is not looked at for global entries, so an empty one will do.
    return rows(QString(), true);
}
