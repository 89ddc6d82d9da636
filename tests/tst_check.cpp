/*
 * Checks quiz files with checkQuizFile and compares the CheckReport with expected warnings, with
 * its text and JSON forms, and with the exit status. Input comes from the check folder of the test
 * data, from the example quizzes, or from files written to a temporary folder. Several tests open
 * the same file in a PlayerFixture as well, so that the checker's verdict is held against what the
 * player really does. Others run the velmo-check program and look at its output streams. Warnings
 * are matched by line and by a piece of their Italian text, so a reworded message needs its rows
 * changed here.
 */
#include "check/QuestionRules.h"
#include "check/QuizCheck.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Nothing checks that the file exists: rows use the name manca.vlm on purpose to get a path that
// leads nowhere.
QString fixture(const QString& name)
{
    return QStringLiteral(VELMO_TEST_DATA "/check/") + name;
}

// Compares the warnings kept in a report with "LINE:TEXT" entries: the same number, each on its
// line and containing its text.
void compareWarnings(const CheckReport& report, const QStringList& expected)
{
    QStringList got;
    for (const CheckWarning& w : report.warnings)
        got << QStringLiteral("%1:%2").arg(w.line).arg(w.message);
    // A failing QCOMPARE returns from this helper, not from the test that called it; warnings()
    // and collapsedWarnings() therefore ask currentTestFailed() afterwards. Equal sizes also keep
    // got.at(i) in range below.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString line = expected.at(i).section(u':', 0, 0);
        const QString text = expected.at(i).section(u':', 1);
        QVERIFY2(got.at(i).startsWith(line + u':') && got.at(i).contains(text),
                 qPrintable(got.at(i) + QStringLiteral(" <> ") + expected.at(i)));
    }
}

} // namespace

class TestCheck : public QObject
{
    Q_OBJECT
private slots:
    void warnings_data();
    void warnings();
    void exitStatus();
    void refusedAsThePlayerRefuses_data();
    void refusedAsThePlayerRefuses();
    void collapsedWarnings_data();
    void collapsedWarnings();
    void json();
    void jsonDocument_data();
    void jsonDocument();
    void recordFields();
    void questionRules();
    void textReport();
    void commandLine_data();
    void commandLine();
    void samples_data();
    void samples();
    void judgedAsThePlayerJudges_data();
    void judgedAsThePlayerJudges();
    void checkerAndPlayerAgree_data();
    void checkerAndPlayerAgree();
    void picturesAsThePlayerShowsThem_data();
    void picturesAsThePlayerShowsThem();
    void soundsNamedByKind_data();
    void soundsNamedByKind();
};

