/*
 * Checks GetKeyValue and StartSysInfo against scripted registries and a recording desktop, and the
 * artwork against its expected sizes. A data slot fills the rows and the slot of the same name
 * without "_data" runs once per row. The registry tests set the variable to "before" ahead of the
 * call, so that a text that was kept, emptied or replaced can be told apart. FakeRegistry and
 * FakeHost keep their state per row, since both are made inside the test slot. The last test uses
 * the real DesktopSysInfoHost on a temporary folder.
 */
#include "RegistryBackends.h"
#include "SysInfo.h"
#include "VelmoResources.h"

#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <stdexcept>

namespace {

// An in-memory registry under kHKeyLocalMachine that counts the keys left open.
class FakeRegistry : public RegistryApi
{
public:
    // The bytes are handed out exactly as stored: a closing zero is there when the test put one in
    // and not otherwise.
    struct Value
    {
        quint32 type;
        QByteArray data;
    };

    // QMap's operator[] creates a missing key, so a test that sets a value needs no addKey first.
    // Setting the same name again replaces the value.
    void set(const QString& key, const QString& name, quint32 type, const QByteArray& data)
    {
        m_keys[key][name] = Value{type, data};
    }
    // Reading through operator[] is enough to insert an empty value map. The key then opens, but
    // every query in it answers "not found".
    void addKey(const QString& key) { m_keys[key]; }
    // From here on openKey throws before it records anything, so accessAsked and openKeys stay as
    // they were.
    void throwOnOpen() { m_throw = true; }

    // Goes up with a successful open and down with a close. A key left open ends above 0, one
    // closed too often below 0.
    int openKeys = 0;
    QList<quint32> accessAsked;

    // The handle is the place of the name in m_opened counted from 1: the first key opened gets 1,
    // the second 2. Names are not taken out on closing, so earlier handles keep their meaning.
    long openKey(quint32 root, const QByteArray& subKey, quint32 access, RegistryKey* key) override
    {
        if (m_throw)
            throw std::runtime_error("registry gone");
        // Noted before the key is looked up, so that the row with a missing key can check the
        // access too.
        accessAsked.append(access);
        const QString name = QString::fromLocal8Bit(subKey);
        if (root != kHKeyLocalMachine || !m_keys.contains(name))
            return kRegFileNotFound;
        m_opened.append(name);
        *key = RegistryKey(m_opened.size());
        ++openKeys;
        return kRegSuccess;
    }

    // size works both ways: the caller gives the room in data and gets back the size of the value,
    // also when the value does not fit and nothing is copied.
    long queryValue(RegistryKey key, const QByteArray& name, quint32* type, char* data,
                    quint32* size) override
    {
        // Turns the handle back into a list index, so handle 1 reads entry 0. An index out of
        // range gives an empty name and then an empty map, which ends as "not found".
        const auto values = m_keys.value(m_opened.value(int(key) - 1));
        const auto it = values.find(QString::fromLocal8Bit(name));
        if (it == values.end())
            return kRegFileNotFound;
        *type = it->type;
        // Kept aside because the next line overwrites *size; without the copy the value's size
        // would be compared with itself.
        const quint32 capacity = *size;
        *size = quint32(it->data.size());
        if (*size > capacity)
            return kRegMoreData;
        std::memcpy(data, it->data.constData(), it->data.size());
        return kRegSuccess;
    }

    // The handle is ignored: the tests check that opens and closes balance, not which key was
    // closed.
    long closeKey(RegistryKey) override
    {
        --openKeys;
        return kRegSuccess;
    }

private:
    // Key path, then value name, then value. QMap compares text with case, so a test must spell
    // both as the code under test asks for them.
    QMap<QString, QMap<QString, Value>> m_keys;
    QStringList m_opened;
    bool m_throw = false;
};

// Records what StartSysInfo asks of the desktop, starting nothing.
class FakeHost : public SysInfoHost
{
public:
    QStringList existingFiles;
    // The answer to every startProgram. The attempt is recorded before it is given, so a failed
    // start shows in started as well.
    bool startWorks = true;
    QStringList filesTested;
    QStringList started;
    QStringList messages; // "title|text"

    // The path is noted even when the answer is no, which lets a test prove that no file was
    // tested at all.
    bool isNormalFile(const QString& path) override
    {
        filesTested.append(path);
        return existingFiles.contains(path);
    }
    bool startProgram(const QString& path) override
    {
        started.append(path);
        return startWorks;
    }
    void showMessage(const QString& title, const QString& text) override
    {
        messages.append(title + QLatin1Char('|') + text);
    }
};

// Title and text joined as FakeHost stores them. startSysInfo compares the whole list, so a
// message shown twice fails.
const QString kUnavailableMessage =
    QStringLiteral("VELMO|System Information Is Unavailable At This Time");

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void resourcesLoad_data();
    void resourcesLoad();

    void getKeyValue_data();
    void getKeyValue();
    void systemToolRegistry_data();
    void systemToolRegistry();

