/*
 * Tests the about box, the registry lookup behind its system information button and the owner that
 * shows the box. In-memory fakes stand in for the registry and the desktop, so a test sets their
 * contents, runs GetKeyValue(), StartSysInfo() or a real frmAbout, and then compares what the
 * fakes recorded. Tests with a matching _data() function run once per row of it. The window tests
 * read geometry, text, pixels and focus from a live box, and those that depend on focus or
 * activation first wait for the window to become active.
 */
#include "about/AboutBoxOwner.h"
#include "about/RegistryBackends.h"
#include "about/SysInfo.h"
#include "about/frmAbout.h"
#include "resources/VelmoResources.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <stdexcept>

namespace {

// An in-memory registry under kHKeyLocalMachine that counts the keys left open.
class FakeRegistry : public RegistryApi
{
public:
    struct Value
    {
        quint32 type;
        QByteArray data;
    };

    // Creates the key as well, so addKey() is needed only for a key that must exist without this
    // value.
    void set(const QString& key, const QString& name, quint32 type, const QByteArray& data)
    {
        m_keys[key][name] = Value{type, data};
    }
    // Indexing inserts an empty map, which is enough for openKey() to find the key while
    // queryValue() still finds no value in it.
    void addKey(const QString& key) { m_keys[key]; }
    void throwOnOpen() { m_throw = true; }

    // Goes up with each successful open and down with each close; anything but 0 after a call
    // means a leaked or doubly closed key.
    int openKeys = 0;
    QList<quint32> accessAsked;

    // The handle is the 1-based position of the key's name in m_opened: the first key opened gets
    // 1, the second 2. Zero is therefore no handle given out here.
    long openKey(quint32 root, const QByteArray& subKey, quint32 access, RegistryKey* key) override
    {
        // Throws before anything is recorded or counted, so openKeys stays right when the caller's
        // lookup is cut short.
        if (m_throw)
            throw std::runtime_error("registry gone");
        // Noted before the key is looked up, so an open that fails leaves its entry too.
        accessAsked.append(access);
        const QString name = QString::fromLocal8Bit(subKey);
        if (root != kHKeyLocalMachine || !m_keys.contains(name))
            return kRegFileNotFound;
        m_opened.append(name);
        *key = RegistryKey(m_opened.size());
        ++openKeys;
        return kRegSuccess;
    }

    // Follows the calling convention of the Windows registry: on entry *size is the room in data,
    // on return the size of the value.
    long queryValue(RegistryKey key, const QByteArray& name, quint32* type, char* data,
                    quint32* size) override
    {
        // A handle outside the list yields an empty name and so an empty map, which ends as "not
        // found". The map is held in a local because the iterator below points into it.
        const auto values = m_keys.value(m_opened.value(int(key) - 1));
        const auto it = values.find(QString::fromLocal8Bit(name));
        if (it == values.end())
            return kRegFileNotFound;
        *type = it->type;
        // The capacity must be taken before *size is overwritten. With room for 1024 bytes and a
        // value of 1025, *size becomes 1025, nothing is copied and kRegMoreData is returned.
        const quint32 capacity = *size;
        *size = quint32(it->data.size());
        if (*size > capacity)
            return kRegMoreData;
        std::memcpy(data, it->data.constData(), it->data.size());
        return kRegSuccess;
    }

    // The handle is ignored; only the balance of opens and closes matters to the tests.
    long closeKey(RegistryKey) override
    {
        --openKeys;
        return kRegSuccess;
    }

private:
    // Key name to value name to value. An entry with an empty inner map is a key that exists but
    // holds nothing.
    QMap<QString, QMap<QString, Value>> m_keys;
    // Only ever appended to, so closing a key neither shifts nor reuses the handle of another.
    QStringList m_opened;
    bool m_throw = false;
};

// Records what StartSysInfo asks of the desktop, starting nothing.
class FakeHost : public SysInfoHost
{
public:
    // The only paths isNormalFile() answers true for; the real file system is not consulted.
    QStringList existingFiles;
    bool startWorks = true;
    // Every path asked about, found or not, which lets a test prove that no file test took place.
    QStringList filesTested;
    QStringList started;
    QStringList messages; // "title|text"