// questions counts what the report holds as questions, so an unfinished block or a record that
// cannot be reached is left out although it is warned about.
void TestCheck::warnings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("questions");
    // "line:text that the warning holds", one per expected warning, in line order.
    QTest::addColumn<QStringList>("expected");

    // The two clean files, one per format, guard against false alarms: a new rule that fires on
    // ordinary quizzes fails here first.
    QTest::newRow("clean_line") << "clean_line.vlm"
                                << "OLD" << 2 << QStringList{};
    QTest::newRow("clean_record") << "clean_record.vlm"
                                  << "NEW" << 2 << QStringList{};
    // Blocks that slipped.
    QTest::newRow("slip_answer_question")
        << "slip_answer_question.vlm"
        << "OLD" << 1
        << QStringList{"4:la risposta 2 della domanda 1 finisce con \"?\" e sembra una domanda"};
    QTest::newRow("slip_no_picture_line")
        << "slip_no_picture_line.vlm"
        << "OLD" << 1
        << QStringList{"2:la riga 2 della domanda 1 (\"Tre\") non è vuota né comincia con \"#\"",
                       "4:la risposta 2 della domanda 1 è \"#2\", che sembra la riga della "
                       "risposta esatta",
                       "5:la risposta 3 della domanda 1 finisce con \"?\"",
                       "8:più di cinque risposte: \"No\" non sarà mostrata"};
    QTest::newRow("slip_marker_question")
        << "slip_marker_question.vlm"
        << "OLD" << 2 << QStringList{"6:la domanda 2 è \"#2\", una riga della risposta esatta"};
    QTest::newRow("slip_picture_question")
        << "slip_picture_question.vlm"
        << "OLD" << 1 << QStringList{"1:la domanda 1 è una riga d'immagine (\"#Foto\\cane.jpg\")"};
    QTest::newRow("slip_no_marker")
        << "slip_no_marker.vlm"
        << "OLD" << 2
        << QStringList{"1:manca la riga con \"#\" della risposta esatta della domanda 1 prima "
                       "di \"Seconda?\" (riga 5), che sembra già la domanda seguente",
                       "10:la domanda 2 è \"#3\""};
    // Texts that the window cannot show whole in DejaVu Sans (or Verdana) 12 points.
    QTest::newRow("fit_question")
        << "fit_question.vlm"
        << "OLD" << 1
        << QStringList{"1:la domanda 1 non entra nel suo riquadro: 9 righe, ne stanno 5 (sarà "
                       "scritta più piccola)"};
    // The text of the right answer is measured twice, in the answer's own box and in the box of
    // the correction, which differ in size: 10 lines against 2, then 8 against 3. Both warnings
    // stand at the answer's line.
    QTest::newRow("fit_answer")
        << "fit_answer.vlm"
        << "OLD" << 1
        << QStringList{"4:la risposta 2 della domanda 1 non entra nel suo riquadro: 10 righe, ne "
                       "stanno 2 (sarà tagliata)",
                       "4:la risposta esatta della domanda 1 non entra nel riquadro della "
                       "correzione: 8 righe, ne stanno 3 (sarà scritta più piccola)"};
    // A word wider than the box cannot be wrapped, so this case has a message of its own instead
    // of a count of lines.
    QTest::newRow("fit_long_word")
        << "fit_long_word.vlm"
        << "OLD" << 1
        << QStringList{"4:la risposta 2 della domanda 1 non entra nel suo riquadro: una parola "
                       "è più larga del riquadro"};
    QTest::newRow("fit_record")
        << "fit_record.vlm"
        << "NEW" << 1
        << QStringList{"1:la risposta 2 della domanda 1 non entra nel suo riquadro: 3 righe, ne "
                       "stanno 2"};
    // Without a marker the right answer is the previous question's: none for the first one.
    QTest::newRow("no_marker") << "no_marker.vlm"
                               << "OLD" << 2
                               << QStringList{
                                      "1:entro nove righe; nessuna risposta sarà giudicata esatta"};
    QTest::newRow("marker_letter")
        << "marker_letter.vlm"
        << "OLD" << 2 << QStringList{"10:la risposta esatta 0 non è tra le 2"};
    QTest::newRow("marker_beyond")
        << "marker_beyond.vlm"
        << "OLD" << 2 << QStringList{"10:la risposta esatta 4 non è tra le 2"};
    QTest::newRow("unquoted_comma")
        << "unquoted_comma.vlm"
        << "OLD" << 1 << QStringList{"1:virgola fuori dalle virgolette"};
    QTest::newRow("ends_inside")
        << "ends_inside.vlm"
        << "OLD" << 1
        << QStringList{"6:il file finisce a metà di una domanda: \"Domanda tronca\" e le righe "
                       "seguenti (3 in tutto) non saranno mostrate (manca la riga con \"#\")"};
    QTest::newRow("trailing_blank")
        << "trailing_blank.vlm"
        << "OLD" << 1 << QStringList{"6:righe vuote dopo l'ultima domanda"};
    // A picture that is not there and one that is there but cannot be read get different messages,
    // at the picture's line in both cases.
    QTest::newRow("missing_picture") << "missing_picture.vlm"
                                     << "OLD" << 1 << QStringList{"2:immagine non trovata"};
    QTest::newRow("bad_picture") << "bad_picture.vlm"
                                 << "OLD" << 1 << QStringList{"2:immagine non leggibile"};
    // One mistake, two warnings at the same line: the quote is not closed, and the question it
    // stands in has no end either.
    QTest::newRow("open_quote") << "open_quote.vlm"
                                << "OLD" << 1
                                << QStringList{"6:virgolette aperte qui non si chiudono",
                                               "6:finisce a metà di una domanda"};
    // In a record the open quote runs on into the next line of the file; both questions are still
    // counted.
    QTest::newRow("open_quote_record")
        << "open_quote_record.vlm"
        << "NEW" << 2 << QStringList{"2:continua sulla riga seguente"};
    QTest::newRow("odd_text") << "odd_text.vlm"
                              << "OLD" << 1 << QStringList{"1:né UTF-8"};
    // Plain ASCII but for one control character: it is named, not the encoding blamed.
    QTest::newRow("control_char_text")
        << "control_char_text.vlm"
        << "OLD" << 1 << QStringList{"3:il testo contiene un carattere di controllo (\\x1b)"};
    // The same in Windows-1252 text ("Sì"), on a picture line: the message keeps it as it is.
    QTest::newRow("control_char_windows_1252")
        << "control_chars.vlm"
        << "OLD" << 1
        << QStringList{"2:il testo contiene un carattere di controllo (\\x1b)",
                       "2:immagine non trovata: \x1b]0;VELMO\afoto.png"};
    // The record is shorter than the 520 characters of the fixed part, yet it still counts as a
    // question, so the warning is the sole sign of the damage.
    QTest::newRow("short_record") << "short_record.vlm"
                                  << "NEW" << 1 << QStringList{"1:lungo 300 invece di almeno 520"};
    QTest::newRow("number_range") << "number_range.vlm"
                                  << "NEW" << 1 << QStringList{"2:40000 è fuori dall'intervallo"};
    // A record needs a number and a text, and both lines have one item. Several rules then fire on
    // the same line, and no question is left to play.
    QTest::newRow("one_item") << "one_item.vlm"
                              << "NEW" << 0
                              << QStringList{"1:un solo elemento", "1:non si può leggere",
                                             "2:un solo elemento", "2:non ha il testo",
                                             "2:la domanda 0 non sarà mai raggiunta"};
    // The items are taken in pairs. A third item on the line starts a record of its own that lacks
    // a text, which explains four warnings for one line while one question can still be played.
    QTest::newRow("three_items") << "three_items.vlm"
                                 << "NEW" << 1
                                 << QStringList{"1:più di due elementi", "1:un solo elemento",
                                                "1:non ha il testo", "1:mai raggiunta"};
    // Three lines give two questions: the number used twice is counted once, and the warning
    // stands at the later line and names the earlier one.
    QTest::newRow("duplicate") << "duplicate.vlm"
                               << "NEW" << 2 << QStringList{"3:già usato alla riga 2"};
    QTest::newRow("gap") << "gap.vlm"
                         << "NEW" << 2 << QStringList{"3:la domanda 4 non sarà mai raggiunta"};
    QTest::newRow("correct_outside")
        << "correct_outside.vlm"
        << "NEW" << 1 << QStringList{"1:la risposta esatta 5 non è tra le 3"};
    // An unknown mode leaves the mode of an earlier question in force. This is the first question,
    // so there is none, and the message has to say that the answer will not be judged.
    QTest::newRow("bad_mode")
        << "bad_mode.vlm"
        << "NEW" << 1
        << QStringList{"1:modo di correzione \"B\" sconosciuto (A, N o Y): nessuna domanda prima "
                       "ne ha scelto uno, così la risposta non sarà giudicata"};
    QTest::newRow("timed_no_picture")
        << "timed_no_picture.vlm"
        << "NEW" << 1 << QStringList{"1:immagine a tempo senza immagine"};
    QTest::newRow("missing_sound")
        << "missing_sound.vlm"
        << "NEW" << 1 << QStringList{"1:suono non trovato: suoni\\nessuno.wav"};

    // The mistakes teachers make most, which make the player judge a right answer wrong.
    QTest::newRow("no_picture_line")
        << "no_picture_line.vlm"
        << "OLD" << 1
        << QStringList{"2:la riga 2 della domanda 1 (\"Tre\") non è vuota né comincia con \"#\": "
                       "il programma la ignora. Era la prima risposta? Allora manca la riga "
                       "vuota dell'immagine, e sarà giudicata esatta la risposta 2, \"Cinque\""};
    QTest::newRow("blank_between")
        << "blank_between.vlm"
        << "OLD" << 2
        << QStringList{"6:riga vuota al posto della domanda 2: la domanda sarà vuota e ogni riga "
                       "seguente del blocco slitta di una (\"Il cielo è blu?\" è presa per la "
                       "riga dell'immagine"};
    QTest::newRow("six_answers")
        << "six_answers.vlm"
        << "OLD" << 1
        << QStringList{"8:la domanda 1 ha più di cinque risposte: \"Due\" non sarà mostrata",
                       "9:la risposta esatta 6 non è tra le 5"};
    // The first inner quote ends the item, so the message quotes both halves: what is read and
    // what is skipped.
    QTest::newRow("quote_inside")
        << "quote_inside.vlm"
        << "OLD" << 1
        << QStringList{"1:una virgoletta dentro il testo fra virgolette lo chiude: il programma "
                       "legge solo \"Il cane disse:\" e salta il resto (bau\" e scappò\")"};
    // The frame and the part that stays visible depend on the format: 496 x 381 with the centre
    // shown in a line quiz, 483 x 330 with the top left corner shown in a record. The same 640 x
    // 480 picture is used in both rows.
    QTest::newRow("big_picture_line")
        << "big_picture_line.vlm"
        << "OLD" << 1
        << QStringList{"2:immagine più grande del suo riquadro (640 x 480 pixel, il riquadro 496 "
                       "x 381): se ne vedrà solo la parte centrale: grande.png"};
    QTest::newRow("big_picture_record")
        << "big_picture_record.vlm"
        << "NEW" << 1
        << QStringList{"1:immagine più grande del suo riquadro (640 x 480 pixel, il riquadro 483 "
                       "x 330): se ne vedrà solo la parte in alto a sinistra: grande.png"};
    // Negative, zero, under a second, absurdly long; 20 seconds is what a teacher means.
    QTest::newRow("timed_odd")
        << "timed_odd.vlm"
        << "NEW" << 5
        << QStringList{"1:il tempo dell'immagine è -5 secondi: l'immagine sparisce subito",
                       "2:il tempo per rispondere è 0 secondi: resta solo 1 secondo",
                       "3:il tempo dell'immagine è 0.5 secondi: l'immagine resta solo 1.5 secondi",
                       "4:il tempo per rispondere è 9e+99 secondi, più di un'ora"};
    QTest::newRow("marker_no_hash")
        << "marker_no_hash.vlm"
        << "OLD" << 1
        << QStringList{"1:la riga della risposta esatta della domanda 1 è scritta senza \"#\" "
                       "(\"2\", riga 5)",
                       "10:il file finisce a metà di una domanda: \"#1\", l'ultima riga, non "
                       "sarà mostrata"};
    // An empty text still counts as a question. What the player does depends on the place: here
    // the previous question is repeated, while in the next row there is none before it and blank
    // answers appear.
    QTest::newRow("empty_record")
        << "empty_record.vlm"
        << "NEW" << 2
        << QStringList{"2:la domanda 2 è vuota (\"\" come testo): il programma ripete la domanda "
                       "precedente (\"Prima?\")"};
    QTest::newRow("empty_first_record")
        << "empty_first_record.vlm"
        << "NEW" << 2
        << QStringList{"1:la domanda 1 è vuota (\"\" come testo): il programma mostra una domanda "
                       "senza testo, con cinque risposte vuote, e non la giudica"};
}

