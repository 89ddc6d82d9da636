// Importing GIFT, Aiken, Moodle XML and CSV: each format's own rules, tables of cases with the
// questions taken and the lines the report names; a bulk CSV with bad rows; the new quiz built
// from imported questions.
#include "edit/Interchange.h"

#include <QFile>
#include <QTest>

namespace {

// "question|answer|answer*|answer" with the right answer marked; a picture as "[picture]".
QString describe(const QuizQuestion& q)
{
    // The text starts with the question and gains one part for each answer, so one string
    // comparison covers wording, order and the right answer together.
    QStringList parts{q.question};
    if (q.picture)
        parts[0] += QStringLiteral(" [%1]").arg(*q.picture);
    // q.right counts from 1 while i counts from 0, hence i + 1. With right = 2 and answers a, b
    // the result ends in "|a|b*"; a right of 0 would star nothing.
    for (qsizetype i = 0; i < q.answers.size(); ++i)
        parts << q.answers.at(i) + (i + 1 == q.right ? QStringLiteral("*") : QString());
    return parts.join(u'|');
}

// Puts the source line before each described question, as in "2:Qual è la
// capitale?|Roma*|Milano|Napoli", so a row of a table checks where a question was found as well as
// what it holds.
QStringList described(const ImportResult& r)
{
    QStringList out;
    for (const SourcedQuestion& s : r.questions)
        out << QStringLiteral("%1:").arg(s.line) + describe(s.question);
    return out;
}

// Each report note as "LINE", checked to hold its expected words.
void compareReport(const ImportResult& r, const QStringList& expected)
{
    // The line numbers are compared as whole lists first. A missing, surplus or misplaced note
    // then shows up as a readable difference between two lists.
    QStringList lines;
    for (const DocumentNote& n : r.report)
        lines << QString::number(n.line);
    QStringList wantLines;
    for (const QString& e : expected)
        wantLines << e.section(u':', 0, 0);
    // QCOMPARE leaves this function when the lists differ, so the loop below is reached with equal
    // sizes and r.report.at(i) stays in range. It leaves the helper alone, not the test that
    // called it.
    QCOMPARE(lines, wantLines);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Everything after the first colon is looked for, so the words may hold colons themselves.
        // An entry without a colon gives empty words, which any message contains, and then checks
        // the line number alone.
        const QString words = expected.at(i).section(u':', 1);
        QVERIFY2(r.report.at(i).message.contains(words),
                 qPrintable(r.report.at(i).message + QStringLiteral(" lacks ") + words));
    }
}

// A record's texts are padded with blanks to the width of their fields.
QuizQuestion withoutPadding(QuizQuestion q)
{
    // Blanks at the end are dropped and nothing else: leading blanks, tabs and line ends stay, so
    // a difference in those still fails a comparison. A text made of blanks becomes empty.
    const auto trimmed = [](const QString& t) {
        qsizetype end = t.size();
        while (end > 0 && t.at(end - 1) == u' ')
            --end;
        return t.left(end);
    };
    q.question = trimmed(q.question);
    for (QString& a : q.answers)
        a = trimmed(a);
    return q;
}

// Reads a file below the test data directory, which the build must define as a string literal for
// the concatenation to compile. A missing file ends the whole program through qFatal, since empty
// bytes could be mistaken for an importer's fault.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(VELMO_TEST_DATA "/interchange/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace

// Qt Test runs the private slots and pairs each one with the slot of the same name ending in
// _data: gift() runs once for each row that gift_data() adds. A new test needs its slot declared
// here to be found.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void gift_data();
    void gift();
    void aiken_data();
    void aiken();
    void moodleXml_data();
    void moodleXml();
    void csv_data();
    void csv();
    void csvColumnsChosen();
    void csvBulkWithBadRows();
    void newQuizFromQuestions();
};