    void startSysInfo_data();
    void startSysInfo();
    void desktopHostRefusesWhatItCannotStart();
};

// The artwork comes from a static library; a lost resource registration shows up here.
void TestAbout::resourcesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("icon") << QString::fromLatin1(kVelmoIconPath) << QSize(32, 32);
    QTest::newRow("start picture")
        << QString::fromLatin1(kVelmoStartPicturePath) << QSize(472, 292);
}

// A path missing from the resources gives a null image. That is checked first, so the failure
// names the path instead of reporting an odd size.
void TestAbout::resourcesLoad()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

// When valueExists is false, type and data are fillers that are not stored. A failed read is
// expected to empty the text, not to leave "before" in it.
void TestAbout::getKeyValue_data()
{
    QTest::addColumn<bool>("keyExists");
    QTest::addColumn<bool>("valueExists");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("expectedResult");
    QTest::addColumn<QString>("expectedKeyVal");

    const QByteArray path("C:\\Programmi\\info.exe");
    QTest::newRow("text") << true << true << kRegSz << path << true << QString::fromLatin1(path);
    // With or without its closing zero the stored path must read the same, so the zero is dropped
    // when present and not required.
    QTest::newRow("text sized with its zero")
        << true << true << kRegSz << QByteArray(path + '\0') << true << QString::fromLatin1(path);
    QTest::newRow("empty text") << true << true << kRegSz << QByteArray(1, '\0') << true
                                << QString();
    // 1024 bytes without a closing zero is the longest text accepted here; the row with 1025 bytes
    // marks the first size refused.
    QTest::newRow("text of 1024 bytes") << true << true << kRegSz << QByteArray(1024, 'a') << true
                                        << QString(1024, QLatin1Char('a'));
    // The low byte comes first: 78 56 34 12 is 0x12345678, written out in decimal as 305419896.
    QTest::newRow("number") << true << true << kRegDword << QByteArray("\x78\x56\x34\x12", 4)
                            << true << QStringLiteral("305419896");
    // Every byte counts at its own place, zero bytes included.
    QTest::newRow("number with zero bytes")
        << true << true << kRegDword << QByteArray("\x00\x01\x00\x00", 4) << true
        << QStringLiteral("256");
    // Four bytes of 0xff must give 4294967295; read as a signed number they would give -1.
    QTest::newRow("number with top bit") << true << true << kRegDword << QByteArray(4, '\xff')
                                         << true << QStringLiteral("4294967295");
    // The call succeeds yet leaves the text alone, so a true result does not prove that something
    // was read.
    QTest::newRow("other type keeps KeyVal")
        << true << true << quint32(3) << QByteArray("\x01\x02") << true << QStringLiteral("before");
    QTest::newRow("value over 1024 bytes")
        << true << true << kRegSz << QByteArray(1025, 'a') << false << QString();
    // Here the key opens and has to be closed again although the read fails; in the next row
    // nothing is opened.
    QTest::newRow("missing value") << true << false << kRegSz << QByteArray() << false << QString();
    QTest::newRow("missing key") << false << false << kRegSz << QByteArray() << false << QString();
}

void TestAbout::getKeyValue()
{
    QFETCH(bool, keyExists);
    QFETCH(bool, valueExists);
    QFETCH(quint32, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, expectedResult);
    QFETCH(QString, expectedKeyVal);

    const QString key = QStringLiteral("SOFTWARE\\Scuola\\Velmo");
    FakeRegistry registry;
    if (keyExists)
        registry.addKey(key);
    if (valueExists)
        registry.set(key, QStringLiteral("Dato"), type, data);

    QString keyVal = QStringLiteral("before");
    QCOMPARE(GetKeyValue(registry, kHKeyLocalMachine, key, QStringLiteral("Dato"), keyVal),
             expectedResult);
    QCOMPARE(keyVal, expectedKeyVal);
    // Holds for the failing rows too: a read that gives up half way must still close its key.
    QCOMPARE(registry.openKeys, 0);
    // Comparing the whole list also proves that the key is opened once, with no second try after a
    // failure.
    QCOMPARE(registry.accessAsked, QList<quint32>{0x2003F});
}

void TestAbout::systemToolRegistry_data()
{
    QTest::addColumn<QStringList>("onPath");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("expectedResult");
    QTest::addColumn<QString>("expectedKeyVal");

    // hardinfo stands last here and still wins in the rows below, so the preference comes from
    // defaultSystemTools() and not from this order.
    const QStringList all{QStringLiteral("gnome-system-monitor"), QStringLiteral("kinfocenter"),
                          QStringLiteral("hardinfo")};
    QTest::newRow("first of the list wins")
        << all << kSysInfoPathKey << true << QStringLiteral("/usr/bin/hardinfo");
    QTest::newRow("a later one when the first is missing")
        << QStringList{QStringLiteral("gnome-system-monitor")} << kSysInfoPathKey << true
        << QStringLiteral("/usr/bin/gnome-system-monitor");
    QTest::newRow("key name in other case")
        << all << kSysInfoPathKey.toUpper() << true << QStringLiteral("/usr/bin/hardinfo");
    QTest::newRow("none installed") << QStringList() << kSysInfoPathKey << false << QString();
    // All the tools are present and the folder key still fails: this registry answers for the
    // program path alone.
    QTest::newRow("folder location absent") << all << kSysInfoFolderKey << false << QString();
}

