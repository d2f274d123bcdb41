// The update check: version comparison, the manifest read from a local HTTP
// portal (good, bad, slow and oversized answers), and which download
// addresses reach the browser.

#include "auto_update_service.h"
#include "portal_fixture.h"
#include "recording_url_opener.h"
#include "task_runner.h"

#include <QTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// The tests take an update through its three steps: isNewer() compares two version texts,
// checkForUpdate() fetches the manifest and answers with an optional UpdateInfo, and
// downloadUpdate() hands an address to an opener that records it instead of starting a browser. A
// manifest that is missing, malformed, late or too large is not an error: the task ends well and
// holds no update. The running version is 1.0.0 throughout, which is what the offered versions are
// measured against. This limit is passed to the service where a manifest is fetched, and the late
// reply's delay is derived from it.
constexpr std::chrono::milliseconds kTimeLimit = 700ms;

// Makes a JSON string by adding quotes and nothing else, so the text must not contain quotes or
// backslashes.
QByteArray quoted(const char *text)
{
    return '"' + QByteArray(text) + '"';
}

// Version and url are pasted in as raw JSON, which lets a row send a wrong type such as 2, null or
// [1]; a text value has to go through quoted() first. The extra part must begin with its own
// comma.
QByteArray manifest(const QByteArray &version, const QByteArray &url, const QByteArray &extra = {})
{
    return R"({"version": )" + version + R"(, "url": )" + url + extra + "}";
}

// A valid manifest whose "notes" pad it to about this many bytes.
QByteArray paddedManifest(qsizetype bytes)
{
    // The 2 subtracted below is the closing quote and brace, so the result is exactly the
    // requested size as long as that is at least the head plus 2. For a smaller number the padding
    // is empty and the result comes out longer.
    const QByteArray head = R"({"version": "1.2.0", "url": "https://dl.example/h.msi", "notes": ")";
    return head + QByteArray(bytes - head.size() - 2, 'n') + "\"}";
}

} // namespace

// Lets a FakeReply be a column of a data table and be read back with QFETCH. The macro has to
// stand outside any namespace, hence its place after the unnamed one.
Q_DECLARE_METATYPE(FakeReply)

class TestAutoUpdateService : public QObject
{
    Q_OBJECT

private slots:
    void isNewer_data()
    {
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        QTest::newRow("patch above") << "1.0.1" << "1.0.0" << true;
        QTest::newRow("same") << "1.0.0" << "1.0.0" << false;
        QTest::newRow("older") << "0.9.9" << "1.0.0" << false;
        // Missing parts count as 0, so "1.0" equals "1.0.0"; just the first three parts are
        // compared.
        QTest::newRow("two parts, same") << "1.0" << "1.0.0" << false;
        QTest::newRow("one part: 2 is 2.0.0") << "2" << "1.0.0" << true;
        QTest::newRow("fourth part ignored") << "1.0.0.5" << "1.0.0" << false;
        QTest::newRow("letters count as 0") << "1.x.0" << "1.0.0" << false;
        QTest::newRow("x.1 is 0.1.0") << "x.1" << "1.0.0" << false;
        // 10 is above 9 as a number, although "1.10.0" sorts before "1.9.0" as text.
        QTest::newRow("numbers, not text") << "1.10.0" << "1.9.0" << true;
        QTest::newRow("first difference decides") << "1.3.0" << "1.2.9" << true;
        QTest::newRow("smaller earlier part wins") << "1.2.9" << "1.3.0" << false;
        // The empty middle piece is 0, so this reads as 1.0.1 and is above 1.0.0.
        QTest::newRow("empty pieces count as 0") << "1..1" << "1.0.0" << true;
        // The last piece is "1-beta", which is not a number and becomes 0. The version reads as
        // 1.0.0 and is not offered.
        QTest::newRow("suffix makes the piece 0") << "1.0.1-beta" << "1.0.0" << false;
        QTest::newRow("empty") << "" << "1.0.0" << false;
        // A piece too large for an integer is treated like letters and becomes 0, giving 1.0.0
        // rather than an overflowed value.
        QTest::newRow("huge piece is not a number") << "1.99999999999999999999999" << "1.0.0" << false;
    }

    void isNewer()
    {
        QFETCH(QString, latest);
        QFETCH(QString, current);
        QFETCH(bool, newer);
        QCOMPARE(AutoUpdateService::isNewer(latest, current), newer);
    }