void TestImport::gift_data()
{
    // The names and types of the columns must match the QFETCH calls in gift(), and each row
    // streams its values in this order.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("report");

    QTest::newRow("plain, title, comments")
        << QByteArray("// un commento\n::Capitale:: Qual è la capitale? {=Roma ~Milano ~Napoli}\n")
        << QStringList{QStringLiteral("2:Qual è la capitale?|Roma*|Milano|Napoli")}
        << QStringList{};
    // C++ doubles the backslashes, so the importer sees \{a\} and e\\f\ng. A backslash followed by
    // n becomes a line break inside the question, while the real line breaks between the braces
    // just separate the answers.
    QTest::newRow("escapes")
        << QByteArray("Scrivi \\{a\\} \\~ b \\= c\\: d \\# e\\\\f\\ng {\n=x\\=y\n~\\~z\n}\n")
        << QStringList{QStringLiteral("1:Scrivi {a} ~ b = c: d # e\\f\ng|x=y*|~z")}
        << QStringList{};
    // A weight of 100% makes an answer right even though it is marked with a tilde; 0% and no
    // weight leave it wrong. The feedback after # is dropped.
    QTest::newRow("weights and feedback")
        << QByteArray("D? {~%100%Sì#bene ~%0%No#male ~Forse}\n")
        << QStringList{QStringLiteral("1:D?|Sì*|No|Forse")} << QStringList{};
    // Text on both sides of the braces is joined into one question, with five underscores where
    // the answers stood.
    QTest::newRow("missing word") << QByteArray("Il sole è una {=stella ~pianeta} molto grande.\n")
                                  << QStringList{QStringLiteral(
                                         "1:Il sole è una _____ molto grande.|stella*|pianeta")}
                                  << QStringList{};
    // Questions stand on odd lines with a blank line between, so the six skipped ones are reported
    // at 1 to 11 and the last is still taken at 13. Answers marked with = and none with a tilde
    // count as a short answer, not as several right ones.
    QTest::newRow("other types skipped, reading goes on")
        << QByteArray("Vero? {T}\n\nCome ti chiami? {}\n\nQuanto fa 2+2? {#4}\n\n"
                      "Abbina {=a -> 1 =b -> 2}\n\nColore del cielo? {=blu =azzurro}\n\n"
                      "Solo testo senza risposte\n\nUltima? {=sì ~no}\n")
        << QStringList{QStringLiteral("13:Ultima?|sì*|no")}
        << QStringList{QStringLiteral("1:vero/falso"),     QStringLiteral("3:risposta aperta"),
                       QStringLiteral("5:numerica"),       QStringLiteral("7:abbinamento"),
                       QStringLiteral("9:risposta breve"), QStringLiteral("11:descrizione")};
    // Each refused question gives one note at the line where it starts. The unclosed brace comes
    // last because nothing after it could tell where the next question begins.
    QTest::newRow("answers the quiz cannot hold")
        << QByteArray("Sei? {=1 ~2 ~3 ~4 ~5 ~6}\n\nDue? {=a =b ~c}\n\nParziale? {~%50%a ~%50%b "
                      "~c}\n\nUna? {=a}\n\nNessuna? {~a ~b}\n\nAperta { =a ~b\n")
        << QStringList{}
        << QStringList{
               QStringLiteral("1:6 risposte"),         QStringLiteral("3:2 risposte giuste"),
               QStringLiteral("5:punteggio parziale"), QStringLiteral("7:risposta breve"),
               QStringLiteral("9:nessuna risposta"),   QStringLiteral("11:manca la «}»")};
    // The line numbers are those of the fixture: a line added at its top moves all three. The
    // skipped question at 11 lies between the two taken, which shows that reading resumes after
    // it.
    QTest::newRow("platform export: html, markdown, categories")
        << fixture(QStringLiteral("moodle-export.gift"))
        << QStringList{QStringLiteral(
                           "4:Quale animale vola?|Il cane|L'aquila*|Il pesce & il gatto"),
                       QStringLiteral("13:Quanto fa 2+2 = ?|4*|5|22")}
        << QStringList{QStringLiteral("11:vero/falso")};
    // The doubled backslash inside the quotes is undone, giving Foto\a b.jpg. An unknown key is
    // reported on its own line, 4, yet the question after it is kept at 5, so a note does not have
    // to mean a lost question. Of the values on the first line, describe() shows the picture.
    QTest::newRow("velmo line: values kept for an edited question")
        << QByteArray("// velmo: immagine=\"Foto\\\\a b.jpg\" suono=s.wav modo=\"\" giudicata=no\n"
                      "::Domanda 1:: Testo cambiato fuori {~a =b}\n\n"
                      "// velmo: colore=rosso\nAltra {=x ~y}\n")
        << QStringList{QStringLiteral("2:Testo cambiato fuori [Foto\\a b.jpg]|a|b*"),
                       QStringLiteral("5:Altra|x*|y")}
        << QStringList{QStringLiteral("4:chiave sconosciuta «colore»")};
    // The literal is split after \xBF because the C that follows is a hexadecimal digit and would
    // be read as part of the escape. The mark must not end up in the question's text.
    QTest::newRow("UTF-8 with byte-order mark, CR LF")
        << QByteArray("\xEF\xBB\xBF"
                      "Città? {\r\n=Pisa\r\n~Lucca\r\n}\r\n")
        << QStringList{QStringLiteral("1:Città?|Pisa*|Lucca")} << QStringList{};
}