void TestCheck::warnings()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(int, questions);
    QFETCH(QStringList, expected);

    const CheckReport report = checkQuizFile(fixture(file));
    QVERIFY(report.readable);
    QCOMPARE(report.format, format);
    QCOMPARE(report.questions.size(), questions);
    compareWarnings(report, expected);
    // compareWarnings may have failed without leaving this slot; going on would just add failures
    // that follow from the first.
    if (QTest::currentTestFailed())
        return;
    // The text report names the file and the line of every warning.
    const QString text = reportToText(report);
    for (const CheckWarning& w : report.warnings)
        QVERIFY(text.contains(QStringLiteral("%1:%2: ").arg(fixture(file)).arg(w.line)));
}

// The status of several reports is that of the worst: 0 without warnings, 1 with some, 2 when a
// file could not be read.
void TestCheck::exitStatus()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("vuoto.vlm"), QByteArray());
    const CheckReport clean = checkQuizFile(fixture("clean_line.vlm"));
    const CheckReport warned = checkQuizFile(fixture("gap.vlm"));
    const CheckReport missing = checkQuizFile(dir.filePath("manca.vlm"));
    const CheckReport empty = checkQuizFile(dir.filePath("vuoto.vlm"));
    const CheckReport folder = checkQuizFile(dir.path());
    // Opening a pipe that has no writer blocks, so a checker that opened it before looking at its
    // kind would hang here.
    QCOMPARE(::mkfifo(qPrintable(dir.filePath("tubo.vlm")), 0600), 0);
    const CheckReport pipe = checkQuizFile(dir.filePath("tubo.vlm"));
    QVERIFY(!pipe.readable);
    QVERIFY(!missing.readable);
    QVERIFY(!empty.readable);
    QVERIFY(!folder.readable);
    QCOMPARE(checkExitStatus({clean}), 0);
    QCOMPARE(checkExitStatus({clean, warned}), 1);
    // The unreadable file decides: with a warned and a missing file the status is 2, not 1.
    QCOMPARE(checkExitStatus({warned, missing}), 2);
    QCOMPARE(checkExitStatus({empty}), 2);
}