    bool isNormalFile(const QString& path) override
    {
        filesTested.append(path);
        return existingFiles.contains(path);
    }
    // The attempt is recorded even when startWorks makes it fail, so a failed start still appears
    // in started.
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

// Title and text joined by a bar, in the form FakeHost::showMessage() stores them.
const QString kUnavailableMessage =
    QStringLiteral("VELMO|System Information Is Unavailable At This Time");

// VELMO_EXPECTED_VERSION has to be defined by the build as a string literal, since it is pasted
// into QStringLiteral.
QString expectedVersionText()
{
    return QStringLiteral("Versione ") + QStringLiteral(VELMO_EXPECTED_VERSION);
}

// Searches all descendants by object name and gives null when the name is missing or the widget is
// not a T.
template <typename T> T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QLatin1String(name));
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here, pairing each name_data() with name().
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

    void boxWindow();
    void boxControls_data();
    void boxControls();
    void creditsFitTheirLabel();
    void etchedRule();
    void focusAndTabOrder();
    void sysInfoButtonStartsTool();

    void ownerKeepsOneModelessBox();
    void closingDestroysBox_data();
    void closingDestroysBox();
};

// The artwork comes from a static library; a lost resource registration shows up here.
void TestAbout::resourcesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // clang-format off
    QTest::newRow("icon")
        << QString::fromLatin1(kVelmoIconPath)         << QSize(32, 32);
    QTest::newRow("start picture")
        << QString::fromLatin1(kVelmoStartPicturePath) << QSize(472, 292);
    // clang-format on
}

void TestAbout::resourcesLoad()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    // Checked before the size so that a picture that cannot be loaded is reported by its path, not
    // as a size mismatch.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

// A failed lookup is expected to empty the result, while a successful one of an unhandled type
// leaves it alone; the last column tells the two apart.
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
    // The stored size may count the terminating zero; the text must come out the same as in the
    // row above, without it.
    QTest::newRow("text sized with its zero")
        << true << true << kRegSz << QByteArray(path + '\0') << true << QString::fromLatin1(path);
    QTest::newRow("empty text") << true << true << kRegSz << QByteArray(1, '\0') << true
                                << QString();
    // Exactly fills the 1024-byte limit with no terminating zero, so no character may be lost; the
    // 1025-byte row below is the first size to fail.
    QTest::newRow("text of 1024 bytes") << true << true << kRegSz << QByteArray(1024, 'a') << true
                                        << QString(1024, QLatin1Char('a'));
    // The lowest byte comes first: 78 56 34 12 is 0x12345678, which is 305419896 in decimal.
    QTest::newRow("number") << true << true << kRegDword << QByteArray("\x78\x56\x34\x12", 4)
                            << true << QStringLiteral("305419896");
    // Every byte counts at its own place, zero bytes included.
    QTest::newRow("number with zero bytes")
        << true << true << kRegDword << QByteArray("\x00\x01\x00\x00", 4) << true
        << QStringLiteral("256");
    // Four bytes of 0xff must read as unsigned, 4294967295, and not as -1.
    QTest::newRow("number with top bit") << true << true << kRegDword << QByteArray(4, '\xff')
                                         << true << QStringLiteral("4294967295");
    // Type 3 is neither text nor number to the lookup: it reports success, yet the caller's string
    // keeps its earlier content.
    QTest::newRow("other type keeps KeyVal")
        << true << true << quint32(3) << QByteArray("\x01\x02") << true << QStringLiteral("before");
    QTest::newRow("value over 1024 bytes")
        << true << true << kRegSz << QByteArray(1025, 'a') << false << QString();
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

    // A recognisable starting value shows whether the call left the string untouched or cleared
    // it.
    QString keyVal = QStringLiteral("before");
    QCOMPARE(GetKeyValue(registry, kHKeyLocalMachine, key, QStringLiteral("Dato"), keyVal),
             expectedResult);
    QCOMPARE(keyVal, expectedKeyVal);
    // Holds for the failing rows too: a key opened before the failure must have been closed again.
    QCOMPARE(registry.openKeys, 0);
    // Exactly one open per lookup, with this access mask. The missing key row also has its entry,
    // because the fake notes the mask before it looks for the key.
    QCOMPARE(registry.accessAsked, QList<quint32>{0x2003F});
}