void TestImport::gift()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, report);
    // The raw bytes go in undecoded, so finding the encoding and the line ends is part of what the
    // rows test.
    const ImportResult r = importGift(text);
    QCOMPARE(described(r), questions);
    compareReport(r, report);
}

void TestImport::aiken_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("report");

    // Two questions are taken and two refused between them, at 7 for an ANSWER letter that names
    // no answer and at 12 for an ANSWER line that is absent.
    QTest::newRow("classroom file, Windows line ends")
        << fixture(QStringLiteral("classe.aiken.txt"))
        << QStringList{QStringLiteral(
                           "1:Qual è la capitale della Francia?|Parigi*|Lione|Marsiglia"),
                       QStringLiteral("15:Di che colore è il cielo?|Blu*|Verde")}
        << QStringList{QStringLiteral("7:«D» non è la lettera"),
                       QStringLiteral("12:manca la riga «ANSWER")};
    QTest::newRow("six answers, letters out of order, no answers")
        << QByteArray("Sei?\nA. 1\nB. 2\nC. 3\nD. 4\nE. 5\nF. 6\nANSWER: A\n\n"
                      "Ordine?\nA. x\nC. y\nANSWER: A\n\nVuota?\nANSWER: A\n\nANSWER: B\n")
        << QStringList{}
        << QStringList{QStringLiteral("1:6 risposte"), QStringLiteral("10:ordine alfabetico"),
                       QStringLiteral("15:non ha risposte"),
                       QStringLiteral("18:senza una domanda")};
    // \xE9 before a question mark cannot be UTF-8, so the bytes have to be read as Windows-1252.
    // The ANSWER line also ends the text without a line end and must still count.
    QTest::newRow("Windows-1252 text")
        << QByteArray("Perch\xE9?\nA. Cos\xEC\nB. No\nANSWER: B")
        << QStringList{QStringLiteral("1:Perché?|Così|No*")} << QStringList{};
}

void TestImport::aiken()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, report);
    const ImportResult r = importAiken(text);
    QCOMPARE(described(r), questions);
    compareReport(r, report);
}

void TestImport::moodleXml_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("report");

    // The question at 30 appears in both lists: it is taken without its embedded picture, and the
    // note tells of that loss. Those at 16 and 22 are left out altogether.
    QTest::newRow("platform file")
        << fixture(QStringLiteral("platform.xml"))
        << QStringList{QStringLiteral("6:In che anno fu fondata Roma?|476 "
                                      "d.C.|753 a.C.*|1492"),
                       QStringLiteral("30:Chi è?|Augusto*|Nerone")}
        << QStringList{QStringLiteral("16:«truefalse»"), QStringLiteral("22:punteggio parziale"),
                       QStringLiteral("30:immagine incorporata")};
    QTest::newRow("broken XML keeps what came before")
        << QByteArray("<quiz>\n<question type=\"multichoice\"><questiontext><text>A?</text>"
                      "</questiontext>\n<answer fraction=\"100\"><text>s</text></answer>"
                      "<answer fraction=\"0\"><text>n</text></answer></question>\n"
                      "<question type=\"multichoice\"><questiontext>\n<text>B?</questiontext>\n")
        << QStringList{QStringLiteral("2:A?|s*|n")}
        << QStringList{QStringLiteral("5:XML non valido")};
    // The XML is well formed, but its root is not a quiz, which has to give a note instead of an
    // empty result with no reason.
    QTest::newRow("not a quiz") << QByteArray("<html><body/></html>") << QStringList{}
                                << QStringList{QStringLiteral("1:manca <quiz>")};
}

void TestImport::moodleXml()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, report);
    const ImportResult r = importMoodleXml(text);
    QCOMPARE(described(r), questions);
    compareReport(r, report);
}