void TestCheck::refusedAsThePlayerRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // none: the file does not exist
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << "manca.vlm" << QByteArray() << "non esiste";
    // The mark is the first byte, so the question behind it does not count as text. The literal is
    // split because the D of "Domanda" is a hex digit and would otherwise be read as part of the
    // \x escape.
    QTest::newRow("only_end_of_file_mark") << "fine.vlm"
                                           << QByteArray("\x1a"
                                                         "Domanda?\r\n")
                                           << "è vuoto";
    // The length is passed because the bytes contain zeros; without it QByteArray would stop at
    // the first one.
    QTest::newRow("jpeg_picture") << "cane.jpg"
                                  << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11)
                                  << "un'immagine JPEG";
    QTest::newRow("word_document")
        << "verifica.vlm"
        << QByteArray("PK\x03\x04\x14\0\0\0\x08\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                      "\x11\0\0\0word/document.xml",
                      47)
        << "è un documento di Word";
    QTest::newRow("old_word_document")
        << "verifica.doc" << QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0\0\0\0", 12)
        << "è un documento di Office";
    QTest::newRow("midi_music") << "inno.vlm" << QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14)
                                << "una musica MIDI";
}

void TestCheck::refusedAsThePlayerRefuses()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // A null array means that no file is written, which is the "missing" row. An empty array would
    // write an empty file instead, a different case.
    if (!bytes.isNull())
        writeFile(path, bytes);

    // The checker reads the file as the player opens it and says what the player would say.
    PlayerFixture f;
    f.open(path);
    QCOMPARE(f.screen.messages.size(), 1);
    QVERIFY2(f.screen.messages.first().contains(says), qPrintable(f.screen.messages.first()));
    const CheckReport report = checkQuizFile(path);
    QVERIFY(!report.readable);
    // The two messages must be equal as a whole. The piece in says serves to show that the shared
    // message is also the one meant for this kind of file.
    QCOMPARE(report.error, f.screen.messages.first());
    QCOMPARE(reportToText(report), QStringLiteral("%1: %2\n").arg(path, report.error));
    QCOMPARE(checkExitStatus({report}), 2);
}

void TestCheck::collapsedWarnings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qlonglong>("count"); // warnings found
    // "line:text that the warning holds", one per warning shown, in order.
    QTest::addColumn<QStringList>("expected");

    const QString comma = QStringLiteral("1:virgola fuori dalle virgolette");
    const QString endsInside = QStringLiteral("1:finisce a metà di una domanda");
    // Five commas give five warnings and the unfinished question one more, 6 in all. Five of a
    // kind are shown, so nothing is folded yet.
    QTest::newRow("five_stray_commas")
        << QByteArray("aa,").repeated(5) << 6LL << QStringList(5, comma) + QStringList{endsInside};
    // One more is shown rather than counted in a line of its own.
    QTest::newRow("six_stray_commas")
        << QByteArray("aa,").repeated(6) << 7LL << QStringList(6, comma) + QStringList{endsInside};
    // Seven commas: five are shown and the other 2 go into one line, so 7 entries stand for 8
    // warnings. With six commas that line would have replaced a single warning, so the sixth is
    // shown itself.
    QTest::newRow("seven_stray_commas")
        << QByteArray("aa,").repeated(7) << 8LL
        << QStringList(5, comma) + QStringList{"1:... e altri 2 casi", endsInside};
    // A line of 100,000 stray commas, read as 11,111 blocks of nine lines and one line.
    const QString noMarker = QStringLiteral("1:nessuna riga con \"#\"");
    // The count is 100000 commas, 11111 blocks without a marker and 1 unfinished question: 111112.
    // Each kind is folded separately, which leaves 100000 - 5 = 99995 and 11111 - 5 = 11106 to be
    // counted.
    QTest::newRow("100000_stray_commas")
        << QByteArray("aa,").repeated(100000) << 111112LL
        << QStringList(5, comma) + QStringList{"1:... e altri 99995 casi"} +
               QStringList(5, noMarker) + QStringList{"1:... e altri 11106 casi", endsInside};
    // "a,a,a,...": record pairs of three items or more, every number 0 used already.
    const QString threeItems = QStringLiteral("1:più di due elementi");
    // The 50000 items make 25000 pairs. All have three items or more on their line, 24999 repeat
    // the number of the first, and one warning says that 0 is not reached: 50000 in all. The
    // folded lines stand for 24995 and 24994.
    const QString numberUsed = QStringLiteral("1:il numero 0 è già usato alla riga 1");
    QTest::newRow("a_a_a") << QByteArray("a,").repeated(50000) << 50000LL
                           << QStringList(5, threeItems) + QStringList{"1:... e altri 24995 casi"} +
                                  QStringList(5, numberUsed) +
                                  QStringList{"1:... e altri 24994 casi",
                                              "1:la domanda 0 non sarà mai raggiunta"};
    // Found in order of play, the last record first: the first ones of the file are shown.
    std::vector<std::pair<QString, QString>> records;
    RecordText outside;
    outside.rightAnswer = QStringLiteral("9");
    records.push_back({QStringLiteral("1"), outside.text()});
    for (int n = 7; n >= 2; --n)
        records.push_back({QString::number(n), outside.text()});
    const QString wrongAnswer = QStringLiteral(":la risposta esatta 9 non è tra le 5");
    QStringList firstLines;
    for (int line = 1; line <= 5; ++line)
        firstLines << QString::number(line) + wrongAnswer;
    QTest::newRow("first_by_line_not_by_play")
        << recordQuiz(records) << 7LL << firstLines + QStringList{"5:... e altri 2 casi"};
}

void TestCheck::collapsedWarnings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qlonglong, count);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath("avvisi.vlm"), bytes);

    // However many warnings a file has, a few of each kind are kept, shown and written.
    const CheckReport report = checkQuizFile(path);
    // warningCount holds what was found, folded warnings included, while report.warnings holds
    // just the entries shown.
    QCOMPARE(report.warningCount, count);
    compareWarnings(report, expected);
    if (QTest::currentTestFailed())
        return;
    // The count is a line of the text and an entry of the JSON with the number on its own.
    const QStringList text = reportToText(report, TextReport::WarningsOnly).split(u'\n');
    const QJsonArray json = reportToJson(report).value("warnings").toArray();
    QCOMPARE(json.size(), report.warnings.size());
    for (qsizetype i = 0; i < report.warnings.size(); ++i) {
        const CheckWarning& w = report.warnings.at(i);
        // WarningsOnly leaves out the heading lines, so line i of the text is entry i of the
        // report and of the JSON.
        QCOMPARE(text.at(i), QStringLiteral("%1:%2: %3").arg(path).arg(w.line).arg(w.message));
        QCOMPARE(json.at(i)["message"].toString(), w.message);
        // more is 0 for an ordinary warning; for a folded line it repeats as a number what the
        // message says in words, so a program need not read the text.
        QCOMPARE(json.at(i)["more"].toInteger(), w.more);
        if (w.more > 0)
            QCOMPARE(w.message, QStringLiteral("... e altri %1 casi").arg(w.more));
    }
    QCOMPARE(checkExitStatus({report}), 1);
}

