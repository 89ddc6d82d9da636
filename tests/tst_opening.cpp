/*
 * Drives a quiz player through a fake screen and checks what opening, cancelling, failing and
 * quitting leave in its state and on its controls. A test writes its quiz into a temporary folder,
 * queues the answer to the file dialog or opens the path directly, then clicks as a user would.
 * Each test that needs a player builds its own fixture, so no tallies or captions carry over. The
 * folder is shared by the whole run, so files written by one test or table row are still there for
 * the next.
 */
#include "quiz/QuizFile.h"
#include "quiz/QuizFileRules.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"
#include "tests/support/TestFiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two questions in the line format: the question, a line left blank here that may name a picture
// after a #, the options, then # and the number of the right option. Tests count on option 2 being
// right in the first question and option 1 in the second.
const QByteArray kLineQuiz = "Quanto fa 2+2?\r\n\r\nTre\r\nQuattro\r\n#2\r\n"
                             "Di che colore è il cielo?\r\n\r\nBlu\r\nVerde\r\n#1\r\n";

// A zip local file header with its data, as the first bytes of a zip file carry it.
QByteArray zipEntry(const QByteArray& name, const QByteArray& data)
{
    QByteArray header("PK\x03\x04", 4);
    // These zeros bring the header to byte 26, where the name length belongs. They cover the data
    // size fields too, so those say 0 even when data follows, and an entry's size cannot be used
    // to find the next entry.
    header += QByteArray(22, '\0');
    // The length is stored low byte first: the 17 characters of "word/document.xml" give 0x11,
    // then 0x00. Two bytes limit a name to 65535 characters.
    header += char(name.size() & 0xFF);
    header += char(name.size() >> 8);
    // The length of the extra field is zero, so the name starts right after these 30 bytes and the
    // data right after the name.
    header += QByteArray(2, '\0');
    return header + name + data;
}

} // namespace

class TestOpening : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void dialogSettings();
    void detection_data();
    void detection();
    void openResetsTheWindowAndTallies();
    void cancelReopensTheSameQuiz();
    void cancelBeforeAnyChoiceChangesNothing();
    void failedOpen_data();
    void failedOpen();
    void cancelWhenTheQuizIsGone();
    void fileKinds_data();
    void fileKinds();
    void secondQuizStartsAfresh();
    void optionClicksBeforeAnyQuiz();
    void esciClosesEverything();
    void playsBytesFromMemory_data();
    void playsBytesFromMemory();
    void bytesThatAreNoQuiz();

private:
    QString write(const QString& name, const QByteArray& bytes);
    // Lives as long as the test object and is deleted with it. Writing a name again replaces the
    // earlier file, which playsBytesFromMemory() uses to change a quiz during play.
    QTemporaryDir m_dir;
};

QString TestOpening::write(const QString& name, const QByteArray& bytes)
{
    return writeFile(m_dir.filePath(name), bytes);
}

// Qt Test calls this before each test function and each table row; if it fails, that test is not
// run.
void TestOpening::init()
{
    QVERIFY(m_dir.isValid());
}

void TestOpening::dialogSettings()
{
    PlayerFixture f;
    f.open(write("a.vlm", kLineQuiz));
    QCOMPARE(f.screen.lastFilters,
             QStringLiteral(
                 "Tutti i file (*.*)|*.*|File di testo(*.txt)|*.txt|File VELMO (*.vlm)|*.vlm"));
    // Filters are pairs of description and pattern counted from 1, so 3 selects the *.vlm pair at
    // the end of the list.
    QCOMPARE(f.screen.lastSelectedFilter, 3);
    QCOMPARE(f.screen.lastDialogName, QString());
    f.open(write("b.vlm", kLineQuiz));
    // The second dialog is offered the path opened before it; the first one had no earlier quiz to
    // offer.
    QCOMPARE(f.screen.lastDialogName, m_dir.filePath("a.vlm"));
}