void TestAbout::systemToolRegistry_data()
{
    QTest::addColumn<QStringList>("onPath");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("expectedResult");
    QTest::addColumn<QString>("expectedKeyVal");

    // hardinfo stands last here yet is expected to win, so the preference must come from
    // defaultSystemTools() and not from the order of this list.
    const QStringList all{QStringLiteral("gnome-system-monitor"), QStringLiteral("kinfocenter"),
                          QStringLiteral("hardinfo")};
    QTest::newRow("first of the list wins")
        << all << kSysInfoPathKey << true << QStringLiteral("/usr/bin/hardinfo");
    QTest::newRow("a later one when the first is missing")
        << QStringList{QStringLiteral("gnome-system-monitor")} << kSysInfoPathKey << true
        << QStringLiteral("/usr/bin/gnome-system-monitor");
    // Key names are matched without regard to case, as in the Windows registry.
    QTest::newRow("key name in other case")
        << all << kSysInfoPathKey.toUpper() << true << QStringLiteral("/usr/bin/hardinfo");
    QTest::newRow("none installed") << QStringList() << kSysInfoPathKey << false << QString();
    QTest::newRow("folder location absent") << all << kSysInfoFolderKey << false << QString();
}

void TestAbout::systemToolRegistry()
{
    QFETCH(QStringList, onPath);
    QFETCH(QString, key);
    QFETCH(bool, expectedResult);
    QFETCH(QString, expectedKeyVal);

    // Replaces the search of the real PATH, so the result does not depend on what is installed; an
    // empty string means the program was not found.
    SystemToolRegistry registry(defaultSystemTools(), [&](const QString& name) {
        return onPath.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    });
    // The upper-case key is not equal to kSysInfoFolderKey either, so it rightly gets the value
    // name that belongs to the path key.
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
    // On a system with "/" as separator this is /opt/strumenti/MSINFO32.EXE, the name StartSysInfo
    // is expected to build from the folder.
    const QString inFolder = folder + QDir::separator() + QStringLiteral("MSINFO32.EXE");
    // Both locations are present and no file exists, so this row proves both that location 1 takes
    // precedence and that it is not tested for first.
    QTest::newRow("location 1 started as read, no file test")
        << tool << folder << QStringList() << true << QStringList{tool} << false << false;
    // The attempt is still listed as started, and the failure must end in the message.
    QTest::newRow("location 1 does not start")
        << tool << QString() << QStringList() << false << QStringList{tool} << true << false;
    QTest::newRow("location 2 with its program") << QString() << folder << QStringList{inFolder}
                                                 << true << QStringList{inFolder} << false << false;
    QTest::newRow("location 2 without its program")
        << QString() << folder << QStringList() << true << QStringList() << true << false;
    // The program file exists, but with no folder in the registry nothing leads to it, so only the
    // message is expected.
    QTest::newRow("nothing found") << QString() << QString() << QStringList{inFolder} << true
                                   << QStringList() << true << false;
    // Both locations would work if read. The exception has to be caught inside StartSysInfo and
    // turned into the message, or it would escape into the test.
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
    // Absence is a null string, not an empty one. Location 1 is stored with its terminating zero
    // and location 2 without, so both stored forms pass through the lookup.
    if (!location1.isNull())
        registry.set(kSysInfoPathKey, kSysInfoPathValue, kRegSz, location1.toLocal8Bit() + '\0');
    if (!location2.isNull())
        registry.set(kSysInfoFolderKey, kSysInfoFolderValue, kRegSz, location2.toLocal8Bit());
    FakeHost host;
    host.existingFiles = existingFiles;
    host.startWorks = startWorks;

    StartSysInfo(registry, host);
    QCOMPARE(host.started, expectedStarted);
    // Compares the whole list, so a message shown twice fails as well as one shown without need.
    QCOMPARE(host.messages, expectedMessage ? QStringList{kUnavailableMessage} : QStringList());
    if (!location1.isNull())
        QCOMPARE(host.filesTested, QStringList()); // location 1 is started untested
    QCOMPARE(registry.openKeys, 0);
}

