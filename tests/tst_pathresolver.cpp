#include "quiz/PathResolver.h"
#include "quiz/QuizFile.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

// Resolution of picture and sound paths written in quiz files made on Windows, on a folder
// tree built for each run:
//   quiz/quiz.vlm  quiz/a.bmp  quiz/immagini/cane.jpg  quiz/Foto/GATTO.bmp
//   quiz/Doppia/y.bmp  quiz/doppia/x.bmp  quiz/nome.bmp/ (a folder)  quiz/Nome.bmp
//   cwd/a.bmp  cwd/locale.bmp  cwd/immagini/cane.jpg  cwd/foto/gatto.bmp  cwd/sotto/solo.bmp
//   altrove/z.bmp
//   quiz/gemelli/Pod/  quiz/gemelli/pod/x.bmp  (folders that differ only in case)
//   quiz/giro/y.bmp  quiz/giro/Giro -> quiz/giro  quiz/giro/giro -> quiz/giro  (twin links)
//   quiz/catena/d/d/…/d/y.bmp  (a chain of 300 folders)
//   quiz/largo/foto00000.jpg … foto09999.jpg  (a folder of 10,000 files)
//   quiz/perch\xe8.jpg  quiz/citt\xe0/roma.bmp  (names written by Windows in its code page)
class TestPathResolver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void resolve_data();
    void resolve();
    void nothingWithoutQuizFile();
    void boundedCost_data();
    void boundedCost();

private:
    void touch(const QString& relative);
    // Whether the path found is the file at `relative`, by device and inode.
    bool isFileAt(const QString& found, const QString& relative) const;
    QTemporaryDir m_root;
};

void TestPathResolver::touch(const QString& relative)
{
    writeFile(m_root.filePath(relative), "x");
}

namespace {

constexpr int kChain = 300;
constexpr int kWide = 10000;

// A name as Windows-1252 bytes, as the file system holds it.
QString windowsName(const QByteArray& bytes)
{
    return fileNameFromBytes(bytes);
}

} // namespace