void TestOpening::detection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    const QString record = kRecordFormat.toString();
    const QString line = kLineFormat.toString();
    // The first field of the first line decides: one character before the comma means the record
    // format, so 1 is a record and the 10 of the next row is not.
    QTest::newRow("record_number_1") << QByteArray("1,\"YYYYY\"\r\n") << record;
    QTest::newRow("record_number_10") << QByteArray("10,\"YYYYY\"\r\n") << line;
    // A first line of one character counts as a record even though the rest reads like a line
    // quiz.
    QTest::newRow("question_mark_line") << QByteArray("?\r\n\r\na\r\nb\r\n#1\r\n") << record;
    QTest::newRow("blank_first_line") << QByteArray("\r\nDomanda\r\n") << line;
    QTest::newRow("one_character_before_comma") << QByteArray("a,bc\r\n") << record;
    QTest::newRow("two_characters_before_comma") << QByteArray("ab,c\r\n") << line;
    // The quotes are not counted, which leaves the single character x.
    QTest::newRow("quoted_single_character") << QByteArray("\"x\"\r\n") << record;
    // In Windows-1252 this byte is one accented letter; on its own it is not valid UTF-8, so the
    // length must be taken after decoding.
    QTest::newRow("accented_single_character_1252") << QByteArray("\xe8\r\n") << record;
    QTest::newRow("line_quiz") << kLineQuiz << line;
    // The literal is split because a digit right after \xfe would be read as part of the escape.
    // The length 16 is given because the text holds zero bytes: 2 for the byte order mark and 7
    // characters of 2 bytes each.
    QTest::newRow("utf16_record_quiz") << QByteArray("\xff\xfe"
                                                     "1\0,\0\"\0Y\0\"\0\r\0\n\0",
                                                     16)
                                       << record;
}

void TestOpening::detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    PlayerFixture f;
    f.open(write("detect.vlm", bytes));
    // Some rows hold little more than a first line, so the format is compared and nothing is said
    // about the questions.
    QCOMPARE(f.player.state().fileFormat, format);
}

void TestOpening::openResetsTheWindowAndTallies()
{
    PlayerFixture f;
    // Values other than zero are planted first; otherwise the zeros checked below would also hold
    // if opening reset nothing.
    f.player.state().correctCount = 4;
    f.player.state().wrongCount = 2;
    f.player.state().questionNumber = 9;
    f.screen.setCaption(Control::Text1, "4");
    const QString path = write("a.vlm", kLineQuiz);
    f.open(path);

    const QuizState& s = f.player.state();
    QCOMPARE(s.fileName, path);
    QCOMPARE(s.fileFormat, kLineFormat);
    QCOMPARE(s.correctCount, qint16(0));
    QCOMPARE(s.wrongCount, qint16(0));
    QCOMPARE(s.questionNumber, qint16(0));
    QCOMPARE(f.caption(Control::Text1), QString());
    QCOMPARE(f.caption(Control::Text2), QString());
    QVERIFY(!f.visible(Control::Command1));
    QVERIFY(!f.visible(Control::Picture1));
    // The first question is on screen, read from the first line again.
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nQuanto fa 2+2?"));
    QCOMPARE(f.caption(Control::Option2), QStringLiteral("Quattro"));
    QVERIFY(f.visible(Control::cmdOK));
    // The file stays open after the first question because the next one is still to be read from
    // it.
    QVERIFY(f.player.channel().isOpen());
}

void TestOpening::cancelReopensTheSameQuiz()
{
    PlayerFixture f;
    const QString path = write("a.vlm", kLineQuiz);
    f.open(path);
    // Option 2 is the right answer to the first question, so the tally in Text1 becomes 1 before
    // the dialog is cancelled.
    f.screen.clickOption(2);
    f.player.cmdOK_Click();
    f.player.cmdNewVelmo_Click();
    QCOMPARE(f.caption(Control::Text1), QStringLiteral("1"));
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nDi che colore è il cielo?"));

    // An empty answer stands for Cancel. With a quiz already chosen, cancelling starts that quiz
    // again from its first question and drops the tallies; it does not resume at the second.
    f.screen.fileAnswers.push_back(std::nullopt);
    f.player.mnuApri_Click();
    QCOMPARE(f.player.state().fileName, path);
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nQuanto fa 2+2?"));
    QCOMPARE(f.player.state().correctCount, qint16(0));
    // The tally caption is blank after a restart, not "0".
    QCOMPARE(f.caption(Control::Text1), QString());
    QCOMPARE(f.caption(Control::Text2), QString());
    QVERIFY(!f.visible(Control::Command1));
}