void TestImport::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("report");

    // The right answer is given as a letter in either case or as a number from 1. The quoted line
    // break keeps its CR LF in the question and uses up a line, so the third question is on 5, not
    // 4. The empty third answer of the second one is dropped.
    QTest::newRow("header, semicolons, CR LF, quoted fields")
        << QByteArray("\xEF\xBB\xBF"
                      "Domanda;Risposta A;Risposta B;Risposta C;Giusta\r\n"
                      "\"Uno; due\";\"detto \"\"sì\"\"\";no;forse;A\r\n"
                      "\"Su due\r\nrighe\";a;b;;2\r\n"
                      "Terza;a;b;c;c\r\n")
        << QStringList{QStringLiteral("2:Uno; due|detto \"sì\"*|no|forse"),
                       QStringLiteral("3:Su due\r\nrighe|a|b*"), QStringLiteral("5:Terza|a|b|c*")}
        << QStringList{};
    // With no header the first line is already a question. The right answer is taken from the
    // fourth column, so the longer second row offers Vesuvio, which is neither Po nor Etna, and
    // its fifth field does not rescue it.
    QTest::newRow("no header, commas, right answer as text")
        << QByteArray("Capitale?,Roma,Milano,Roma\nFiume?,Po,Etna,Vesuvio,Po\n")
        << QStringList{QStringLiteral("1:Capitale?|Roma*|Milano")}
        << QStringList{QStringLiteral("2:«Vesuvio» non è una delle risposte")};
    // The literal's bytes are used as they lie in memory, so they agree with the \xFF\xFE mark on
    // a little-endian machine. The length must be given because UTF-16 holds zero bytes, and 2 is
    // taken off for the closing null character. Both copies of the literal must stay the same.
    QTest::newRow("spreadsheet Unicode text: UTF-16 with tabs")
        << QByteArray("\xFF\xFE") +
               QByteArray(
                   reinterpret_cast<const char*>(
                       u"Domanda\tImmagine\tA\tB\tGiusta\r\nPerché?\tfoto\\x.jpg\tsì\tno\t1\r\n"),
                   sizeof(
                       u"Domanda\tImmagine\tA\tB\tGiusta\r\nPerché?\tfoto\\x.jpg\tsì\tno\t1\r\n") -
                       2)
        << QStringList{QStringLiteral("2:Perché? [foto\\x.jpg]|sì*|no")} << QStringList{};
    QTest::newRow("Windows-1252")
        << QByteArray("Domanda;Risp 1;Risp 2;Risposta corretta\nCitt\xE0?;S\xEC;No;1\n")
        << QStringList{QStringLiteral("2:Città?|Sì*|No")} << QStringList{};
    QTest::newRow("bad rows named, blank rows ignored")
        << QByteArray(
               "Domanda;Risp. 1;Risp. 2;Risp. 3;Giusta\n;a;b;c;1\n\nQ;a;b;c;\nQ;a;b;;3\nQ;a;b;c;Z\n"
               "Q;a;;;1\nQ;a;b;c;d\n;;;;\nQ;a;b;c;B\n")
        << QStringList{QStringLiteral("10:Q|a|b*|c")}
        << QStringList{
               QStringLiteral("2:non ha testo"), QStringLiteral("4:manca la risposta giusta"),
               QStringLiteral("5:«3» è vuota"),  QStringLiteral("6:oltre le 3"),
               QStringLiteral("7:1 risposte"),   QStringLiteral("8:«d» è oltre")};
}

void TestImport::csv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, report);
    const ImportResult r = importCsv(bytes);
    QCOMPARE(described(r), questions);
    compareReport(r, report);
}

void TestImport::csvColumnsChosen()
{
    // A layout no header names: the right answer first, then the question, then the answers.
    const CsvTable table = readCsv("2,Capitale?,Milano,Roma\n1,Fiume?,Po,Etna\n");
    // The separator is found from the text itself, and rowLines holds the line of each row,
    // counted from 1, for use in later reports.
    QCOMPARE(table.separator, QChar(u','));
    QCOMPARE(table.rowLines, (QList<int>{1, 2}));
    CsvColumns guessed = guessCsvColumns(table);
    // Without a header the guess is by position: question first, right answer last, answers
    // between. Here that is wrong on purpose, so the import below succeeds through the chosen
    // columns and not through the guess.
    QCOMPARE(guessed.header, false);
    QCOMPARE(guessed.question, 0);
    QCOMPARE(guessed.answers, (QList<int>{1, 2}));
    QCOMPARE(guessed.right, 3);
    // Columns count from 0, but the value in the right column counts answers from 1: the 2 in the
    // first row picks Roma, the second of columns 2 and 3. The header setting is left at its
    // default and the first row is imported.
    CsvColumns chosen;
    chosen.question = 1;
    chosen.answers = {2, 3};
    chosen.right = 0;
    const ImportResult r = importCsv(table, chosen);
    QCOMPARE(described(r), (QStringList{QStringLiteral("1:Capitale?|Milano|Roma*"),
                                        QStringLiteral("2:Fiume?|Po*|Etna")}));

    // A header in any order names its columns.
    const CsvColumns named = guessCsvColumns(
        readCsv("Risposta giusta;Opzione 1;Figura;Opzione 2;Testo della domanda\n"));
    QCOMPARE(named.header, true);
    QCOMPARE(named.right, 0);
    // The answers keep their order from left to right and step over the picture column between
    // them.
    QCOMPARE(named.answers, (QList<int>{1, 3}));
    QCOMPARE(named.picture, 2);
    QCOMPARE(named.question, 4);
}

