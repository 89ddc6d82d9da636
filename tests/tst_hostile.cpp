#include "quiz/PathResolver.h"
#include "quiz/QuizChannel.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The hostile files (tests/support/HostileFiles.h), each opened by the player on the fake
// screen, played to its end, and given to velmo-check: one table of what the user sees.
class TestHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void openedByPlayerAndChecker_data();
    void openedByPlayerAndChecker();

private:
    QTemporaryDir m_large;
};

namespace {

QString committed(const QString& name)
{
    return QStringLiteral(VELMO_TEST_DATA "/hostile/") + name;
}

// The refusal of a picture, or (without a picture kind) of a document, with its advice.
QString notAQuiz(const QString& name, const QString& kind)
{
    const QString advice =
        kind.startsWith(u"un'immagine")
            ? QStringLiteral("Un'immagine si mostra scrivendo il suo nome in una domanda del "
                             "quiz: apri il file del quiz, non l'immagine.")
            : QStringLiteral("Dal programma che l'ha scritto, salvalo come testo (.txt) per "
                             "usarlo come quiz.");
    return QStringLiteral("Il file «%1» non è un quiz: è %2. %3").arg(name, kind, advice);
}

const QString kEnd = QStringLiteral("FINE");

// The question on screen, without its line end and padding; kEnd for the end-of-quiz summary.
QString shownQuestion(const PlayerFixture& f)
{
    const QString caption = f.caption(Control::lblVelmo);
    return caption.contains(u"TERMINATE") ? kEnd : caption.trimmed();
}

// What velmo-check says of a file: its exit status and its lines without the file's name,
// "LINE: message" for a warning and the message alone for a file it cannot read.
struct CheckerOutput
{
    int status = -1;
    QStringList lines;
    QString errors;
};

CheckerOutput runChecker(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral(VELMO_CHECK_BINARY), {QStringLiteral("--quiet"), path});
    CheckerOutput out;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return out;
    out.status = process.exitCode();
    // Everything the checker has to say is on its standard output, in its own words: no
    // library's message reaches the standard error.
    out.errors = QString::fromUtf8(process.readAllStandardError());
    for (const QString& line :
         QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        out.lines << (line.startsWith(path + u':') ? line.mid(path.size() + 1).trimmed() : line);
    return out;
}

} // namespace

void TestHostile::initTestCase()
{
    QVERIFY(m_large.isValid());
    writeLargeHostileFiles(m_large.path());
}

void TestHostile::cleanupTestCase()
{
    // The one file Qt cannot name to remove it with the rest.
    QCOMPARE(std::remove(QFile::encodeName(m_large.path()) + "/perch\xe8.jpg"), 0);
}

