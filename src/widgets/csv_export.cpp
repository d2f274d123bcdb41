/*
 * Turns clients or transactions into CSV bytes and saves them to a file the user picks. run asks
 * for the path and starts write, which builds and stores the document off the calling thread, then
 * posts the outcome once it resumes.
 */
#include "csv_export.h"

#include "app_context.h"
#include "csv_file.h"
#include "off_thread.h"

#include <QDir>
#include <QPointer>

namespace CsvExport {

namespace {

QString money(double amount)
{
    // Fixed notation with a point and no grouping, whatever the locale: 1234.5 gives "1234.50".
    return QString::number(amount, 'f', 2);
}

// The parameters are taken by value because the coroutine outlives the call that started it.
QCoro::Task<> write(QPointer<AppContext> app, QString path, std::function<QByteArray()> makeDocument, QString summary)
{
    // makeDocument runs on the worker too, so it must own its data and not touch objects of the
    // window's thread.
    auto work = [path, makeDocument = std::move(makeDocument)] { return Csv::writeAtomically(path, makeDocument()); };
    const QString failure = co_await runOffThread(std::move(work));
    // The file has been dealt with by now; without the application only the message is lost.
    if (!app)
        co_return;
    const QString shownPath = QDir::toNativeSeparators(path);
    if (failure.isEmpty())
        app->messages()->showSuccess(QStringLiteral("Exported %1 to %2").arg(summary, shownPath));
    else
        app->messages()->showError(QStringLiteral("Could not export to %1: %2").arg(shownPath, failure));
}

} // namespace

QByteArray clientsDocument(const QList<Client> &clients)
{
    QList<QStringList> rows;
    rows.reserve(clients.size());
    for (const Client &client : clients) {
        // Converted to local time before the date is taken, since a moment near midnight can fall
        // on another day in UTC.
        rows.append({client.name(), client.email(), QString::number(client.activeServicesCount()),
                     client.createdAt().toLocalTime().date().toString(Qt::ISODate)});
    }
    return Csv::document(
        {QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Active services"), QStringLiteral("Created")},
        rows);
}

QByteArray transactionsDocument(const QList<Transaction> &transactions)
{
    QList<QStringList> rows;
    rows.reserve(transactions.size());
    for (const Transaction &transaction : transactions) {
        // Any type other than Topup is written as a purchase.
        const bool topUp = transaction.type() == TransactionType::Topup;
        rows.append({transaction.createdAt().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                     topUp ? QStringLiteral("Top-up") : QStringLiteral("Purchase"), transaction.description(),
                     money(transaction.amount()), money(transaction.balanceAfter())});
    }
    return Csv::document({QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Description"),
                          QStringLiteral("Amount"), QStringLiteral("Balance after")},
                         rows);
}

QString suggestedName(const QString &stem, const QDate &day)
{
    return QStringLiteral("%1-%2.csv").arg(stem, day.toString(Qt::ISODate));
}

QString countOf(qsizetype count, const QString &one, const QString &many)
{
    // Only 1 takes the singular, so zero reads "0 clients".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

void run(AppContext *app, const QString &suggestedName, std::function<QByteArray()> makeDocument,
         const QString &summary)
{
    if (!app)
        return;
    // The answer may come after the application is gone, hence the guarded pointer in the capture.
    app->saveLocations().chooseSaveLocation(
        suggestedName, [app = QPointer(app), makeDocument = std::move(makeDocument), summary](const QString &path) {
            // The task is dropped on purpose: the coroutine runs on by itself and reports through
            // the message bar.
            if (app && !path.isEmpty())
                static_cast<void>(write(app, path, makeDocument, summary));
        });
}

} // namespace CsvExport