void TestAbout::desktopHostRefusesWhatItCannotStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("MSINFO32.EXE"));
    writeFile(file, QByteArray());

    DesktopSysInfoHost host;
    QVERIFY(host.isNormalFile(file));
    // An existing folder is not a normal file, even though its path exists.
    QVERIFY(!host.isNormalFile(dir.path()));
    QVERIFY(!host.isNormalFile(dir.filePath(QStringLiteral("nessuno"))));
    // An empty path (a value of another type at location 1) and a missing program fail.
    QVERIFY(!host.startProgram(QString()));
    QVERIFY(!host.startProgram(dir.filePath(QStringLiteral("nessuno"))));
}

void TestAbout::boxWindow()
{
    FakeRegistry registry;
    FakeHost host;
    frmAbout box(nullptr, &registry, &host);
    QCOMPARE(box.objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Informazioni VELMO"));
    QVERIFY(!box.windowIcon().isNull());

    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowContextHelpButtonHint)));
    // Equal minimum and maximum sizes are what keep the user from resizing the box.
    QCOMPARE(box.minimumSize(), QSize(382, 251));
    QCOMPARE(box.maximumSize(), QSize(382, 251));

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The position is counted from the primary screen's corner, which need not be at 0,0 on a
    // desktop with several screens.
    QCOMPARE(box.geometry(),
             QRect(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(156, 129),
                   QSize(382, 251)));
    QVERIFY(!box.isModal());
}

void TestAbout::boxControls_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text"); // null: not compared here

    // The null text limits this row to the geometry; the size of the picture itself is checked in
    // creditsFitTheirLabel().
    QTest::newRow("picIcon") << QByteArray("picIcon") << QRect(16, 16, 36, 36) << QString();
    QTest::newRow("lblTitle") << QByteArray("lblTitle") << QRect(70, 16, 259, 32)
                              << QStringLiteral("VELMO");
    QTest::newRow("lblVersion") << QByteArray("lblVersion") << QRect(70, 52, 259, 15)
                                << expectedVersionText();
    QTest::newRow("lblDescription")
        << QByteArray("lblDescription") << QRect(70, 75, 262, 105) << QString();
    QTest::newRow("cmdOK") << QByteArray("cmdOK") << QRect(56, 200, 84, 39) << QStringLiteral("OK");
    // The ampersand marks the shortcut letter, and text() returns it along with the rest.
    QTest::newRow("cmdSysInfo") << QByteArray("cmdSysInfo") << QRect(229, 200, 84, 39)
                                << QStringLiteral("&Informazioni di sistema");
}

void TestAbout::boxControls()
{
    QFETCH(QByteArray, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    FakeRegistry registry;
    FakeHost host;
    frmAbout box(nullptr, &registry, &host);
    // Looked up as a plain QWidget because the rows mix labels and buttons.
    QWidget* control = child<QWidget>(&box, name.constData());
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    if (text.isNull())
        return;
    // Rows with a text must name a QLabel or a QPushButton; another kind of control would need a
    // branch of its own.
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QPushButton*>(control)->text(), text);
}