void TestCheck::json()
{
    const QJsonObject line = reportToJson(checkQuizFile(fixture("missing_picture.vlm")));
    QCOMPARE(line.value("format").toString(), QStringLiteral("OLD"));
    const QJsonObject q = line.value("questions").toArray().at(0).toObject();
    // QJsonObject gives its keys sorted, so this list has to be alphabetical. Comparing the whole
    // list catches a key that was added as well as one that was lost.
    const QStringList keys{"answer_seconds", "answers", "correct", "judged",          "line",
                           "mode",           "number",  "picture", "picture_seconds", "question",
                           "record",         "sound"};
    QCOMPARE(q.keys(), keys);
    QCOMPARE(q.value("question").toString(), QStringLiteral("Che animale è?"));
    // The path is reported as the quiz writes it, with its backslash and capitals, not as a path
    // that was looked up on disk.
    QCOMPARE(q.value("picture").toString(), QStringLiteral("Immagini\\Nessuno.BMP"));
    // A value the question does not have is null and its key stays, so readers can count on the
    // same set of keys.
    QVERIFY(q.value("sound").isNull());
    QVERIFY(q.value("mode").isNull());
    QCOMPARE(q.value("judged").toBool(), true);
    QVERIFY(q.value("record").isNull());
    QCOMPARE(q.value("answers").toArray().size(), 2);
    // Answers are numbered from 1, as in the quiz, so 1 is the first entry of the array.
    QCOMPARE(q.value("correct").toInt(), 1);
    const QJsonObject w = line.value("warnings").toArray().at(0).toObject();
    QCOMPARE(w.value("line").toInt(), 2);
}

// status is the exit code expected from the program, the same 0, 1 or 2 that checkExitStatus
// gives.
void TestCheck::jsonDocument_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("status");
    QTest::newRow("one_file") << QStringList{fixture("missing_picture.vlm")} << 1;
    QTest::newRow("two_files") << QStringList{fixture("gap.vlm"), fixture("clean_record.vlm")} << 1;
    // The unreadable file stands in the middle: the run must go on after it, and it takes its
    // place in the array like the others.
    QTest::newRow("one_unreadable")
        << QStringList{fixture("clean_line.vlm"), fixture("manca.vlm"), fixture("duplicate.vlm")}
        << 2;
}

void TestCheck::jsonDocument()
{
    // velmo-check writes its JSON as it checks, and the whole is one document: an object for
    // one file, an array of them for several, as QJsonDocument would write it.
    QFETCH(QStringList, files);
    QFETCH(int, status);
    QProcess process;
    process.start(QStringLiteral(VELMO_CHECK_BINARY), QStringList{"--json"} + files);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), status);
    const QByteArray out = process.readAllStandardOutput();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Byte for byte, after a round trip through QJsonDocument: this holds the indentation, the
    // order of the keys and the closing newline, which a comparison of values would miss.
    QCOMPARE(out, document.toJson(QJsonDocument::Indented));

    // The expected entries are computed in this process from the same paths, so the program and
    // the library must report the same for each file.
    QJsonArray expected;
    for (const QString& file : files)
        expected.append(reportToJson(checkQuizFile(file)));
    // document.object() is empty when the document is an array, so an array wrapped around one
    // single file fails here.
    if (files.size() == 1)
        QCOMPARE(document.object(), expected.at(0).toObject());
    else
        QCOMPARE(document.array(), expected);
}

void TestCheck::recordFields()
{
    // A blank picture field is no picture; timed values come from the record.
    const CheckReport report = checkQuizFile(fixture("timed_no_picture.vlm"));
    const QJsonObject q = reportToJson(report).value("questions").toArray().at(0).toObject();
    QVERIFY(q.value("picture").isNull());
    QCOMPARE(q.value("picture_seconds").toDouble(), 5.0);
    QVERIFY(q.value("answer_seconds").isNull());
    QCOMPARE(q.value("mode").toString(), QStringLiteral("Y"));
    QCOMPARE(q.value("record").toInt(), 1);
    // The question keeps the blanks that fill its field to 120 characters; the checker reports the
    // text as it stands in the record.
    QCOMPARE(q.value("question").toString(), QStringLiteral("Domanda?").leftJustified(120, u' '));
    QCOMPARE(q.value("answers").toArray().size(), 5);

    // Unlike the question, the sound path comes without the blanks that fill its field.
    const CheckReport sound = checkQuizFile(fixture("missing_sound.vlm"));
    QCOMPARE(sound.questions.at(0).sound.value_or(QString()), QStringLiteral("suoni\\nessuno.wav"));
}