void TestOpening::cancelBeforeAnyChoiceChangesNothing()
{
    PlayerFixture f;
    // No answer is queued and no earlier quiz exists, so there is nothing to start again, unlike
    // in cancelReopensTheSameQuiz().
    f.player.mnuApri_Click();

    // Nothing was asked for: the button is gone, no quiz is open, nothing else changed.
    QVERIFY(!f.visible(Control::Command1));
    QVERIFY(!f.player.channel().isOpen());
    QVERIFY(f.screen.messages.isEmpty());
    QCOMPARE(f.player.state().fileFormat, QString());
    QCOMPARE(f.caption(Control::Option1), QStringLiteral(" "));
    // Opening a quiz without a picture hides this control, so its being visible shows that the
    // opening steps did not run.
    QVERIFY(f.visible(Control::Picture1));
    QVERIFY(!f.visible(Control::cmdOK));
}

void TestOpening::failedOpen_data()
{
    QTest::addColumn<QString>("name"); // in the test folder, or an absolute path
    QTest::addColumn<QString>("message");

    QTest::newRow("missing_file") << "manca.vlm"
                                  << "Il file «manca.vlm» non esiste.";
    QTest::newRow("permission_denied")
        << "chiuso.vlm"
        << "Il file «chiuso.vlm» non si può leggere: permesso negato.";
    QTest::newRow("folder") << "cartella"
                            << "«cartella» è una cartella, non un quiz.";
    // The message must still give the folder's name, not the dot that ends the path.
    QTest::newRow("folder_as_dot") << "cartella/."
                                   << "«cartella» è una cartella, non un quiz.";
    // Opening a pipe nobody writes to would block: it must be refused, not waited on.
    QTest::newRow("pipe_without_writer") << "pipe.vlm"
                                         << "«pipe.vlm» non è un file normale.";
    // An absolute path passes through QDir::filePath() unchanged. Reading this device would never
    // reach an end, so it has to be refused by its kind.
    QTest::newRow("device") << "/dev/zero"
                            << "«zero» non è un file normale.";
    QTest::newRow("empty_file") << "vuoto.vlm"
                                << "Il file «vuoto.vlm» è vuoto.";
    // The mark comes first and a question follows it; text after the mark does not count, so the
    // file is treated as empty.
    QTest::newRow("only_end_of_file_mark") << "fine.vlm"
                                           << "Il file «fine.vlm» è vuoto.";
    // A regular file whose first read fails.
    QTest::newRow("read_error") << "/proc/self/mem"
                                << "Il file «mem» non si può leggere.";
    QTest::newRow("too_large") << "enorme.vlm"
                               << "Il file «enorme.vlm» è troppo grande per essere un quiz: il "
                                  "limite è 64 MB.";
    // Each kind of file that is not a quiz with the advice that fits it.
    QTest::newRow("jpeg_picture")
        << "cane.jpg"
        << "Il file «cane.jpg» non è un quiz: è un'immagine JPEG. Un'immagine si mostra "
           "scrivendo il suo nome in una domanda del quiz: apri il file del quiz, non l'immagine.";
    QTest::newRow("wave_sound")
        << "campana.wav"
        << "Il file «campana.wav» non è un quiz: è un suono WAV. Un suono si fa sentire "
           "scrivendo il suo nome in una domanda del quiz: apri il file del quiz, non il suono.";
    QTest::newRow("zip_archive") << "quiz.zip"
                                 << "Il file «quiz.zip» non è un quiz: è un archivio ZIP. Estrai "
                                    "il quiz dall'archivio e apri il file estratto.";
    QTest::newRow("pdf_document")
        << "compito.pdf"
        << "Il file «compito.pdf» non è un quiz: è un documento PDF. Da un PDF non si apre un "
           "quiz: apri il file di testo da cui è stato fatto, o copiane il testo in un file di "
           "testo.";
    QTest::newRow("word_document")
        << "compito.docx"
        << "Il file «compito.docx» non è un quiz: è un documento di Word. Dal programma che l'ha "
           "scritto, salvalo come testo (.txt) per usarlo come quiz.";
}