void TestAbout::creditsFitTheirLabel()
{
    FakeRegistry registry;
    FakeHost host;
    frmAbout box(nullptr, &registry, &host);
    auto* label = child<QLabel>(&box, "lblDescription");
    QVERIFY(label);
    // Black is asked for explicitly, so the text colour must not follow the desktop's palette.
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(child<QLabel>(&box, "lblTitle")->palette().color(QPalette::WindowText),
             QColor(Qt::black));
    // The 32-pixel icon sits in a 36-pixel control, the size boxControls_data() expects.
    QCOMPARE(child<QLabel>(&box, "picIcon")->pixmap().size(), QSize(32, 32));

    // The credits name the project's authors, its licence and where to read on, and give no
    // contact that leads nowhere.
    const QString credits = label->text();
    for (const char* part : {"gli autori di VELMO", "GPL-3.0-or-later", "README.md"})
        QVERIFY2(credits.contains(QLatin1String(part)), part);
    for (const char* contact : {"@", "example.", "http", "Contatti"})
        QVERIFY2(!credits.contains(QLatin1String(contact)), contact);

    // The blanks line the values up only while no line wraps, and nothing may be cut off below.
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QVERIFY(lines.size() >= 3);
    // Widths are measured with the label's own font, line by line, since a single line that is too
    // wide would wrap and push the rest down.
    for (const QString& line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(),
                 qPrintable(line));
    QVERIFY(lines.size() * metrics.lineSpacing() <= label->contentsRect().height());

    // Values after "label:" and a run of blanks start in one column (within a pixel).
    QList<int> columns;
    for (const QString& line : lines) {
        // Two blanks are required after the colon, so a colon in running text followed by one
        // blank is not taken for a column.
        const qsizetype colon = line.indexOf(QStringLiteral(":  "));
        if (colon < 0)
            continue;
        // Steps over the blanks to the value: in "Nome:   x" the colon is at 4 and the value at 8,
        // so the width of the first 8 characters is its column. Something other than a blank must
        // follow the run, or the index would pass the end of the line.
        qsizetype value = colon + 1;
        while (line.at(value) == u' ')
            ++value;
        columns << metrics.horizontalAdvance(line.left(value));
    }
    // Also guards the two at() calls below; credits with another number of aligned lines need this
    // count changed.
    QCOMPARE(columns.size(), 2);
    QVERIFY2(qAbs(columns.at(0) - columns.at(1)) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(columns.at(0)).arg(columns.at(1))));
}

void TestAbout::etchedRule()
{
    FakeRegistry registry;
    FakeHost host;
    frmAbout box(nullptr, &registry, &host);
    const auto& line = box.Line1();
    // Both segments share row 187 and differ only at the right end, by one pixel.
    QCOMPARE(line[0].line, QLine(2, 187, 371, 187));
    QCOMPARE(line[1].line, QLine(2, 187, 372, 187));

    // grab() paints the box without showing it. The coordinates below equal widget coordinates as
    // long as one widget unit is one pixel.
    const QImage image = box.grab().toImage();
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb white = qRgb(255, 255, 255);
    // The etched look is a grey row with a white row directly beneath it.
    QCOMPARE(image.pixel(100, 187), grey);
    QCOMPARE(image.pixel(100, 188), white);
    // Column 372 is reached only by the second segment, so grey here shows that the longer one is
    // drawn in grey.
    QCOMPARE(image.pixel(372, 187), grey);
    // The rows above and below bound the thickness, and the column past the end bounds the length.
    QVERIFY(image.pixel(100, 186) != grey && image.pixel(100, 186) != white);
    QVERIFY(image.pixel(100, 189) != white);
    QVERIFY(image.pixel(376, 187) != grey);
}

void TestAbout::focusAndTabOrder()
{
    FakeRegistry registry;
    FakeHost host;
    frmAbout box(nullptr, &registry, &host);
    auto* ok = child<QPushButton>(&box, "cmdOK");
    auto* sysInfo = child<QPushButton>(&box, "cmdSysInfo");
    QVERIFY(ok->isDefault());
    QVERIFY(!sysInfo->isDefault());

    box.show();
    // Without an active window QApplication::focusWidget() is null, so the focus checks have to
    // wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), sysInfo);
    // The second Tab returns to OK, which shows that the two buttons are the only stops in the
    // cycle.
    QTest::keyClick(sysInfo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
}

void TestAbout::sysInfoButtonStartsTool()
{
    FakeRegistry registry;
    registry.set(kSysInfoPathKey, kSysInfoPathValue, kRegSz, "/usr/bin/hardinfo");
    FakeHost host;
    frmAbout box(nullptr, &registry, &host);
    box.show();
    QTest::mouseClick(child<QPushButton>(&box, "cmdSysInfo"), Qt::LeftButton);
    // The click is handled before mouseClick() returns, so the result can be read without waiting.
    // FakeHost knows no existing files, which does not matter at location 1.
    QCOMPARE(host.started, QStringList{QStringLiteral("/usr/bin/hardinfo")});
    QVERIFY(host.messages.isEmpty());
    QVERIFY(box.isVisible());
}

void TestAbout::ownerKeepsOneModelessBox()
{
    FakeRegistry registry;
    FakeHost host;
    AboutBoxOwner owner(&registry, &host);
    // Made with new because the test deletes it midway to see what becomes of the box.
    auto* mainWindow = new QWidget;
    mainWindow->resize(300, 200);
    mainWindow->show();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow));
    QVERIFY(!owner.box());

    owner.show(mainWindow);
    // A QPointer turns null when its object is destroyed, which a plain pointer could not show at
    // the end of the test.
    QPointer<frmAbout> box = owner.box();
    QVERIFY(box);
    // Activation passes through the window system and may arrive later, hence the retrying
    // comparison.
    QTRY_COMPARE(QApplication::activeWindow(), box.data());
    QCOMPARE(box->parentWidget(), mainWindow);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(mainWindow->isEnabled());

    // Info again while the main window is in front: the same box comes to the front. (A box
    // counts as active while its main window is, so the active window itself is compared.)
    mainWindow->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), mainWindow);
    owner.show(mainWindow);
    QCOMPARE(owner.box(), box.data());
    QTRY_COMPARE(QApplication::activeWindow(), box.data());
    // Counts the boxes under the main window, so a second one created and then forgotten by the
    // owner would be noticed too.
    QCOMPARE(mainWindow->findChildren<frmAbout*>().size(), 1);

    // Leaving the program with the box open takes the box along.
    delete mainWindow;
    // The box is a child of the main window and is destroyed with it; the owner must then report
    // no box instead of a dangling pointer.
    QVERIFY(box.isNull());
    QVERIFY(!owner.box());
}