void TestCheck::questionRules()
{
    // One question's values, no file: every warning comes back with its field, at that field's
    // line.
    QuestionValues v;
    v.format = QuestionFormat::Line;
    v.number = 3;
    v.question = QStringLiteral("Domanda?");
    v.answers = {QStringLiteral("Sì"), QStringLiteral("No")};
    v.shown = {true, true};
    // Answer 4 of two, which should give the RightAnswer warning below.
    v.correct = 4;
    v.picture = QStringLiteral("mappa.png");
    // Too wide by 4 pixels for the 496 of a line quiz, while the height of 100 fits: one side over
    // the limit is enough.
    v.pictureSize = QSize(500, 100);
    // Every field gets a line number of its own, so a warning placed at the wrong field's line
    // cannot pass unnoticed.
    v.line = 10;
    v.pictureLine = 11;
    v.answerLines = {12, 13};
    v.markerLine = 14;
    const QList<QuestionWarning> found = questionWarnings(v);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0).field, QuestionField::RightAnswer);
    QCOMPARE(warningLine(v, found.at(0)), 14);
    QCOMPARE(found.at(1).field, QuestionField::Picture);
    QCOMPARE(warningLine(v, found.at(1)), 11);
    QVERIFY2(found.at(1).message.contains(u"500 x 100"), qPrintable(found.at(1).message));

    // A record has every field on its line; its times are judged too, each one.
    v.format = QuestionFormat::Record;
    v.modeWritten = QStringLiteral("Y");
    v.mode = QStringLiteral("Y");
    // v still holds the values from above. A valid answer and a picture that fits the smaller
    // frame of a record, 483 x 330, silence the first two warnings, so that what is left comes
    // from the times alone.
    v.correct = 1;
    v.pictureSize = QSize(400, 300);
    v.pictureTimed = true;
    v.pictureSeconds = -1;
    v.answerTimed = true;
    // The message adds the one second that the player gives on top: 0.25 becomes 1.25, just as 0.5
    // becomes 1.5 in the timed_odd row.
    v.answerSeconds = 0.25;
    v.pictureLine = 0;
    v.answerLines = {};
    v.markerLine = 10;
    const QList<QuestionWarning> times = questionWarnings(v);
    QCOMPARE(times.size(), 2);
    QCOMPARE(times.at(0).field, QuestionField::PictureTime);
    QCOMPARE(times.at(1).field, QuestionField::AnswerTime);
    QVERIFY2(times.at(1).message.contains(u"1.25 secondi"), qPrintable(times.at(1).message));
    for (const QuestionWarning& w : times)
        QCOMPARE(warningLine(v, w), 10);
    // The two ends of the accepted range: exactly one second is not too short, and exactly an
    // hour, 3600 seconds, is not too long.
    v.pictureSeconds = 1;
    v.answerSeconds = 3600;
    QVERIFY(questionWarnings(v).isEmpty());
}

void TestCheck::textReport()
{
    // Briefly what the JSON holds: counts per file, the font measured with, then the warnings.
    const QString sample = QDir(QStringLiteral(VELMO_EXAMPLES)).filePath("verifica.vlm");
    const CheckReport clean = checkQuizFile(sample);
    QVERIFY(!clean.font.isEmpty());
    // The report ends with a newline, which would leave an empty last entry; skipping it makes the
    // count exact, with one line of totals and one naming the font.
    const QStringList lines = reportToText(clean).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // This also holds the Italian singular and plural: "1 immagine" but "2 suoni".
    QCOMPARE(lines.at(0), sample + ": quiz a record, 6 domande, 1 immagine, 2 suoni, "
                                   "2 parti a tempo");
    QVERIFY2(lines.at(1).contains(clean.font + " 12 punti"), qPrintable(lines.at(1)));
    QCOMPARE(reportToText(clean, TextReport::WarningsOnly), QString());

    const CheckReport warned = checkQuizFile(fixture("gap.vlm"));
    const QString quiet = reportToText(warned, TextReport::WarningsOnly);
    QCOMPARE(quiet,
             QStringLiteral("%1:3: %2\n").arg(fixture("gap.vlm"), warned.warnings.at(0).message));
    // The full report closes with the same warning lines as the quiet one, so the two forms cannot
    // come to differ in wording.
    QVERIFY(reportToText(warned).endsWith(quiet));
}

// An empty out or err is a demand, not a gap: that stream must then stay empty.
void TestCheck::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // text that standard output holds
    QTest::addColumn<QString>("err"); // text that standard error holds

    QTest::newRow("help") << QStringList{"--help"} << 0 << "Uso: velmo-check [OPZIONI] FILE..."
                          << QString();
    // The short option as velmo has it, and the letter velmo-check had first.
    const QString version = QStringLiteral("velmo-check " VELMO_VERSION "\n");
    QTest::newRow("version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("version_v") << QStringList{"-v"} << 0 << version << QString();
    QTest::newRow("version_V") << QStringList{"-V"} << 0 << version << QString();
    // Wrong usage ends with 2, like an unreadable file, and its message goes to standard error
    // with nothing on standard output.
    QTest::newRow("unknown_option")
        << QStringList{"--colori", fixture("clean_line.vlm")} << 2 << QString()
        << "velmo-check: opzione sconosciuta: --colori\nUsa --help per vedere le opzioni.\n";
    QTest::newRow("no_file") << QStringList{"--json"} << 2 << QString()
                             << "nessun file da controllare";
    // A file that is not there is a finding about that file, so it is written to standard output
    // as part of the report, and standard error stays empty.
    QTest::newRow("missing_file") << QStringList{"manca.vlm"} << 2
                                  << "manca.vlm: Il file «manca.vlm» non esiste.\n"
                                  << QString();
    QTest::newRow("quiet_clean") << QStringList{"-q", fixture("clean_line.vlm")} << 0 << QString()
                                 << QString();
    QTest::newRow("quiet_warned") << QStringList{"--quiet", fixture("gap.vlm")} << 1
                                  << fixture("gap.vlm") + ":3: la domanda 4" << QString();
    QTest::newRow("json") << QStringList{"--json", fixture("fit_answer.vlm")} << 1
                          << "\"message\": \"la risposta 2 della domanda 1 non entra" << QString();
    // A picture path holding ESC and BEL: shown, not obeyed by the terminal.
    QTest::newRow("control_characters") << QStringList{"-q", fixture("control_chars.vlm")} << 1
                                        << ":2: immagine non trovata: \\x1b]0;VELMO\\x07foto.png\n"
                                        << QString();
    QTest::newRow("option_after_file")
        << QStringList{fixture("clean_line.vlm"), "--quiet"} << 0 << QString() << QString();
}

void TestCheck::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess process;
    process.start(QStringLiteral(VELMO_CHECK_BINARY), arguments);
    // The time limit turns a program that hangs into a failure instead of blocking the whole run.
    QVERIFY(process.waitForFinished(30000));
    // Asked before the exit code, which has no meaning when the program crashed.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), status);
    if (out.isEmpty())
        QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
    else
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    // Nothing but the program's own Italian words: no notes from Qt, no system error in English.
    if (err.isEmpty())
        QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
    else
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
}