void TestOpening::failedOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Only this row is skipped, and before any file is made; the other rows hold for root as well.
    if (name == u"chiuso.vlm" && ::geteuid() == 0)
        QSKIP("root reads every file: permission cannot be denied");
    write("vuoto.vlm", QByteArray());
    // The literal is split because D is a hex digit and would otherwise join the escape before it.
    write("fine.vlm", QByteArray("\x1a"
                                 "Domanda?\r\n"));
    // The length is given because the bytes contain zeros, where a plain C string would end.
    write("cane.jpg", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11));
    write("compito.docx", zipEntry("word/document.xml", "<w:document/>"));
    write("campana.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
    write("quiz.zip", zipEntry("quiz/verifica.vlm", "Domanda?"));
    write("compito.pdf", QByteArray("%PDF-1.4\n"));
    QVERIFY(QDir(m_dir.path()).mkpath("cartella"));
    // This function runs once for each row in the same folder, and mkfifo() fails if the name
    // already exists.
    if (!QFileInfo::exists(m_dir.filePath("pipe.vlm")))
        QCOMPARE(::mkfifo(qPrintable(m_dir.filePath("pipe.vlm")), 0600), 0);
    // Made once for the same reason: after its permissions are removed, an ordinary user could not
    // write it again for the next row.
    if (!QFileInfo::exists(m_dir.filePath("chiuso.vlm")))
        QVERIFY(QFile::setPermissions(write("chiuso.vlm", kLineQuiz), QFileDevice::Permissions()));
    QFile large(m_dir.filePath("enorme.vlm"));
    // Growing the file by resize() avoids writing its content. Its 68,157,441 bytes exceed 64 MB
    // whether a megabyte is taken as 1,000,000 or 1,048,576 bytes.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(65 * 1024 * 1024 + 1));
    large.close();

    // A quiz is on screen, one question answered.
    PlayerFixture f;
    f.open(write("a.vlm", kLineQuiz));
    f.screen.clickOption(2);
    f.player.cmdOK_Click();
    f.player.cmdNewVelmo_Click();
    f.open(QDir(m_dir.path()).filePath(name));

    // One message names the file and says why; no quiz is open and nothing of the old one
    // is left to answer, to judge or to sum up.
    QCOMPARE(f.screen.messages, QStringList{message});
    QVERIFY(!f.player.channel().isOpen());
    QCOMPARE(f.player.state().fileFormat, QString());
    QCOMPARE(f.caption(Control::lblVelmo), QString());
    QCOMPARE(f.caption(Control::txtAnswer), QString());
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(f.caption(optionControl(i)), QString());
        // An option must be blank, disabled and unchecked: a leftover check mark could still count
        // as an answer to the old quiz.
        QVERIFY(!f.enabled(optionControl(i)));
        QVERIFY(!f.screen[optionControl(i)].checked);
    }
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(!f.visible(Control::cmdNewVelmo));
    QVERIFY(!f.visible(Control::Picture1));
    QCOMPARE(f.caption(Control::Text1), QString());
    QCOMPARE(f.caption(Control::Text2), QString());
}

void TestOpening::cancelWhenTheQuizIsGone()
{
    PlayerFixture f;
    const QString path = write("a.vlm", kLineQuiz);
    f.open(path);
    // Unix lets a file be removed while it is open, so the quiz on screen is not disturbed until
    // it is opened again.
    QVERIFY(QFile::remove(path));

    // Cancel starts the last quiz again, which can no longer be opened.
    f.screen.fileAnswers.push_back(std::nullopt);
    f.player.mnuApri_Click();
    // The remembered path is tried and fails like any other missing file, with the same message
    // and the same cleared screen.
    QCOMPARE(f.screen.messages, QStringList{QStringLiteral("Il file «a.vlm» non esiste.")});
    QVERIFY(!f.player.channel().isOpen());
    QCOMPARE(f.caption(Control::lblVelmo), QString());
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(!f.visible(Control::cmdNewVelmo));
}

