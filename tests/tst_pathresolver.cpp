#include "quiz/PathResolver.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Resolution of picture and sound paths written in quiz files made on Windows, on a folder
// tree built for each run:
//   quiz/quiz.vlm  quiz/a.bmp  quiz/immagini/cane.jpg  quiz/Foto/GATTO.bmp
//   quiz/Doppia/y.bmp  quiz/doppia/x.bmp  quiz/nome.bmp/ (a folder)  quiz/Nome.bmp
//   cwd/a.bmp  cwd/locale.bmp  cwd/immagini/cane.jpg  cwd/foto/gatto.bmp  cwd/sotto/solo.bmp
//   altrove/z.bmp
//   quiz/gemelli/Pod/  quiz/gemelli/pod/x.bmp  (folders that differ only in case)
//   quiz/giro/y.bmp  quiz/giro/Giro -> quiz/giro  quiz/giro/giro -> quiz/giro  (twin links)
class TestPathResolver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resolve_data();
    void resolve();
    void nothingWithoutQuizFile();
    void boundedCost_data();
    void boundedCost();

private:
    void touch(const QString& relative);
    QTemporaryDir m_root;
};

void TestPathResolver::touch(const QString& relative)
{
    writeFile(m_root.filePath(relative), "x");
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
    QVERIFY2(!result.isEmpty(), qPrintable(written));
    QCOMPARE(QFileInfo(result).canonicalFilePath(),
             QFileInfo(m_root.filePath(found)).canonicalFilePath());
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
        QCOMPARE(QFileInfo(result).canonicalFilePath(),
                 QFileInfo(m_root.filePath(found)).canonicalFilePath());
    const qsizetype components = written.split(QRegularExpression("[/\\\\]")).size();
    QVERIFY2(cost.folderListings <= 4 * components,
             qPrintable(QString::number(cost.folderListings) + " folders read for " +
                        QString::number(components) + " components"));
}

QTEST_GUILESS_MAIN(TestPathResolver)
#include "tst_pathresolver.moc"