void TestCheck::samples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected"); // as in warnings()
    const QDir examples(QStringLiteral(VELMO_EXAMPLES));
    const QStringList samples = examples.entryList({QStringLiteral("*.vlm")}, QDir::Files);
    // The whole list is compared, so a quiz added to the examples fails here until it gets a row
    // with its expected warnings. The extra parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    QCOMPARE(samples, (QStringList{"animali.vlm", "storia.vlm", "verifica.vlm"}));
    QTest::newRow("animali.vlm") << examples.filePath("animali.vlm") << QStringList{};
    // The map is larger than the picture frame on purpose: it shows how a large picture plays.
    QTest::newRow("storia.vlm")
        << examples.filePath("storia.vlm")
        << QStringList{"9:immagine più grande del suo riquadro (640 x 480 pixel, il riquadro 496 x "
                       "381): se ne vedrà solo la parte centrale: Immagini\\ITALIA.jpg"};
    QTest::newRow("verifica.vlm") << examples.filePath("verifica.vlm") << QStringList{};
}

void TestCheck::samples()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    const CheckReport report = checkQuizFile(file);
    QVERIFY(report.readable);
    // Without this a sample that yields no questions could pass with an empty list of warnings.
    QVERIFY(!report.questions.isEmpty());
    compareWarnings(report, expected);
    QCOMPARE(checkExitStatus({report}), expected.isEmpty() ? 0 : 1);
}

void TestCheck::judgedAsThePlayerJudges_data()
{
    // No column holds the expected verdict: it comes from playing the quiz, so the rows just have
    // to cover the modes and the flag.
    QTest::addColumn<QString>("mode");   // of the first record; "B" is no mode, which stays unset
    QTest::addColumn<QString>("judged"); // extraFlags(0)
    QTest::newRow("mode_A") << "A"
                            << "Y";
    QTest::newRow("mode_N") << "N"
                            << "Y";
    QTest::newRow("mode_unknown") << "B"
                                  << "Y";
    QTest::newRow("not_judged") << "Y"
                                << "N";
}

void TestCheck::judgedAsThePlayerJudges()
{
    // The checker says a question is judged when the player counts its answer.
    QFETCH(QString, mode);
    QFETCH(QString, judged);
    RecordText r;
    r.mode = mode;
    // The flag under test is the first of the six characters; the other five stay at Y as in an
    // ordinary record.
    r.extraFlags = judged + "YYYYY";
    QTemporaryDir dir;
    const QString quiz = writeFile(dir.filePath("q.vlm"), recordQuiz({{"1", r.text()}}));
    PlayerFixture f;
    f.open(quiz);
    // The order matters: an answer has to be chosen before OK confirms it, and the counters are
    // read after that.
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    const QuizState& s = f.player.state();
    // Either counter will do. The sum makes the test independent of whether answer 1 is the right
    // one.
    const bool counted = s.correctCount + s.wrongCount > 0;
    const CheckReport report = checkQuizFile(quiz);
    QCOMPARE(report.questions.size(), 1);
    QCOMPARE(report.questions.first().judged, counted);
    QCOMPARE(reportToJson(report)["questions"][0]["judged"].toBool(), counted);
}

void TestCheck::checkerAndPlayerAgree_data()
{
    QTest::addColumn<QString>("file");
    const QDir examples(QStringLiteral(VELMO_EXAMPLES));
    // The rows come from the folder, so a new example is played and compared without any change
    // here.
    for (const QString& name : examples.entryList({QStringLiteral("*.vlm")}, QDir::Files))
        QTest::newRow(qPrintable(name)) << examples.filePath(name);
}

void TestCheck::checkerAndPlayerAgree()
{
    // Play the sample on the fake screen, answering 1 each time, and note what is shown.
    QFETCH(QString, file);
    struct Shown
    {
        QString question;
        QStringList answers;
        int correct;
    };
    QList<Shown> played;
    PlayerFixture f;
    f.open(file);
    // A caption that begins with CR LF is a question, and TERMINATE marks the end of the quiz. The
    // guard of 100 rounds stops a player that no longer moves on; the check after the loop then
    // fails.
    for (int guard = 0; guard < 100 && f.caption(Control::lblVelmo).startsWith(u"\r\n") &&
                        !f.caption(Control::lblVelmo).contains(u"TERMINATE");
         ++guard) {
        // mid(2) takes off the CR LF that the player puts before the question, since the checker
        // reports the text without it.
        Shown shown{f.caption(Control::lblVelmo).mid(2), {}, f.player.state().correctChoice};
        // Just the options on screen are collected, so an answer the player hides must be absent
        // from the checker's list as well.
        for (int i = 1; i <= 5; ++i) {
            if (f.visible(optionControl(i)))
                shown.answers << f.caption(optionControl(i));
        }
        played.append(shown);
        // OK is pressed when it is on screen; otherwise the loop goes straight on to the next
        // question.
        if (f.visible(Control::cmdOK)) {
            f.screen.clickOption(1);
            f.player.cmdOK_Click();
        }
        f.player.cmdNewVelmo_Click();
    }
    QVERIFY(f.caption(Control::lblVelmo).contains(u"TERMINATE"));

    // The questions as velmo-check gets them, one at a time and not kept, and as kept.
    QList<CheckedQuestion> streamed;
    const CheckReport report = checkQuizFile(
        file, [&streamed](const CheckReport&, const CheckedQuestion& q) { streamed.append(q); });
    // Given a function to call, the checker hands each question over and keeps none, so a long
    // quiz need not fit in memory; questionCount still has the total.
    QVERIFY(report.questions.isEmpty());
    QCOMPARE(report.questionCount, played.size());
    const CheckReport kept = checkQuizFile(file);
    QCOMPARE(kept.questions.size(), played.size());
    QCOMPARE(streamed.size(), played.size());
    // Three views of each question are compared: handed over, kept in the report, and played.
    // Numbers count from 1, so entry 0 must be question 1.
    for (qsizetype i = 0; i < played.size(); ++i) {
        const CheckedQuestion& q = streamed.at(i);
        QCOMPARE(kept.questions.at(i).question, q.question);
        QCOMPARE(kept.questions.at(i).answers, q.answers);
        QCOMPARE(q.number, int(i + 1));
        QCOMPARE(q.question, played.at(i).question);
        QCOMPARE(q.answers, played.at(i).answers);
        QCOMPARE(q.correct, played.at(i).correct);
    }
}

