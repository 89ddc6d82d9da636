#include <QImage>
#include <QTest>

#include "VelmoResources.h"

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void resourcesLoad_data();
    void resourcesLoad();
};

// The artwork comes from a static library; a lost resource registration shows up here.
void TestAbout::resourcesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("icon") << QString::fromLatin1(kVelmoIconPath) << QSize(32, 32);
    QTest::newRow("start picture") << QString::fromLatin1(kVelmoStartPicturePath)
                                   << QSize(472, 292);
}

void TestAbout::resourcesLoad()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