    void checkForUpdate_data()
    {
        QTest::addColumn<FakeReply>("reply");
        // An empty text means that no update is offered; otherwise it is the version expected in
        // the answer.
        QTest::addColumn<QString>("offered");
        const QByteArray url = quoted("https://dl.example/halvane.msi");
        QTest::newRow("newer") << FakeReply::raw(manifest(quoted("1.0.1"), url)) << "1.0.1";
        // The version is handed on as the manifest wrote it, "2", even though it is compared as
        // 2.0.0.
        QTest::newRow("newer, other keys ignored")
            << FakeReply::raw(manifest(quoted("2"), url, ", \"notes\": \"Faster\", \"size\": 12")) << "2";
        QTest::newRow("same") << FakeReply::raw(manifest(quoted("1.0.0"), url)) << "";
        QTest::newRow("older") << FakeReply::raw(manifest(quoted("0.9.9"), url)) << "";
        QTest::newRow("no url") << FakeReply::raw("{\"version\": \"1.2.0\"}") << "";
        QTest::newRow("empty url") << FakeReply::raw(manifest(quoted("1.2.0"), quoted(""))) << "";
        QTest::newRow("null url") << FakeReply::raw(manifest(quoted("1.2.0"), "null")) << "";
        QTest::newRow("no version") << FakeReply::raw("{\"url\": \"https://dl.example/h.msi\"}") << "";
        // The number 2 would be newer if it were a text; the type alone rules the manifest out.
        QTest::newRow("version not a text") << FakeReply::raw(manifest("2", url)) << "";
        QTest::newRow("url not a text") << FakeReply::raw(manifest(quoted("1.2.0"), "[1]")) << "";
        // The body is a valid manifest for a newer version, so it is the status that makes the
        // service ignore it.
        QTest::newRow("404") << FakeReply::raw(manifest(quoted("1.2.0"), url), 404) << "";
        QTest::newRow("500") << FakeReply::raw(manifest(quoted("1.2.0"), url), 500) << "";
        QTest::newRow("not JSON") << FakeReply::raw("<html>Not here</html>") << "";
        QTest::newRow("JSON, not an object") << FakeReply::raw("[\"1.2.0\"]") << "";
        QTest::newRow("empty body") << FakeReply::raw("") << "";
        // The reply comes after 700 + 800 = 1500 ms, more than twice the limit, so a slow test
        // machine does not blur the result.
        QTest::newRow("slower than the limit")
            << FakeReply::raw(manifest(quoted("1.2.0"), url)).after(kTimeLimit + 800ms) << "";
        // 65520 bytes, 16 below the cap of 65536, is still read in full; the next row is one byte
        // above the cap and is dropped although its JSON is valid.
        QTest::newRow("just under 64 KiB") << FakeReply::raw(paddedManifest(64 * 1024 - 16)) << "1.2.0";
        QTest::newRow("over 64 KiB") << FakeReply::raw(paddedManifest(64 * 1024 + 1)) << "";
        QTest::newRow("far over 64 KiB") << FakeReply::raw(paddedManifest(8 * 1024 * 1024)) << "";
    }

