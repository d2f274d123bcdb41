#pragma once

// "Export CSV…" of the Clients and Wallet tabs: the list as a table, a file
// the user picks, the writing on a worker (a slow disk never holds up the
// window), and the message bar's word on where the file went or why it could
// not be written. The message comes even when the tab was left meanwhile.

#include "client.h"
#include "transaction.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class AppContext;

namespace CsvExport {

// Name, e-mail, active services and the creation day (ISO 8601, local time).
[[nodiscard]] QByteArray clientsDocument(const QList<Client> &clients);
// Date and time (local), type, description, the signed amount and the
// balance after it, as plain numbers with two decimals.
[[nodiscard]] QByteArray transactionsDocument(const QList<Transaction> &transactions);

// "clients-2026-05-04.csv" for the stem "clients".
[[nodiscard]] QString suggestedName(const QString &stem, const QDate &day = QDate::currentDate());
// "1 client", "3 clients".
[[nodiscard]] QString countOf(qsizetype count, const QString &one, const QString &many);

// Asks the application's save-location picker for a file, then writes the
// document made by makeDocument (on the worker) and posts the outcome, which
// names summary ("3 clients"). Nothing happens when the user cancels.
void run(AppContext *app, const QString &suggestedName, std::function<QByteArray()> makeDocument,
         const QString &summary);

} // namespace CsvExport