void TestHostile::openedByPlayerAndChecker_data()
{
    QTest::addColumn<QString>("path");
    // What happens to the quiz file after the first question is answered: "delete", "cut"
    // (to three quarters of its bytes, inside the second question), or nothing.
    QTest::addColumn<QString>("between");
    // Message boxes, in order, from opening to the end of the quiz ("@" stands for the path).
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("first"); // the first question shown, kEnd, or empty for none
    QTest::addColumn<bool>("picture");  // Picture1 shown with it
    QTest::addColumn<QString>("sound"); // the file its sound cue opens; empty for none
    QTest::addColumn<int>("questions"); // questions offered until the summary
    QTest::addColumn<int>("status");    // velmo-check's exit status
    // velmo-check's first line of each kind, by "LINE:" and a part of its text; ":" and the
    // text for a file it cannot read. Later lines of a kind are not counted.
    QTest::addColumn<QStringList>("checker");
    // Picture paths whose lookup must read a bounded number of folders.
    QTest::addColumn<QStringList>("lookups");

    const QString big = m_large.path() + u'/';
    const QString twoPlusTwo = QStringLiteral("Quanto fa 2+2?");
    const QString skipped = QStringLiteral(". La domanda viene saltata.");
    const QStringList none;

    QTest::newRow("empty") << committed("empty.vlm") << ""
                           << QStringList{"Il file «empty.vlm» è vuoto."} << "" << false << "" << 0
                           << 2 << QStringList{":Il file «empty.vlm» è vuoto."} << none;
    QTest::newRow("binary garbage")
        << big + "garbage.vlm"
        << "" << none << kEnd << false << "" << 0 << 1
        << QStringList{"1:il file finisce a metà di una domanda", "2:né UTF-8"} << none;
    QTest::newRow("JPEG renamed .vlm")
        << committed("jpeg_renamed.vlm") << ""
        << QStringList{notAQuiz("jpeg_renamed.vlm", "un'immagine JPEG")} << "" << false << "" << 0
        << 2 << QStringList{":" + notAQuiz("jpeg_renamed.vlm", "un'immagine JPEG")} << none;
    QTest::newRow("Word document renamed .vlm")
        << committed("word_renamed.vlm") << ""
        << QStringList{notAQuiz("word_renamed.vlm", "un documento di Word")} << "" << false << ""
        << 0 << 2 << QStringList{":" + notAQuiz("word_renamed.vlm", "un documento di Word")}
        << none;
    QTest::newRow("UTF-16") << committed("utf16.vlm") << "" << none << twoPlusTwo << false << ""
                            << 2 << 0 << none << none;
    QTest::newRow("UTF-16 without byte-order mark")
        << committed("utf16_no_bom.vlm") << "" << none << twoPlusTwo << false << "" << 2 << 0
        << none << none;
    QTest::newRow("10 MB line")
        << big + "line_10mb.vlm"
        << "" << none << kEnd << false << "" << 0 << 1
        << QStringList{"1:il file finisce a metà di una domanda: \"Domanda xxx"} << none;
    QTest::newRow("only quotes") << big + "only_quotes.vlm"
                                 << "" << none << kEnd << false << "" << 0 << 1
                                 << QStringList{"1:righe vuote dopo l'ultima domanda"} << none;
    QTest::newRow("only NUL bytes")
        << committed("only_nul.vlm") << "" << QStringList{"Il file «only_nul.vlm» è vuoto."} << ""
        << false << "" << 0 << 2 << QStringList{":Il file «only_nul.vlm» è vuoto."} << none;
    QTest::newRow("NUL bytes in the texts") << committed("nul_in_texts.vlm") << "" << none
                                            << twoPlusTwo << false << "" << 2 << 0 << none << none;
    QTest::newRow("record of 519 characters")
        << committed("record_519.vlm") << ""
        << QStringList{"La domanda 1 (riga 1) non si può leggere: il testo è lungo 519 invece di "
                       "almeno 520 caratteri" +
                       skipped}
        << "Seconda?" << false << "" << 1 << 1 << QStringList{"1:lungo 519 invece di almeno 520"}
        << none;
    QTest::newRow("record of 520 characters")
        << committed("record_520.vlm") << "" << none << "Prima?" << false << "" << 2 << 1
        << QStringList{"1:la risposta esatta 0 non è tra le 5 risposte mostrate"} << none;
    QTest::newRow("record of 10,000 characters")
        << committed("record_10000.vlm") << "" << none << "Prima?" << false << "" << 2 << 0 << none
        << none;
    QTest::newRow("40,000 broken records")
        << big + "broken_records.vlm"
        << ""
        << QStringList{"Le domande da 1 a 32767 (righe 1-32767) non si possono leggere e vengono "
                       "saltate."}
        << kEnd << false << "" << 0 << 1 << QStringList{"1:la domanda 1 non si può leggere"}
        << none;
    QTest::newRow("numbers beyond 16 bits")
        << committed("numbers_beyond_16_bits.vlm") << "" << none << "Prima?" << false << "" << 2
        << 1
        << QStringList{"1:la risposta esatta 32767 non è tra le 5",
                       "3:il numero 65536 è fuori dall'intervallo"}
        << none;
    QTest::newRow("exponential paths")
        << big + "exponential_paths.vlm"
        << "" << none << "Che cosa mostra?" << false << "" << 2 << 1
        << QStringList{"2:immagine non trovata"} << exponentialPicturePaths();
    QTest::newRow("deep chain of folders")
        << big + "deep_chain.vlm"
        << "" << none << "Che cosa mostra?" << false << "" << 1 << 1
        << QStringList{"2:immagine non trovata"} << QStringList{deepChainPicturePath()};
    QTest::newRow("wide folder") << big + "wide_folder.vlm"
                                 << "" << none << "Domanda 1?" << false << "" << 200 << 1
                                 << QStringList{"2:immagine non trovata"}
                                 << QStringList{wideFolderPicturePath()};
    QTest::newRow("picture named in Windows-1252")
        << big + "windows_name.vlm"
        << "" << none << "Che cosa mostra la foto?" << true << "" << 1 << 0 << none << none;
    QTest::newRow("picture that makes libpng warn")
        << big + "png_warning.vlm"
        << "" << none << "Che cosa mostra la foto?" << true << "" << 1 << 0 << none << none;
    QTest::newRow("picture that libpng gives up on")
        << big + "png_error.vlm"
        << "" << none << "Che cosa mostra la foto?" << false << "" << 1 << 1
        << QStringList{"2:immagine danneggiata (il riquadro resterà vuoto): chunk.png"} << none;
    QTest::newRow("symbolic link loop")
        << big + "loop.vlm"
        << ""
        << QStringList{"Il file «loop.vlm» non si può aprire: è un collegamento simbolico che "
                       "rimanda a sé stesso."}
        << "" << false << "" << 0 << 2
        << QStringList{":Il file «loop.vlm» non si può aprire: è un collegamento simbolico che "
                       "rimanda a sé stesso."}
        << none;
    // Says it is empty, and never ends: read whole, it took memory until none was left.
    QTest::newRow("size 0, never ends")
        << "/proc/self/pagemap"
        << "" << QStringList{"Il file «pagemap» non si può leggere."} << "" << false << "" << 0 << 2
        << QStringList{":Il file «pagemap» non si può leggere."} << none;
    QTest::newRow("huge picture")
        << committed("huge_picture.vlm") << "" << none << "Che cosa mostra la foto?" << false << ""
        << 1 << 1 << QStringList{"2:immagine troppo grande da mostrare (20000 x 20000 pixel"}
        << none;
    QTest::newRow("truncated picture")
        << committed("truncated_picture.vlm") << "" << none << "Che cosa mostra la foto?" << true
        << "" << 1 << 1
        << QStringList{"2:immagine incompleta o danneggiata (sarà mostrata solo in parte)"} << none;
    QTest::newRow("WAV cut in half")
        << committed("wav_cut.vlm") << "" << none << "Che cosa si sente?" << false << "half.wav"
        << 1 << 0 << none << none;
    // The player's cue stays silent for it (tst_soundcue).
    QTest::newRow("MIDI cut in half")
        << committed("midi_cut.vlm") << "" << none << "Che cosa si sente?" << false << "half.mid"
        << 1 << 1 << QStringList{"1:suono MIDI incompleto o danneggiato, non sarà suonato"} << none;
    QTest::newRow("line quiz deleted between two questions")
        << committed("two_questions.vlm") << "delete" << none << twoPlusTwo << false << "" << 2 << 2
        << QStringList{":Il file «two_questions.vlm» non esiste."} << none;
    QTest::newRow("line quiz cut between two questions")
        << committed("two_questions.vlm") << "cut" << none << twoPlusTwo << false << "" << 2 << 1
        << QStringList{"6:finisce a metà di una domanda"} << none;
    QTest::newRow("record quiz deleted between two questions")
        << committed("two_records.vlm") << "delete"
        << QStringList{"Il file del quiz «two_records.vlm» non c'è più: è stato spostato o "
                       "cancellato. Il quiz finisce qui, prima dell'ultima domanda."}
        << "Prima?" << false << "" << 1 << 2
        << QStringList{":Il file «two_records.vlm» non esiste."} << none;
    QTest::newRow("record quiz cut between two questions")
        << committed("two_records.vlm") << "cut"
        << QStringList{"La domanda 2 (riga 2) non si può leggere: il testo è lungo 260 invece di "
                       "almeno 520 caratteri" +
                       skipped}
        << "Prima?" << false << "" << 1 << 1
        << QStringList{"2:le virgolette aperte qui non si chiudono",
                       "2:lungo 260 invece di almeno 520"}
        << none;
}

