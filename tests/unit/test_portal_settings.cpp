// The portal origin and the endpoint derived from it.

#include "app_settings.h"
#include "keychain_secure_store.h"
#include "portal_settings.h"

#include <QTest>

// The first slots try the rules on made-up origins; the last one checks the values and the store
// that the program really ships with.
class TestPortalSettings : public QObject
{
    Q_OBJECT

private slots:
    void acceptableOrigins_data();
    void acceptableOrigins();
    void endpointKeepsOnlyTheOrigin();
    void productionSettingsAreSound();
};

void TestPortalSettings::acceptableOrigins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("https") << "https://portal.example.com" << true;
    QTest::newRow("https with port") << "https://portal.example.com:8443" << true;
    QTest::newRow("plain http") << "http://portal.example.com" << false;
    QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:8787" << true;
    QTest::newRow("http on localhost") << "http://localhost:8787" << true;
    QTest::newRow("http on ::1") << "http://[::1]:8787" << true;
    // The host begins with the loopback address but is an ordinary domain name, so a test of the
    // host's beginning alone would wrongly let plain http through.
    QTest::newRow("loopback lookalike") << "http://127.0.0.1.example.com" << false;
    QTest::newRow("user info") << "https://user@portal.example.com" << false;
    QTest::newRow("other scheme") << "ftp://portal.example.com" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPortalSettings::acceptableOrigins()
{
    QFETCH(QString, origin);
    QFETCH(bool, acceptable);
    QCOMPARE(PortalSettings::isAcceptableOrigin(QUrl(origin)), acceptable);
}

void TestPortalSettings::endpointKeepsOnlyTheOrigin()
{
    PortalSettings settings;
    // The origin ends in a slash on purpose: the endpoint must still have a single slash before
    // its path, and must keep the port.
    settings.origin = QUrl(QStringLiteral("https://portal.example.com:8443/"));
    QCOMPARE(settings.endpoint(), QUrl(QStringLiteral("https://portal.example.com:8443/wp-admin/admin-ajax.php")));
}

void TestPortalSettings::productionSettingsAreSound()
{
    const PortalSettings settings = productionSettings();
    QVERIFY(PortalSettings::isAcceptableOrigin(settings.origin));
    QVERIFY(!settings.storefrontBaseDomain.isEmpty());
    QCOMPARE(settings.version, QStringLiteral("1.0.0"));
    // count() gives the bare number in the field's own unit, so a change of the duration type
    // changes this value as well.
    QCOMPARE(settings.requestTimeout.count(), 20000);
    QCOMPARE(settings.accountTimeout.count(), 15000);

    const PortalEnvironmentPtr environment = createPortalEnvironment();
    QCOMPARE(environment->settings().endpoint().path(), QStringLiteral("/wp-admin/admin-ajax.php"));
    // The cast is made on a pointer, so a store of another type gives null and a failed check, not
    // an exception.
    QVERIFY(dynamic_cast<KeychainSecureStore *>(&environment->secureStore()) != nullptr);
}

QTEST_GUILESS_MAIN(TestPortalSettings)
#include "test_portal_settings.moc"