void TestImport::csvBulkWithBadRows()
{
    // 300 questions as a spreadsheet saves them, four rows broken.
    QByteArray bytes("\xEF\xBB\xBF"
                     "Domanda;Risposta 1;Risposta 2;Risposta 3;Risposta 4;Giusta\r\n");
    const QMap<int, QByteArray> broken{
        {40, "Domanda 40 senza risposta giusta;a;b;c;d;\r\n"},
        {120, "Domanda 120;una sola;;;;1\r\n"},
        {200, "Domanda 200;a;b;c;d;F\r\n"},
        {299, ";a;b;c;d;2\r\n"},
    };
    for (int i = 1; i <= 300; ++i) {
        // A number found in the map gives its broken row, any other the generated one. The first
        // arg() fills both places of %1. For 300 the answers are 301, 300, 302 and 299, with the
        // right one first.
        bytes += broken.value(i, QStringLiteral("Domanda %1: quanto fa %1 + 1?;%2;%3;%4;%5;%6\r\n")
                                     .arg(i)
                                     .arg(i + 1)
                                     .arg(i)
                                     .arg(i + 2)
                                     .arg(i - 1)
                                     .arg(QChar(u'A'))
                                     .toUtf8());
    }
    const ImportResult r = importCsv(bytes);
    QCOMPARE(r.questions.size(), 296);
    QCOMPARE(r.questions.constLast().line, 301);
    QCOMPARE(describe(r.questions.constLast().question),
             QStringLiteral("Domanda 300: quanto fa 300 + 1?|301*|300|302|299"));
    compareReport(r,
                  {QStringLiteral("41:manca la risposta giusta"), QStringLiteral("121:1 risposte"),
                   QStringLiteral("201:«F» è oltre"), QStringLiteral("300:non ha testo")});
    // Prints the notes as a user would see them; nothing is checked here.
    for (const DocumentNote& n : r.report)
        qInfo("bulk.csv:%d: %s", n.line, qPrintable(n.message));

    // What was imported must also fit into a new document: no question may be refused or lose
    // anything on the way.
    QList<DocumentNote> refused;
    const QuizDocument document = documentFromQuestions(r.questions, QuizFormat::Line, &refused);
    QCOMPARE(document.questionCount(), 296);
    QVERIFY(refused.isEmpty());
}

void TestImport::newQuizFromQuestions()
{
    QuizQuestion plain;
    plain.question = QStringLiteral("Breve?");
    plain.answers = {QStringLiteral("sì"), QStringLiteral("no")};
    plain.right = 1;
    QuizQuestion longText = plain;
    longText.question = QString(200, u'x');
    QuizQuestion timed = plain;
    timed.answerTimed = true;
    timed.answerSeconds = 12;
    timed.mode = QStringLiteral("N");
    const QList<SourcedQuestion> questions{{plain, 3}, {longText, 8}, {timed, 13}};

    QList<DocumentNote> report;
    const QuizDocument record = documentFromQuestions(questions, QuizFormat::Record, &report);
    // The long question does not fit a record and is skipped, so the timed one moves up to index
    // 1. Its time and mode survive in this format.
    QCOMPARE(record.questionCount(), 2);
    QCOMPARE(withoutPadding(record.question(1)), timed);
    QCOMPARE(report.size(), 1);
    QCOMPARE(report.at(0).line, 8);
    QVERIFY2(report.at(0).message.startsWith(QStringLiteral("domanda saltata")),
             qPrintable(report.at(0).message));

    report.clear();
    const QuizDocument line = documentFromQuestions(questions, QuizFormat::Line, &report);
    QCOMPARE(line.questionCount(), 3);
    QCOMPARE(line.question(0), plain);
    QStringList lines;
    for (const DocumentNote& n : report)
        lines << QStringLiteral("%1: %2").arg(n.line).arg(n.message);
    QCOMPARE(lines,
             (QStringList{QStringLiteral("13: il tempo per rispondere (12 secondi) si perde"),
                          QStringLiteral("13: il modo di giudizio «N» si perde")}));
}

// Supplies a main() that needs no display. The moc file has to be included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
