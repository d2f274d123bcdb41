// Store settings: the switches and the rules that settle the store's addresses.

#include "json_fixture.h"
#include "store_settings.h"

#include <QTest>

namespace {
// Base domain given to every parse in these tests. A host that ends in it yields a subdomain, as
// acme.halvane.store gives "acme"; another host, as shop.acme.com, can become the custom domain.
const QString kBase = QStringLiteral("halvane.store");

StoreSettings parse(const char *text)
{
    return StoreSettings::parse(Json::parse(text), kBase);
}
} // namespace

class TestStoreSettings : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAndDefaults();
    void addressRules_data();
    void addressRules();
    void copyWithChangesOnlyTheMargin();
};

void TestStoreSettings::fieldsAndDefaults()
{
    // An empty object is valid input. The custom domain and the storefront URL come back as
    // nullopt, while the full URL is an empty string.
    const StoreSettings defaults = parse("{}");
    QVERIFY(!defaults.storefrontActive());
    QVERIFY(!defaults.supportChat());
    QCOMPARE(defaults.profitMargin(), 0);
    QCOMPARE(defaults.currency(), QStringLiteral("USD"));
    QVERIFY(!defaults.customDomain().has_value());
    QVERIFY(!defaults.storefrontUrl().has_value());
    QVERIFY(!defaults.hasStoreUrl());
    QCOMPARE(defaults.fullStoreUrl(), QString());

    // The values have loose types on purpose: "yes", 1 and "TRUE" must read as true, and "35" as
    // the number 35. The keys are alternatives too; the last test sets the same margin and chat
    // fields through profit_margin and support_chat.
    const StoreSettings s = parse(R"({"storefront_enabled": "yes", "chat_enabled": 1, "margin": "35",
                                      "currency_code": "EUR", "store_name": "Acme", "stripe_connected": "TRUE"})");
    QVERIFY(s.storefrontActive());
    QVERIFY(s.supportChat());
    QCOMPARE(s.profitMargin(), 35);
    QCOMPARE(s.currency(), QStringLiteral("EUR"));
    QCOMPARE(s.storeName(), QStringLiteral("Acme"));
    QVERIFY(s.stripeConnected());
    QCOMPARE(s.storefrontSuffix(), QStringLiteral(".halvane.store"));
}

// Each row: the settings object, then the fields the address rules settle.
// A null QString stands for "none".
void TestStoreSettings::addressRules_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QString>("subdomain");
    QTest::addColumn<QString>("customDomain");
    QTest::addColumn<QString>("storefrontUrl");
    QTest::addColumn<QString>("storeUrl");
    QTest::addColumn<QString>("fullStoreUrl");
    // Default-constructed, so isNull() holds. The "" literals in the rows become empty strings
    // that are not null, and addressRules() relies on that difference.
    const QString none;

    // Scheme and trailing slash are dropped for the host, yet both URL getters keep the address as
    // it was sent.
    QTest::newRow("store_url outside the base domain becomes the custom domain")
        << QByteArray(R"({"subdomain": "", "store_url": "https://shop.acme.com/"})") << "" << "shop.acme.com"
        << "https://shop.acme.com/" << "shop.acme.com" << "https://shop.acme.com/";
    QTest::newRow("store_url under the base domain gives the subdomain")
        << QByteArray(R"({"store_url": "https://acme.halvane.store/", "custom_domain": "old.example"})") << "acme"
        << "old.example" << "https://acme.halvane.store/" << "acme.halvane.store" << "https://acme.halvane.store/";
    QTest::newRow("bare host keeps no scheme until opened")
        << QByteArray(R"({"storefront_url": "shop.acme.com"})") << "" << "shop.acme.com" << "shop.acme.com"
        << "shop.acme.com" << "https://shop.acme.com";
    QTest::newRow("only the subdomain") << QByteArray(R"({"subdomain": "acme"})") << "acme" << none << none
                                        << "acme.halvane.store" << "https://acme.halvane.store";
    QTest::newRow("subdomain sent as a full address")
        << QByteArray(R"({"subdomain": "https://acme.halvane.store"})") << "acme" << none << none
        << "acme.halvane.store" << "https://acme.halvane.store";
    QTest::newRow("custom domain wins over the subdomain")
        << QByteArray(R"({"subdomain": "acme", "custom_domain": "acme.com"})") << "acme" << "acme.com" << none
        << "acme.com" << "https://acme.com";
    // An empty string is still a value: customDomain() holds "" and not nullopt, while the store's
    // address falls through to the subdomain.
    QTest::newRow("empty custom domain is passed over")
        << QByteArray(R"({"subdomain": "acme", "custom_domain": ""})") << "acme" << "" << none
        << "acme.halvane.store" << "https://acme.halvane.store";
    QTest::newRow("null custom domain is none") << QByteArray(R"({"custom_domain": null})") << "" << none << none
                                                << "" << "";
    QTest::newRow("empty store_url is none, and hides later keys")
        << QByteArray(R"({"store_url": "", "storefront_url": "x.com", "subdomain": "acme"})") << "acme" << none
        << none << "acme.halvane.store" << "https://acme.halvane.store";
    // Differs from the first row only by its non-empty subdomain: the outside host no longer fills
    // customDomain(), though it still decides storeUrl(). The http scheme is kept, not raised to
    // https.
    QTest::newRow("subdomain present keeps the custom domain")
        << QByteArray(R"({"subdomain": "acme", "live_storefront_url": "http://shop.acme.com"})") << "acme" << none
        << "http://shop.acme.com" << "shop.acme.com" << "http://shop.acme.com";
    // Nothing is left once scheme and slashes are gone, so storeUrl() is empty while
    // fullStoreUrl() returns the raw text.
    QTest::newRow("store_url of slashes only") << QByteArray(R"({"store_url": "https:///"})") << "" << none
                                               << "https:///" << "" << "https:///";
}

void TestStoreSettings::addressRules()
{
    QFETCH(QByteArray, object);
    QFETCH(QString, subdomain);
    QFETCH(QString, customDomain);
    QFETCH(QString, storefrontUrl);
    QFETCH(QString, storeUrl);
    QFETCH(QString, fullStoreUrl);
    // Maps a null string to nullopt and keeps an empty one as a value, so the rows with "" and
    // with none as custom domain expect different results.
    const auto optional = [](const QString &text) {
        return text.isNull() ? std::nullopt : std::optional<QString>(text);
    };

    const StoreSettings s = parse(object.constData());
    QCOMPARE(s.subdomain(), subdomain);
    QCOMPARE(s.customDomain(), optional(customDomain));
    QCOMPARE(s.storefrontUrl(), optional(storefrontUrl));
    QCOMPARE(s.storeUrl(), storeUrl);
    QCOMPARE(s.hasStoreUrl(), !storeUrl.isEmpty());
    QCOMPARE(s.fullStoreUrl(), fullStoreUrl);
}

void TestStoreSettings::copyWithChangesOnlyTheMargin()
{
    const StoreSettings s = parse(R"({"profit_margin": 20, "subdomain": "acme", "support_chat": true})");
    const StoreSettings copy = s.copyWith(45);
    QCOMPARE(copy.profitMargin(), 45);
    QCOMPARE(s.profitMargin(), 20);
    // Setting the margin back to 20 must give an object equal to the original, so a compared field
    // that copyWith() dropped, such as the subdomain, would show here.
    QCOMPARE(copy.copyWith(20), s);
}

QTEST_GUILESS_MAIN(TestStoreSettings)
#include "test_store_settings.moc"