void TestOpening::fileKinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind"); // empty: may be text

    QTest::newRow("jpeg") << QByteArray("\xff\xd8\xff\xdb") << "un'immagine JPEG";
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << "un'immagine PNG";
    QTest::newRow("gif87") << QByteArray("GIF87a") << "un'immagine GIF";
    QTest::newRow("gif89") << QByteArray("GIF89a") << "un'immagine GIF";
    // The header fields agree with each other: pixel data at 0x36 = 54, which is the 14-byte file
    // header plus the 0x28 = 40 bytes of the picture header.
    QTest::newRow("bmp") << QByteArray("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18)
                         << "un'immagine BMP";
    // The older, shorter picture header: 0x1a = 26 = 14 + 12.
    QTest::newRow("bmp_core_header")
        << QByteArray("BM\x46\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0", 18) << "un'immagine BMP";
    QTest::newRow("wav") << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) << "un suono WAV";
    QTest::newRow("midi") << QByteArray("MThd\0\0\0\x06", 8) << "una musica MIDI";
    QTest::newRow("pdf") << QByteArray("%PDF-1.4\n") << "un documento PDF";
    QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi") << "un documento RTF";
    QTest::newRow("old_office") << QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0\0", 10)
                                << "un documento di Office";
    QTest::newRow("word_first_entry")
        << zipEntry("word/document.xml", "x") << "un documento di Word";
    // The telling entry comes third, so looking at the first name alone would report a plain ZIP.
    // Since zipEntry() leaves the sizes at zero, the entry must be found without them.
    QTest::newRow("word_after_content_types")
        << zipEntry("[Content_Types].xml", "\x01\x02") + zipEntry("_rels/.rels", "x") +
               zipEntry("word/document.xml", "x")
        << "un documento di Word";
    // Here the content of the first entry decides, not its name: the next row has the same name
    // with another type and stays a ZIP.
    QTest::newRow("opendocument") << zipEntry("mimetype", "application/vnd.oasis.opendocument.text")
                                  << "un documento di LibreOffice";
    QTest::newRow("other_mimetype")
        << zipEntry("mimetype", "application/epub+zip") << "un archivio ZIP";
    QTest::newRow("spreadsheet_of_office")
        << zipEntry("[Content_Types].xml", "x") + zipEntry("xl/workbook.xml", "x")
        << "un archivio ZIP";
    QTest::newRow("plain_zip") << zipEntry("foto/cane.jpg", "x") << "un archivio ZIP";
    // The four signature bytes are enough; a header cut off before its name still counts as an
    // archive.
    QTest::newRow("truncated_zip") << QByteArray("PK\x03\x04\x14\0", 6) << "un archivio ZIP";
    // Texts that merely begin like a signature stay quizzes.
    QTest::newRow("question_about_bmi") << QByteArray("BMI: che cos'è?\r\n\r\nUn indice\r\n") << "";
    QTest::newRow("riff_not_wave") << QByteArray("RIFF\x24\0\0\0AVI LIST", 16) << "";
    QTest::newRow("line_quiz") << kLineQuiz << "";
    // Neither the leading 0xff, which a JPEG shares, nor the zero bytes rule out text: UTF-16
    // starts and looks like this.
    QTest::newRow("utf16_text") << QByteArray("\xff\xfe"
                                              "D\0o\0",
                                              6)
                                << "";
    // Empty input has no kind; opening reports it with its own message, as the failedOpen() rows
    // show.
    QTest::newRow("empty") << QByteArray() << "";
}

void TestOpening::fileKinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    QCOMPARE(nonTextFileKind(bytes), kind);
}

void TestOpening::secondQuizStartsAfresh()
{
    PlayerFixture f;
    f.open(write("a.vlm", kLineQuiz));
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    QCOMPARE(f.player.state().wrongCount, qint16(1));
    // Set by hand, because one answered question would not show that a later position is reset
    // too.
    f.player.state().questionNumber = 3;

    f.open(write("b.vlm", "Seconda?\r\n\r\nSì\r\nNo\r\n#1\r\n"));
    QCOMPARE(f.player.state().wrongCount, qint16(0));
    QCOMPARE(f.player.state().correctCount, qint16(0));
    QCOMPARE(f.player.state().questionNumber, qint16(0));
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nSeconda?"));
    QCOMPARE(f.caption(Control::txtAnswer), QString());
}

void TestOpening::optionClicksBeforeAnyQuiz()
{
    PlayerFixture f;
    f.screen.clickOption(4);
    // The click is recorded even with no quiz open, but no answer text appears. Opening a quiz
    // must then clear both the number and the check mark, or the first question would start
    // already answered.
    QCOMPARE(f.player.state().selectedChoice, qint16(4));
    QVERIFY(f.screen[Control::Option4].checked);
    QCOMPARE(f.caption(Control::txtAnswer), QString());

    f.open(write("a.vlm", kLineQuiz));
    for (int i = 1; i <= 5; ++i)
        QVERIFY(!f.screen[optionControl(i)].checked);
    QCOMPARE(f.player.state().selectedChoice, qint16(0));
}

void TestOpening::esciClosesEverything()
{
    PlayerFixture f;
    f.open(write("a.vlm", kLineQuiz));
    QVERIFY(f.player.channel().isOpen());
    f.player.mnuEsci_Click();
    QVERIFY(!f.player.channel().isOpen());
    QVERIFY(f.player.isEnding());
    // Sound must be closed as well, and as the last call, so that nothing is played after
    // quitting.
    QCOMPARE(f.sound.calls.last(), QStringLiteral("Command=close"));
}