// The warnings are compared in full, and shown is what the player does with the same picture.
void TestCheck::picturesAsThePlayerShowsThem_data()
{
    QTest::addColumn<QString>("picture"); // as the quiz names it: in the quiz's folder or absolute
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("shown"); // the player shows Picture1 (the picture whole or in part)
    QTest::newRow("device") << "/dev/zero"
                            << "immagine non leggibile (è un dispositivo, non un file): /dev/zero"
                            << false;
    QTest::newRow("pipe") << "tubo.jpg"
                          << "immagine non leggibile (è una pipe, non un file): tubo.jpg" << false;
    QTest::newRow("folder") << "Foto"
                            << "immagine non leggibile (è una cartella, non un file): Foto"
                            << false;
    QTest::newRow("link to itself")
        << "giro.jpg"
        << "immagine non leggibile (è un collegamento simbolico che rimanda a sé stesso): giro.jpg"
        << false;
    QTest::newRow("JPEG of 20000 x 20000")
        << "enorme.jpg"
        << "immagine troppo grande da mostrare (20000 x 20000 pixel, oltre i 128 MB che il "
           "programma decodifica): enorme.jpg"
        << false;
    // Damage does not mean the same for all formats: the cut PNG leaves the frame empty, while the
    // cut BMP in the next row is shown as far as it goes. The two messages differ accordingly.
    QTest::newRow("PNG cut to a third")
        << "rotta.png"
        << "immagine danneggiata (il riquadro resterà vuoto): rotta.png" << false;
    QTest::newRow("BMP cut in half")
        << "tagliata.bmp"
        << "immagine incompleta o danneggiata (sarà mostrata solo in parte): tagliata.bmp" << true;
}

void TestCheck::picturesAsThePlayerShowsThem()
{
    QFETCH(QString, picture);
    QFETCH(QString, warning);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    // The folder is made as foto and a row names it Foto, so the name has to be found in spite of
    // its case.
    QVERIFY(QDir(dir.path()).mkdir("foto"));
    // The pipe has no writer, so opening it to read would block: the checker and the player must
    // both look at its kind first.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("tubo.jpg")).constData(), 0600), 0);
    // The target is a relative name, resolved in the link's own folder, so the link leads back to
    // itself.
    QVERIFY(QFile::link("giro.jpg", dir.filePath("giro.jpg")));
    // Only the header says 20000 x 20000. Even at one byte a pixel that is 400,000,000 bytes, over
    // the limit of 128 MB, so the size must be judged before the picture is decoded.
    writeFile(dir.filePath("enorme.jpg"), jpegSaying(QSize(20000, 20000)));
    const QString png = writePatternPicture(dir.filePath("rotta.png"), QSize(300, 200));
    cutFile(png, QFileInfo(png).size() / 3);
    const QString bmp = writePatternPicture(dir.filePath("tagliata.bmp"), QSize(300, 200));
    cutFile(bmp, QFileInfo(bmp).size() / 2);
    const QString quiz =
        writeFile(dir.filePath("quiz.vlm"),
                  "Che cosa mostra?\r\n#" + picture.toUtf8() + "\r\nSì\r\nNo\r\n#1\r\n");

    const CheckReport report = checkQuizFile(quiz);
    QVERIFY(!report.warnings.isEmpty());
    QCOMPARE(report.warnings.first().line, 2);
    QCOMPARE(report.warnings.first().message, warning);
    QCOMPARE(checkExitStatus({report}), 1);

    PlayerFixture f;
    f.open(quiz);
    // Whatever is wrong with the picture, the question must still appear; a bad picture does not
    // stop the quiz.
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nChe cosa mostra?"));
    QCOMPARE(f.visible(Control::Picture1), shown);
}

void TestCheck::soundsNamedByKind_data()
{
    QTest::addColumn<QString>("sound"); // as the record names it: in the quiz's folder or absolute
    QTest::addColumn<QString>("warning");
    QTest::newRow("pipe") << "tubo.wav"
                          << "suono non leggibile (è una pipe, non un file): tubo.wav";
    QTest::newRow("folder") << "suoni"
                            << "suono non leggibile (è una cartella, non un file): suoni";
    QTest::newRow("device") << "/dev/zero"
                            << "suono non leggibile (è un dispositivo, non un file): /dev/zero";
    QTest::newRow("link to itself")
        << "giro.wav"
        << "suono non leggibile (è un collegamento simbolico che rimanda a sé stesso): giro.wav";
    // Set apart from the rows above: here nothing exists under the name, so the message says "non
    // trovato" and not "non leggibile".
    QTest::newRow("missing") << "manca.wav"
                             << "suono non trovato: manca.wav";
}

void TestCheck::soundsNamedByKind()
{
    // A sound path that finds no file but a pipe, folder, device or a link to itself says so, as
    // a picture's does.
    QFETCH(QString, sound);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("suoni"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("tubo.wav")).constData(), 0600), 0);
    QVERIFY(QFile::link("giro.wav", dir.filePath("giro.wav")));
    // The other fields keep their defaults, which give no warning of their own, so the sound must
    // account for the single one expected.
    RecordText r;
    r.sound = sound;
    const QString quiz = writeFile(dir.filePath("q.vlm"), recordQuiz({{"1", r.text()}}));
    const CheckReport report = checkQuizFile(quiz);
    // Exactly one: a pipe or a folder must not be reported as missing on top of being named by its
    // kind.
    QCOMPARE(report.warnings.size(), 1);
    QCOMPARE(report.warnings.first().message, warning);
}

// QTEST_MAIN supplies the main function that creates the application object and runs the slots, so
// this source builds into a test program by itself.
QTEST_MAIN(TestCheck)
#include "tst_check.moc"