void TestAbout::closingDestroysBox_data()
{
    QTest::addColumn<QString>("how");
    // Enter and Esc are expected to act through the OK button, so its clicked signal fires once
    // for each; closing the window bypasses the button.
    QTest::addColumn<int>("okPresses");
    // clang-format off
    QTest::newRow("OK clicked") << QStringLiteral("click")  << 1;
    QTest::newRow("Enter")      << QStringLiteral("enter")  << 1;
    QTest::newRow("Esc")        << QStringLiteral("escape") << 1;
    QTest::newRow("close box")  << QStringLiteral("close")  << 0;
    // clang-format on
}

void TestAbout::closingDestroysBox()
{
    QFETCH(QString, how);
    QFETCH(int, okPresses);

    FakeRegistry registry;
    FakeHost host;
    AboutBoxOwner owner(&registry, &host);
    // Declared after the owner and the fakes, so it is destroyed first and takes the second box
    // along while everything the box refers to still exists.
    QWidget mainWindow;
    mainWindow.show();
    owner.show(&mainWindow);
    QPointer<frmAbout> first = owner.box();
    QVERIFY(first);
    QVERIFY(QTest::qWaitForWindowActive(first));
    // Marks this box, so that a box shown again cannot be it.
    child<QLabel>(first, "lblTitle")->setText(QStringLiteral("vecchio"));
    child<QLabel>(first, "lblVersion")->setText(QStringLiteral("vecchio"));

    auto* ok = child<QPushButton>(first, "cmdOK");
    // Has to be in place before the box is closed; the button goes away with the box, but the
    // count stays readable in the spy.
    QSignalSpy okSpy(ok, &QPushButton::clicked);
    // The keys are sent to the box itself and not to the button, so it is the box's own handling
    // of Enter and Esc that is tested.
    if (how == QLatin1String("click"))
        QTest::mouseClick(ok, Qt::LeftButton);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(first, Qt::Key_Return);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(first, Qt::Key_Escape);
    else
        first->close();

    QCOMPARE(okSpy.count(), okPresses);
    // The owner must let go of the box at once, while the object itself may be destroyed a little
    // later, when events are processed.
    QVERIFY(!owner.box());
    QTRY_VERIFY(first.isNull());
    QVERIFY(mainWindow.isVisible());

    owner.show(&mainWindow);
    frmAbout* second = owner.box();
    QVERIFY(second);
    QCOMPARE(second->windowTitle(), QStringLiteral("Informazioni VELMO"));
    // The original texts show that this is a newly built box, since the first one was relabelled.
    // Comparing addresses would not do, as a new object may reuse the old one's memory.
    QCOMPARE(child<QLabel>(second, "lblTitle")->text(), QStringLiteral("VELMO"));
    QCOMPARE(child<QLabel>(second, "lblVersion")->text(), expectedVersionText());
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