bool TestPathResolver::isFileAt(const QString& found, const QString& relative) const
{
    struct stat a = {};
    struct stat b = {};
    return ::stat(fileNameBytes(found).constData(), &a) == 0 &&
           ::stat(fileNameBytes(m_root.filePath(relative)).constData(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void TestPathResolver::initTestCase()
{
    QVERIFY(m_root.isValid());
    for (const char* name :
         {"quiz/quiz.vlm", "quiz/a.bmp", "quiz/immagini/cane.jpg", "quiz/Foto/GATTO.bmp",
          "quiz/Doppia/y.bmp", "quiz/doppia/x.bmp", "quiz/Nome.bmp", "cwd/a.bmp", "cwd/locale.bmp",
          "cwd/immagini/cane.jpg", "cwd/foto/gatto.bmp", "cwd/sotto/solo.bmp", "altrove/z.bmp"})
        touch(QString::fromLatin1(name));
    QVERIFY(QDir().mkpath(m_root.filePath("quiz/nome.bmp")));
    touch("quiz/gemelli/pod/x.bmp");
    QVERIFY(QDir().mkpath(m_root.filePath("quiz/gemelli/Pod")));
    touch("quiz/giro/y.bmp");
    for (const char* twin : {"quiz/giro/Giro", "quiz/giro/giro"})
        QVERIFY(QFile::link(m_root.filePath("quiz/giro"), m_root.filePath(twin)));
    touch("quiz/catena/" + QStringLiteral("d/").repeated(kChain) + "y.bmp");
    for (int i = 0; i < kWide; ++i)
        touch(QStringLiteral("quiz/largo/foto%1.jpg").arg(i, 5, 10, QChar(u'0')));
    // Qt cannot name these files: they are made by their bytes.
    const QByteArray root = QFile::encodeName(m_root.path());
    touch("quiz/perche.jpg");
    touch("quiz/citta/roma.bmp");
    QCOMPARE(::rename(root + "/quiz/perche.jpg", root + "/quiz/perch\xe8.jpg"), 0);
    QCOMPARE(::rename(root + "/quiz/citta", root + "/quiz/citt\xe0"), 0);
}

void TestPathResolver::cleanupTestCase()
{
    // Qt cannot name them to remove them with the rest.
    const QByteArray root = QFile::encodeName(m_root.path());
    QCOMPARE(::unlink(root + "/quiz/perch\xe8.jpg"), 0);
    QCOMPARE(::unlink(root + "/quiz/citt\xe0/roma.bmp"), 0);
    QCOMPARE(::rmdir(root + "/quiz/citt\xe0"), 0);
}

void TestPathResolver::resolve_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("found"); // relative to the root; empty = nothing found

    // The quiz folder comes first, in any letter case, the current folder after it.
    QTest::newRow("quiz_folder_before_current_dir") << "a.bmp"
                                                    << "quiz/a.bmp";
    QTest::newRow("relative_to_quiz_folder") << "immagini/cane.jpg"
                                             << "quiz/immagini/cane.jpg";
    QTest::newRow("backslashes") << "immagini\\cane.jpg"
                                 << "quiz/immagini/cane.jpg";
    QTest::newRow("quiz_folder_case_before_current_exact") << "foto\\gatto.bmp"
                                                           << "quiz/Foto/GATTO.bmp";
    QTest::newRow("relative_to_current_dir") << "locale.bmp"
                                             << "cwd/locale.bmp";
    QTest::newRow("current_dir_case_differs") << "LOCALE.BMP"
                                              << "cwd/locale.bmp";
    QTest::newRow("current_dir_backslashes") << "Sotto\\solo.bmp"
                                             << "cwd/sotto/solo.bmp";
    QTest::newRow("file_case_differs") << "immagini\\Cane.JPG"
                                       << "quiz/immagini/cane.jpg";
    QTest::newRow("folder_case_differs") << "IMMAGINI\\cane.jpg"
                                         << "quiz/immagini/cane.jpg";
    QTest::newRow("both_cases_differ") << "FOTO\\gatto.BMP"
                                       << "quiz/Foto/GATTO.bmp";
    QTest::newRow("twin_folders_x") << "DOPPIA\\x.bmp"
                                    << "quiz/doppia/x.bmp";
    QTest::newRow("twin_folders_y") << "DOPPIA\\y.bmp"
                                    << "quiz/Doppia/y.bmp";
    QTest::newRow("exact_name_is_a_folder") << "nome.bmp"
                                            << "quiz/Nome.bmp";
    QTest::newRow("drive_letter_tail") << "C:\\Q\\Immagini\\Cane.jpg"
                                       << "quiz/immagini/cane.jpg";
    QTest::newRow("drive_letter_file_only") << "D:\\vecchio\\posto\\cane.jpg"
                                            << "";
    QTest::newRow("rooted_tail") << "\\Quiz\\immagini\\cane.jpg"
                                 << "quiz/immagini/cane.jpg";
    QTest::newRow("unc_tail") << "\\\\server\\quiz\\Foto\\gatto.bmp"
                              << "quiz/Foto/GATTO.bmp";
    QTest::newRow("absolute_as_written") << "@root/altrove/z.bmp"
                                         << "altrove/z.bmp";
    QTest::newRow("absolute_case_differs") << "@root/ALTROVE/Z.BMP"
                                           << "altrove/z.bmp";
    QTest::newRow("parent_folder") << "..\\altrove\\z.bmp"
                                   << "altrove/z.bmp";
    QTest::newRow("windows_1252_file") << "perchè.jpg" << windowsName("quiz/perch\xe8.jpg");
    QTest::newRow("windows_1252_file_case_differs")
        << "PERCHÈ.JPG" << windowsName("quiz/perch\xe8.jpg");
    QTest::newRow("windows_1252_folder")
        << "città\\roma.bmp" << windowsName("quiz/citt\xe0/roma.bmp");
    QTest::newRow("missing") << "immagini\\topo.jpg"
                             << "";
    QTest::newRow("folder") << "immagini"
                            << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPathResolver::resolve()
{
    QFETCH(QString, written);
    QFETCH(QString, found);
    written.replace(QStringLiteral("@root"), m_root.path());
    const QString result =
        resolveQuizPath(written, m_root.filePath("quiz/quiz.vlm"), m_root.filePath("cwd"));
    if (found.isEmpty()) {
        QCOMPARE(result, QString());
        return;
    }
    QVERIFY2(isFileAt(result, found), qPrintable(written + " -> " + result));
}

void TestPathResolver::nothingWithoutQuizFile()
{
    // Only the current folder is searched when no quiz file is known.
    QCOMPARE(resolveQuizPath("doppia\\x.bmp", QString(), m_root.filePath("cwd")), QString());
    QVERIFY(!resolveQuizPath("LOCALE.BMP", QString(), m_root.filePath("cwd")).isEmpty());
}

void TestPathResolver::boundedCost_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("found"); // relative to the root; empty = nothing found

    // Each "dir\..\" pair and each pair of case twins once doubled the folders read: 24 steps
    // meant millions of them. Now a few reads per component of the written path are enough.
    const QString upAndDown = QStringLiteral("\\..\\pod").repeated(24);
    const QString twinLinks = QStringLiteral("\\GIRO").repeated(24);
    QTest::newRow("up_and_down_missing") << "gemelli\\Pod" + upAndDown + "\\manca.bmp"
                                         << "";
    QTest::newRow("up_and_down_case") << "gemelli\\Pod" + upAndDown + "\\X.BMP"
                                      << "quiz/gemelli/pod/x.bmp";
    QTest::newRow("up_and_down_absolute")
        << "@root/quiz/gemelli/POD" + QString(upAndDown).replace(u'\\', u'/') + "/manca.bmp"
        << "";
    QTest::newRow("up_and_down_drive_tail") << "C:\\Q\\gemelli\\Pod" + upAndDown + "\\X.bmp"
                                            << "quiz/gemelli/pod/x.bmp";
    QTest::newRow("twin_links_missing") << "giro" + twinLinks + "\\manca.bmp"
                                        << "";
    QTest::newRow("twin_links_case") << "giro" + twinLinks + "\\Y.BMP"
                                     << "quiz/giro/y.bmp";
    QTest::newRow("twin_links_drive_tail") << "C:\\altro" + twinLinks + "\\manca.bmp"
                                           << "";
    // A chain of folders named in another case: each folder is looked at once, by its inode,
    // and a name differing in case among many files looks at the matching entries only.
    const QString chain = QStringLiteral("\\D").repeated(kChain);
    QTest::newRow("deep_chain_case")
        << "CATENA" + chain + "\\Y.BMP"
        << "quiz/catena/" + QStringLiteral("d/").repeated(kChain) + "y.bmp";
    QTest::newRow("deep_chain_missing") << "CATENA" + chain + "\\manca.bmp"
                                        << "";
    QTest::newRow("wide_folder_case") << "LARGO\\FOTO09999.JPG"
                                      << "quiz/largo/foto09999.jpg";
    QTest::newRow("wide_folder_missing") << "Largo\\manca.jpg"
                                         << "";
}

void TestPathResolver::boundedCost()
{
    QFETCH(QString, written);
    QFETCH(QString, found);
    written.replace(QStringLiteral("@root"), m_root.path());
    PathLookupCost cost;
    const QString result =
        resolveQuizPath(written, m_root.filePath("quiz/quiz.vlm"), m_root.filePath("cwd"), &cost);
    if (found.isEmpty())
        QCOMPARE(result, QString());
    else
        QVERIFY2(isFileAt(result, found), qPrintable(result));
    const qsizetype components = written.split(QRegularExpression("[/\\\\]")).size();
    QVERIFY2(cost.folderListings <= 4 * components,
             qPrintable(QString::number(cost.folderListings) + " folders read for " +
                        QString::number(components) + " components"));
    QVERIFY2(cost.entriesLookedAt <= 16 * components,
             qPrintable(QString::number(cost.entriesLookedAt) + " entries looked at for " +
                        QString::number(components) + " components"));
}

QTEST_GUILESS_MAIN(TestPathResolver)
#include "tst_pathresolver.moc"