    void checkForUpdate()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, offered);
        PortalFixture fixture;
        fixture.signIn();
        fixture.portal.next(reply);
        const AutoUpdateService updates(fixture.environment, std::make_shared<RecordingUrlOpener>(), kTimeLimit);

        const auto outcome = runTask(updates.checkForUpdate());
        // This holds for each row, including the bad replies: the check stays silent instead of
        // failing the task.
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
        // One request per check, so a bad answer is not asked for again.
        QCOMPARE(fixture.portal.requests().size(), 1);
        // Two layers: the task's value, and inside it the optional update. The reference points
        // into outcome, which must stay alive.
        const std::optional<UpdateInfo> &update = *outcome.value;
        QCOMPARE(update.has_value(), !offered.isEmpty());
        if (update) {
            QCOMPARE(update->version, offered);
            QVERIFY(update->url.startsWith(QLatin1String("https://dl.example/")));
        }
    }

    // A plain GET of the manifest: the session token stays with the portal's
    // own requests.
    void manifestRequestCarriesNoCredentials()
    {
        PortalFixture fixture;
        fixture.signIn(QStringLiteral("secret-token"));
        fixture.portal.next(FakeReply::raw(manifest(quoted("1.2.0"), quoted("https://dl.example/h.msi"))));
        const AutoUpdateService updates(fixture.environment, std::make_shared<RecordingUrlOpener>(), kTimeLimit);

        const auto outcome = runTask(updates.checkForUpdate());
        // Both layers must be filled before the double dereference below.
        QVERIFY(outcome.ok() && outcome.value->has_value());
        QCOMPARE(updates.updateMessage(**outcome.value),
                 QStringLiteral("A new version (1.2.0) is available. You are on 1.0.0."));

        QCOMPARE(fixture.portal.requests().size(), 1);
        const RecordedRequest &request = fixture.portal.requests()[0];
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QByteArray("/desktop-update.json"));
        QVERIFY(request.body.isEmpty());
        // The values are searched for the token under any header name, and the names are checked
        // as well, so an empty or altered credential header would also be caught. Header names are
        // compared without regard to case, as HTTP treats them; the name is passed along so a
        // failure tells which header it was.
        for (const auto &[name, value] : request.headers) {
            QVERIFY2(!value.contains("secret-token"), name.constData());
            QVERIFY2(name.compare("X-HV-TOKEN", Qt::CaseInsensitive) != 0, name.constData());
            QVERIFY2(name.compare("Authorization", Qt::CaseInsensitive) != 0, name.constData());
            QVERIFY2(name.compare("Cookie", Qt::CaseInsensitive) != 0, name.constData());
        }
    }

    // A portal that cannot be reached gives the same result as a bad manifest: a task that ends
    // well and holds no update.
    void unreachablePortalIsSilent()
    {
        PortalFixture fixture;
        const AutoUpdateService updates(fixture.unreachableEnvironment(), std::make_shared<RecordingUrlOpener>(),
                                        kTimeLimit);
        const auto outcome = runTask(updates.checkForUpdate());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
        QVERIFY(!outcome.value->has_value());
    }

    void downloadUpdate_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://dl.example/halvane-1.2.0.msi" << true;
        // Scheme and host are matched without regard to case.
        QTest::newRow("https, upper case") << "HTTPS://DL.EXAMPLE/h.msi" << true;
        QTest::newRow("https, padded") << "  https://dl.example/h.msi\n" << true;
        QTest::newRow("http") << "http://dl.example/h.msi" << false;
        QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:8080/h.msi" << true;
        QTest::newRow("http on localhost") << "http://localhost/h.msi" << true;
        QTest::newRow("http on ::1") << "http://[::1]:9000/h.msi" << true;
        QTest::newRow("http, loopback-looking host") << "http://127.0.0.1.evil.example/h.msi" << false;
        QTest::newRow("file") << "file:///tmp/h.msi" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://dl.example/h.msi" << false;
        // The scheme is right, but without a host there is nothing to open.
        QTest::newRow("no host") << "https:///h.msi" << false;
        QTest::newRow("not an address") << "download here" << false;
        QTest::newRow("empty") << "" << false;
    }

    void downloadUpdate()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        PortalFixture fixture;
        auto opener = std::make_shared<RecordingUrlOpener>();
        // No time limit is given, as downloadUpdate() answers directly and fetches nothing itself.
        const AutoUpdateService updates(fixture.environment, opener);

        QCOMPARE(updates.downloadUpdate(url), opens);
        QCOMPARE(opener->opened.size(), opens ? 1 : 0);
        // A rejected address must not reach the opener at all, so there is an entry to look at
        // only in the accepted rows. QUrl lowers the case of scheme and host, and the trimming
        // mirrors what the service does with the padded row.
        if (opens)
            QCOMPARE(opener->opened[0], QUrl(url.trimmed()));
    }

    // An acceptable address is not enough for true: the opener has the last word, and its refusal
    // comes back as the result of downloadUpdate().
    void downloadRespectsTheOpenersRefusal()
    {
        PortalFixture fixture;
        auto opener = std::make_shared<RecordingUrlOpener>();
        opener->allowed = false;
        const AutoUpdateService updates(fixture.environment, opener);
        QVERIFY(!updates.downloadUpdate(QStringLiteral("https://dl.example/h.msi")));
        QVERIFY(opener->opened.isEmpty());
    }
};

// No window is needed, since the opener is a recording one.
QTEST_GUILESS_MAIN(TestAutoUpdateService)
#include "test_auto_update_service.moc"