void TestHostile::openedByPlayerAndChecker()
{
    QFETCH(QString, path);
    QFETCH(QString, between);
    QFETCH(QStringList, messages);
    QFETCH(QString, first);
    QFETCH(bool, picture);
    QFETCH(QString, sound);
    QFETCH(int, questions);
    QFETCH(int, status);
    QFETCH(QStringList, checker);
    QFETCH(QStringList, lookups);

    // A file to delete or cut is a copy.
    QTemporaryDir scratch;
    if (!between.isEmpty()) {
        const QString copy = scratch.filePath(QFileInfo(path).fileName());
        QVERIFY(QFile::copy(path, copy));
        path = copy;
    }
    const qint64 size = QFileInfo(path).size();

    PlayerFixture f;
    qsizetype longestItem = 0;
    f.player.channel().setItemObserver(
        [&](QStringView item) { longestItem = std::max(longestItem, item.size()); });
    f.open(path);
    QCOMPARE(shownQuestion(f), first);
    QCOMPARE(f.visible(Control::Picture1), picture);
    QCOMPARE(QFileInfo(f.sound.fileName).fileName(), sound);
    int offered = 0;
    while (f.visible(Control::cmdOK) && offered < 100000) {
        ++offered;
        f.screen.clickOption(1);
        f.player.cmdOK_Click();
        if (offered == 1 && between == u"delete")
            QVERIFY(QFile::remove(path));
        if (offered == 1 && between == u"cut")
            cutFile(path, size * 3 / 4);
        f.player.cmdNewVelmo_Click();
    }
    QCOMPARE(offered, questions);
    // The quiz ended on its summary, or no quiz is open after a refused file.
    QVERIFY2(f.caption(Control::lblVelmo).contains(u"TERMINATE") ||
                 !f.visible(Control::cmdNewVelmo),
             qPrintable(f.caption(Control::lblVelmo).left(200)));
    QCOMPARE(f.screen.messages, messages.replaceInStrings(QStringLiteral("@"), path));
    // No text longer than an item may be is laid out, whatever the file holds.
    QVERIFY(longestItem <= QuizChannel::kLongestItem);

    const CheckerOutput out = runChecker(path);
    QCOMPARE(out.status, status);
    QCOMPARE(out.errors, QString());
    for (const QString& expected : checker) {
        const QString line = expected.section(u':', 0, 0);
        const QString text = expected.section(u':', 1);
        const auto firstOfKind = std::find_if(out.lines.begin(), out.lines.end(),
                                              [&](const QString& l) { return l.contains(text); });
        QVERIFY2(firstOfKind != out.lines.end(),
                 qPrintable(expected + " <> " + out.lines.join(u'\n').left(2000)));
        QVERIFY2(line.isEmpty() ? *firstOfKind == text : firstOfKind->startsWith(line + u':'),
                 qPrintable(*firstOfKind));
    }
    if (status == 0)
        QCOMPARE(out.lines, QStringList());

    for (const QString& written : lookups) {
        // The player looks for a file; velmo-check then for whatever stands there.
        PathLookupCost cost;
        QVERIFY(resolveQuizPath(written, path, QDir::currentPath(), &cost).isEmpty());
        QVERIFY(findQuizPathEntry(written, path, QDir::currentPath(), &cost).isEmpty());
        const qsizetype components = written.split(QRegularExpression("[/\\\\]")).size();
        QVERIFY2(cost.folderListings <= qsizetype(2 * 4) * components,
                 qPrintable(QStringLiteral("%1 folders read for %2 components")
                                .arg(cost.folderListings)
                                .arg(components)));
        // Only the entries whose names match are looked at, however many a folder holds.
        QVERIFY2(cost.entriesLookedAt <= qsizetype(2 * 4 * 4) * components,
                 qPrintable(QStringLiteral("%1 entries looked at for %2 components")
                                .arg(cost.entriesLookedAt)
                                .arg(components)));
    }
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