// A quiz given as bytes is played from them to the end: the file at its path, which names the
// folder of its pictures, is never read, even when it is there and changes during the quiz.
void TestOpening::playsBytesFromMemory_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    // The path uses a backslash, as quizzes made on Windows do, and must still find Foto/sole.bmp
    // next to the quiz.
    QTest::newRow("line") << QByteArray("Primo?\r\n#Foto\\sole.bmp\r\nA\r\nB\r\n#1\r\n"
                                        "Secondo?\r\n\r\nC\r\nD\r\n#2\r\n")
                          << kLineFormat.toString();
    RecordText first;
    first.question = QStringLiteral("Primo?");
    first.picture = QStringLiteral("Foto\\sole.bmp");
    RecordText second;
    second.question = QStringLiteral("Secondo?");
    // The first record sets no right answer. The test clicks option 1 there and expects a full
    // score, so it relies on the default of RecordText.
    second.rightAnswer = QStringLiteral("2");
    QTest::newRow("record") << recordQuiz({{QStringLiteral("1"), first.text()},
                                           {QStringLiteral("2"), second.text()}})
                            << kRecordFormat.toString();
}

void TestOpening::playsBytesFromMemory()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QVERIFY(QDir(m_dir.path()).mkpath("Foto"));
    const QString picture = writePicture(m_dir.filePath("Foto/sole.bmp"), {40, 30}, Qt::yellow);
    // The file on disk asks something else, so a player that read it would show "Sul disco?"
    // instead of "Primo?".
    const QString path = write("prova.vlm", "Sul disco?\r\n\r\nX\r\nY\r\n#1\r\n");
    PlayerFixture f;
    QVERIFY(f.player.playQuizBytes(bytes, path));
    QCOMPARE(f.player.state().fileFormat, format);
    QCOMPARE(f.player.state().fileName, path);
    // Trimmed, so that one expected text serves both formats whatever line breaks surround the
    // question.
    QCOMPARE(f.caption(Control::lblVelmo).trimmed(), QStringLiteral("Primo?"));
    QCOMPARE(f.screen.loadedPicture, picture);

    // Changed and then gone: the quiz goes on from its bytes all the same.
    write("prova.vlm", recordQuiz({{QStringLiteral("1"), RecordText().text()}}));
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    // Removed between judging the first answer and asking for the second question, the moment when
    // a player reading from disk would need the file.
    QVERIFY(QFile::remove(path));
    f.player.cmdNewVelmo_Click();
    QCOMPARE(f.caption(Control::lblVelmo).trimmed(), QStringLiteral("Secondo?"));
    f.screen.clickOption(2);
    f.player.cmdOK_Click();
    f.player.cmdNewVelmo_Click();
    // Asking for a question after the last one shows the summary; 100% means that both answers
    // were judged from the bytes.
    QVERIFY(f.caption(Control::lblVelmo).contains(u"ESATTE: 100%"));
    QVERIFY(f.screen.messages.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestOpening::bytesThatAreNoQuiz()
{
    PlayerFixture f;
    QVERIFY(f.player.playQuizBytes(kLineQuiz, QString()));
    // The path does not have to exist: it supplies the name for the message. The call returns
    // false and the quiz started above is dropped.
    QVERIFY(!f.player.playQuizBytes(QByteArray(), m_dir.filePath("vuoto.vlm")));
    QCOMPARE(f.screen.messages, QStringList{QStringLiteral("Il file «vuoto.vlm» è vuoto.")});
    // Nothing of the quiz before stays to be answered.
    QCOMPARE(f.caption(Control::lblVelmo), QString());
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(!f.player.playQuizBytes(jpegSaying({8, 8}), QString()));
    // With an empty path the message uses a substitute name. Messages pile up, so the last is
    // taken, and its beginning is enough because the advice after it is covered by failedOpen().
    QVERIFY(f.screen.messages.constLast().startsWith(
        QStringLiteral("Il file «senza nome» non è un quiz: è un'immagine JPEG.")));
}

// The screen is a fake, so an application without windows is enough and the tests run where there
// is no display.
QTEST_GUILESS_MAIN(TestOpening)
#include "tst_opening.moc"