void TestAbout::systemToolRegistry()
{
    QFETCH(QStringList, onPath);
    QFETCH(QString, key);
    QFETCH(bool, expectedResult);
    QFETCH(QString, expectedKeyVal);

    // A null text from the lookup means "not installed". The lambda holds onPath by reference,
    // which works because both live until the end of the slot.
    SystemToolRegistry registry(defaultSystemTools(), [&](const QString& name) {
        return onPath.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    });
    // The comparison heeds case, so the upper-case path key is not taken for the folder key and
    // gets the path value name as it should.
    const QString valueName = key == kSysInfoFolderKey ? kSysInfoFolderValue : kSysInfoPathValue;
    QString keyVal = QStringLiteral("before");
    QCOMPARE(GetKeyValue(registry, kHKeyLocalMachine, key, valueName, keyVal), expectedResult);
    QCOMPARE(keyVal, expectedKeyVal);
}

void TestAbout::startSysInfo_data()
{
    QTest::addColumn<QString>("location1"); // null: absent
    QTest::addColumn<QString>("location2"); // null: absent
    QTest::addColumn<QStringList>("existingFiles");
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<QStringList>("expectedStarted");
    QTest::addColumn<bool>("expectedMessage");
    QTest::addColumn<bool>("backendThrows");

    const QString tool = QStringLiteral("/usr/bin/hardinfo");
    const QString folder = QStringLiteral("/opt/strumenti");
    const QString inFolder = folder + QDir::separator() + QStringLiteral("MSINFO32.EXE");
    // Both locations are set and no file exists: location 1 wins and is started without a look at
    // the disk.
    QTest::newRow("location 1 started as read, no file test")
        << tool << folder << QStringList() << true << QStringList{tool} << false << false;
    QTest::newRow("location 1 does not start")
        << tool << QString() << QStringList() << false << QStringList{tool} << true << false;
    // Location 2 names a folder, so the program name is joined to it, and the result must pass the
    // file test before it is started.
    QTest::newRow("location 2 with its program") << QString() << folder << QStringList{inFolder}
                                                 << true << QStringList{inFolder} << false << false;
    QTest::newRow("location 2 without its program")
        << QString() << folder << QStringList() << true << QStringList() << true << false;
    // The program is on disk but neither location names it, so it must not be found by chance.
    QTest::newRow("nothing found") << QString() << QString() << QStringList{inFolder} << true
                                   << QStringList() << true << false;
    // Both locations would be usable, but the first open throws: the exception must end in the
    // message, with nothing started.
    QTest::newRow("backend throws")
        << tool << folder << QStringList{inFolder} << true << QStringList() << true << true;
}

void TestAbout::startSysInfo()
{
    QFETCH(QString, location1);
    QFETCH(QString, location2);
    QFETCH(QStringList, existingFiles);
    QFETCH(bool, startWorks);
    QFETCH(QStringList, expectedStarted);
    QFETCH(bool, expectedMessage);
    QFETCH(bool, backendThrows);

    FakeRegistry registry;
    if (backendThrows)
        registry.throwOnOpen();
    // Null means absent, while an empty text would be stored. Location 1 is written with a closing
    // zero and location 2 without, so both forms are read on the way.
    if (!location1.isNull())
        registry.set(kSysInfoPathKey, kSysInfoPathValue, kRegSz, location1.toLocal8Bit() + '\0');
    if (!location2.isNull())
        registry.set(kSysInfoFolderKey, kSysInfoFolderValue, kRegSz, location2.toLocal8Bit());
    FakeHost host;
    host.existingFiles = existingFiles;
    host.startWorks = startWorks;

    StartSysInfo(registry, host);
    QCOMPARE(host.started, expectedStarted);
    QCOMPARE(host.messages, expectedMessage ? QStringList{kUnavailableMessage} : QStringList());
    if (!location1.isNull())
        QCOMPARE(host.filesTested, QStringList()); // location 1 is started untested
    QCOMPARE(registry.openKeys, 0);
}

// The file is empty and not made executable, which is enough because it is just tested for being a
// normal file and not started.
void TestAbout::desktopHostRefusesWhatItCannotStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("MSINFO32.EXE"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    DesktopSysInfoHost host;
    QVERIFY(host.isNormalFile(file));
    QVERIFY(!host.isNormalFile(dir.path()));
    QVERIFY(!host.isNormalFile(dir.filePath(QStringLiteral("nessuno"))));
    // An empty path (a value of another type at location 1) and a missing program fail.
    QVERIFY(!host.startProgram(QString()));
    QVERIFY(!host.startProgram(dir.filePath(QStringLiteral("nessuno"))));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here;
// without it the meta-object is missing at link time.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
