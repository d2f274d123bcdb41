// The window icon: no file is read before its size is asked for, and each
// size asked comes from the smallest file that covers it, never enlarged.

#include "window_icon.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One solid colour per file, so a pixmap tells which file it came from.
void writeFile(const QTemporaryDir &folder, int side, QColor colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(folder.filePath(QStringLiteral("%1.png").arg(side))));
}

QString patternIn(const QTemporaryDir &folder)
{
    return folder.filePath(QStringLiteral("%1.png"));
}

} // namespace

class TestWindowIcon : public QObject
{
    Q_OBJECT

private slots:
    void filesAreReadWhenTheirSizeIsAsked();
    void sizeAskedComesFromTheFileThatCoversIt_data();
    void sizeAskedComesFromTheFileThatCoversIt();
};

// The files appear only after the icon was made: an icon that read them
// when it was made would have nothing to show.
void TestWindowIcon::filesAreReadWhenTheirSizeIsAsked()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QIcon icon = WindowIcon::fromSizes(patternIn(folder), {32, 16});
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));

    writeFile(folder, 16, Qt::red);
    writeFile(folder, 32, Qt::blue);
    const QImage drawn = icon.pixmap(QSize(32, 32)).toImage();
    QCOMPARE(drawn.size(), QSize(32, 32));
    QCOMPARE(drawn.pixelColor(16, 16), QColor(Qt::blue));
}

void TestWindowIcon::sizeAskedComesFromTheFileThatCoversIt_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("given");
    QTest::addColumn<QColor>("file");

    QTest::newRow("a file's own size") << QSize(16, 16) << QSize(16, 16) << QColor(Qt::red);
    QTest::newRow("between two files: the larger, scaled down") << QSize(20, 20) << QSize(20, 20) << QColor(Qt::blue);
    QTest::newRow("wider than high: the wider side decides") << QSize(24, 12) << QSize(12, 12) << QColor(Qt::blue);
    QTest::newRow("above the largest: the largest, not enlarged") << QSize(64, 64) << QSize(32, 32) << QColor(Qt::blue);
}

void TestWindowIcon::sizeAskedComesFromTheFileThatCoversIt()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, given);
    QFETCH(QColor, file);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeFile(folder, 16, Qt::red);
    writeFile(folder, 32, Qt::blue);
    const QIcon icon = WindowIcon::fromSizes(patternIn(folder), {16, 32});

    const QImage drawn = icon.pixmap(asked).toImage();
    QCOMPARE(drawn.size(), given);
    QCOMPARE(drawn.pixelColor(given.width() / 2, given.height() / 2), file);
}

QTEST_MAIN(TestWindowIcon)
#include "test_window_icon.moc"
