// Exports read back by readers written here from each format's documentation (not by the
// importers), the reports of what a format cannot carry, VELMO -> GIFT -> VELMO over the samples
// and random quizzes, and velmo-edit's conversions to and from the other formats.
#include "edit/Interchange.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>

namespace {

// What a reader found of one question: its text, answers, right answer (from 1) and, for Moodle
// XML, its embedded file.
struct ReadQuestion
{
    QString question;
    QStringList answers;
    // Stays 0 when the reader meets no right answer, so describe() marks none.
    int right = 0;
    QString fileName;
    QByteArray fileBytes;
};

// Cuts from the end alone, because leading blanks belong to the text: " a \n" gives " a". Text
// that is all blanks gives an empty string, as the loop stops at 0.
QString trimmedEnd(const QString& t)
{
    qsizetype end = t.size();
    while (end > 0 && t.at(end - 1).isSpace())
        --end;
    return t.left(end);
}

// Makes the expected side of readBack and giftRoundTrip. The question is taken by value, so the
// caller's copy keeps its padding. Picture, sound and timings stay as they are.
QuizQuestion withoutPadding(QuizQuestion q)
{
    q.question = trimmedEnd(q.question);
    for (QString& a : q.answers)
        a = trimmedEnd(a);
    return q;
}

// Puts a question on one line for comparing and for failure messages: ("Uno?", {a, b}, 2) gives
// "Uno?|a|b*". A right answer of 0, or past the last answer, stars nothing, so both mean "no right
// answer" here.
QString describe(const QString& question, const QStringList& answers, int right)
{
    QStringList parts{question};
    for (qsizetype i = 0; i < answers.size(); ++i)
        parts << answers.at(i) + (i + 1 == right ? QStringLiteral("*") : QString());
    return parts.join(u'|');
}

// Uses the same form as the expected list in readBack, so that QCOMPARE can name the first
// question that differs.
QStringList describeRead(const QList<ReadQuestion>& read)
{
    QStringList out;
    for (const ReadQuestion& r : read)
        out << describe(r.question, r.answers, r.right);
    return out;
}

// GIFT as its documentation has it, one answer a line: "//" comment lines, "::title::", the text
// up to "{", "=" right and "~" wrong answers, "}", and backslash escapes.
QList<ReadQuestion> readGift(const QString& text)
{
    // Undoes escapes in one pass from left to right. Taking both characters of a pair at once
    // matters: an escaped backslash followed by "n" stays a backslash and an "n" and does not
    // become a line break. A backslash that ends the text is kept.
    const auto unescape = [](const QString& s) {
        QString out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s.at(i) == u'\\' && i + 1 < s.size()) {
                const QChar n = s.at(++i);
                out += n == u'n' ? QChar(u'\n') : n;
            } else {
                out += s.at(i);
            }
        }
        return out;
    };
    QList<ReadQuestion> questions;
    ReadQuestion current;
    // The reader has two states: waiting for a "::title:: text {" line, or inside the braces,
    // where a line is an answer or the closing "}".
    bool inAnswers = false;
    for (const QString& raw : text.split(u'\n')) {
        // Trimming removes the tab in front of answers. It comes before unescape(), so a line
        // break written as an escape at the end of a text is not lost.
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("//")) || line.isEmpty())
            continue;
        if (!inAnswers) {
            // The "{" must end the line, so an escaped brace within the text stays in the capture.
            // The greedy capture also takes the blank before the brace, which is why it is trimmed
            // below.
            static const QRegularExpression head(QStringLiteral("^::[^:]*::\\s*(.*)\\s*\\{$"));
            const QRegularExpressionMatch m = head.match(line);
            // An unexpected line aborts the whole test program instead of being skipped, so stray
            // output cannot pass unnoticed.
            if (!m.hasMatch())
                qFatal("GIFT reader: unexpected line %s", qPrintable(line));
            current = ReadQuestion();
            current.question = unescape(m.captured(1).trimmed());
            inAnswers = true;
        } else if (line == u"}") {
            // A question is stored at its closing brace. One left open at the end of the text is
            // missing from the result and shows up in the comparison.
            questions << current;
            inAnswers = false;
        } else {
            // The first character is the "=" or "~" mark. It is dropped before unescaping, so an
            // escaped "=" inside the answer is not mistaken for it.
            current.answers << unescape(line.mid(1));
            // The answer is already in the list, so the size is its number counted from 1: "=" on
            // the second answer line gives 2.
            if (line.startsWith(u'='))
                current.right = int(current.answers.size());
        }
    }
    return questions;
}

// Aiken: the question line, "A. " answer lines, "ANSWER: letter".
QList<ReadQuestion> readAiken(const QString& text)
{
    QList<ReadQuestion> questions;
    ReadQuestion current;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QStringLiteral("ANSWER: "))) {
            // The prefix is eight characters long, so the letter is at index 8: "ANSWER: C" gives
            // 67 - 65 + 1 = 3. The letter is there, because trimming would otherwise have removed
            // the prefix's last blank and the test above would fail.
            current.right = line.at(8).unicode() - u'A' + 1;
            questions << current;
            // An empty question is what tells the next line that it is a question and not an
            // answer.
            current = ReadQuestion();
        } else if (current.question.isEmpty()) {
            current.question = line;
        } else {
            // With one answer read, the next must start with "B". A question spread over two lines
            // would also stop here, since its second line would be taken for an answer.
            if (line.at(0).unicode() != u'A' + current.answers.size())
                qFatal("Aiken reader: answer out of order: %s", qPrintable(line));
            current.answers << line.mid(3);
        }
    }
    return questions;
}

// Lets Qt's HTML reader undo tags and entities, so the result can be compared with the quiz's
// plain text. Line separators become the "\n" that quiz texts use.
QString plainOfHtml(const QString& html)
{
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(QChar::ObjectReplacementCharacter); // the picture
    return text.trimmed();
}

// Moodle XML as documented: <quiz> of <question type="multichoice"> with <questiontext
// format="html"><text> and <file name encoding="base64">, and <answer fraction> with <text>.
QList<ReadQuestion> readMoodleXml(const QByteArray& bytes)
{
    QList<ReadQuestion> questions;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"quiz")
        qFatal("Moodle XML reader: no <quiz>");
    // readNextStartElement() returns false at the end tag of the element being read, so each
    // nested loop covers one element's children. That holds as long as every child is read to its
    // end, by readElementText() or skipCurrentElement(); a child left half read would make the
    // loops go out of step.
    while (xml.readNextStartElement()) {
        if (xml.name() != u"question" ||
            xml.attributes().value(QStringLiteral("type")) != u"multichoice")
            qFatal("Moodle XML reader: not a multichoice question");
        ReadQuestion q;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"questiontext") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"text") {
                        // Two layers of escaping come off here: readElementText() undoes the XML
                        // one and yields HTML, then plainOfHtml() undoes the HTML one.
                        q.question = plainOfHtml(xml.readElementText());
                    } else if (xml.name() == u"file") {
                        q.fileName = xml.attributes().value(QStringLiteral("name")).toString();
                        q.fileBytes = QByteArray::fromBase64(xml.readElementText().toLatin1());
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            } else if (xml.name() == u"answer") {
                // Read before the loop below, since the attributes belong to the current start tag
                // and are gone once the reader moves on.
                const bool right = xml.attributes().value(QStringLiteral("fraction")) == u"100";
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"text")
                        q.answers << plainOfHtml(xml.readElementText());
                    else
                        xml.skipCurrentElement();
                }
                // Set after the answer's text is in the list, so that the size is this answer's
                // number.
                if (right)
                    q.right = int(q.answers.size());
            } else {
                xml.skipCurrentElement();
            }
        }
        questions << q;
    }
    // Malformed XML also makes readNextStartElement() return false, which ends the loops as a
    // normal end would. This check tells the two apart.
    if (xml.hasError())
        qFatal("Moodle XML reader: %s", qPrintable(xml.errorString()));
    return questions;
}

// CSV by RFC 4180 with ";": quoted fields double their quotes.
QList<ReadQuestion> readCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // Inside quotes, ";" and line breaks are part of the field; outside they end the field or the
    // row.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Must be tested before the single quote, which closes the field. The second quote of
            // a pair is kept and the first passed over: "a""b" in quotes gives a"b.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // A row is closed by CR LF and by nothing else, so a last row without it would be
            // missing from the result.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    QList<ReadQuestion> questions;
    // Row 0 holds the column headings.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& f = rows.at(r);
        // Eight columns: the question at 0, five answers at 2 to 6 and the right answer's number
        // at 7. Column 1 is not compared.
        if (f.size() != 8)
            qFatal("CSV reader: %d fields in row %d", int(f.size()), int(r));
        ReadQuestion q;
        q.question = f.at(0);
        for (int a = 2; a < 7; ++a) {
            // Questions with fewer than five answers leave cells empty. Skipping them makes the
            // list as long as the quiz's own.
            if (!f.at(a).isEmpty())
                q.answers << f.at(a);
        }
        q.right = f.at(7).toInt();
        questions << q;
    }
    return questions;
}

// Also hands back the full path, which exportQuestions() takes in readBack. A failure is fatal
// because QVERIFY cannot be used in a function that returns a value.
QList<SourcedQuestion> sampleQuestions(const QString& name, QString* path)
{
    *path = QStringLiteral(VELMO_EXAMPLES "/") + name;
    QuizDocument document;
    QString error;
    if (!document.read(*path, &error))
        qFatal("%s", qPrintable(error));
    return questionsOfDocument(document);
}

// The generator is passed by reference, so calls continue one sequence. Adding, removing or moving
// a draw changes the questions that follow for the same seed.
QuizQuestion randomQuestion(QRandomGenerator& random)
{
    // Includes GIFT's special characters, the backslash, quotes, a line break, a tab and
    // characters outside ASCII, to put escaping and encoding under strain.
    static const QString letters =
        QStringLiteral("abcdefghij ABC 0123 àèìòù {}~=#:\\\"',;%->/[]\n\t€");
    const auto text = [&random](int longest) {
        QString t;
        // bounded(n) gives 0 to n - 1, so the length is 1 to longest before trimming.
        const int size = 1 + int(random.bounded(longest));
        for (int i = 0; i < size; ++i)
            t += letters.at(random.bounded(int(letters.size())));
        // Blanks at either end are not part of what a label shows.
        t = t.trimmed();
        // Trimming may leave nothing; "x" keeps questions and answers from being empty.
        return t.isEmpty() ? QStringLiteral("x") : t;
    };
    QuizQuestion q;
    q.question = text(60);
    // From 2 to 5 answers.
    const int answers = 2 + int(random.bounded(4));
    for (int i = 0; i < answers; ++i)
        q.answers << text(30);
    q.right = qint16(random.bounded(answers + 1)); // 0: no right answer
    if (random.bounded(2))
        q.picture = QStringLiteral("Foto\\") + text(10);
    if (random.bounded(3) == 0)
        q.sound = QStringLiteral("Suoni\\") + text(10) + QStringLiteral(".wav");
    static const QStringList modes{QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("N"),
                                   QString()};
    q.mode = modes.at(random.bounded(4));
    q.judged = random.bounded(4) != 0;
    q.pictureTimed = random.bounded(3) == 0;
    // Eighths of a second are exact both in binary and in a few decimals: 999 / 8 = 124.875. The
    // time stays 0 when the picture is not timed.
    q.pictureSeconds = q.pictureTimed ? random.bounded(1000) / 8.0 : 0;
    q.answerTimed = random.bounded(3) == 0;
    // Thirds have no finite decimal form, so these values depend on the exporter writing enough
    // digits to get the same number back.
    q.answerSeconds = q.answerTimed ? random.bounded(100) / 3.0 : 0;
    return q;
}

struct Run
{
    // Stays -1 for a program that crashed, a value that no row of commandLine_data expects.
    int status = -1;
    QString err;
};

// Runs velmo-edit and waits for it, for at most a minute. A program that cannot be started ends in
// the same fatal message, as waitForFinished() returns false for it too.
Run edit(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMO_EDIT_BINARY), arguments);
    if (!process.waitForFinished(60000))
        qFatal("velmo-edit did not finish");
    // exitCode() has a meaning only after a normal exit.
    return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// Qt Test finds the private slots through the meta-object and calls each test once for every row
// its "_data" slot adds. A test reads its row with QFETCH, by the names and types given to
// addColumn, so the two must be changed together.
class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void readBack_data();
    void readBack();
    void picturesEmbedded();
    void reports_data();
    void reports();
    void giftRoundTrip_data();
    void giftRoundTrip();
    void commandLine_data();
    void commandLine();
};

// Crosses every sample with the four formats. The format travels as an int, which readBack turns
// back into the enum.
void TestExport::readBack_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("format");
    for (const QString& s : QDir(QStringLiteral(VELMO_EXAMPLES)).entryList({"*.vlm"})) {
        for (InterchangeFormat f : {InterchangeFormat::Gift, InterchangeFormat::Aiken,
                                    InterchangeFormat::MoodleXml, InterchangeFormat::Csv})
            QTest::addRow("%s %s", qPrintable(s), qPrintable(interchangeName(f))) << s << int(f);
    }
}

// Builds the expected questions from the quiz itself and compares them with what this file's
// reader finds in the exported bytes. The export's report is left to the reports test.
void TestExport::readBack()
{
    QFETCH(QString, sample);
    QFETCH(int, format);
    const auto f = InterchangeFormat(format);
    QString path;
    const QList<SourcedQuestion> questions = sampleQuestions(sample, &path);
    const ExportResult e = exportQuestions(f, questions, path);

    QStringList expected;
    for (const SourcedQuestion& s : questions) {
        const QuizQuestion q = withoutPadding(s.question);
        const bool hasRight = q.right >= 1 && q.right <= q.answers.size();
        // GIFT can hold a question without a right answer; the other three formats leave it out.
        // So a sample with such a question gives a shorter list for them.
        if (hasRight || f == InterchangeFormat::Gift)
            expected << describe(q.question, q.answers, q.right);
    }
    QList<ReadQuestion> read;
    switch (f) {
    case InterchangeFormat::Gift:
        read = readGift(QString::fromUtf8(e.bytes));
        break;
    case InterchangeFormat::Aiken:
        read = readAiken(QString::fromUtf8(e.bytes));
        break;
    case InterchangeFormat::MoodleXml: {
        read = readMoodleXml(e.bytes);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("quiz.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(e.bytes);
        // Closing writes out what is still buffered; xmllint, a separate process, must find the
        // whole file.
        file.close();
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file.fileName()});
        QVERIFY2(lint.waitForFinished(60000), "xmllint did not run (libxml2-utils)");
        QCOMPARE(lint.exitCode(), 0);
        break;
    }
    case InterchangeFormat::Csv:
        QVERIFY(e.bytes.startsWith("\xEF\xBB\xBF"));
        // mid(3) is a copy, so replace() does not touch the export. Once the CR LF pairs are gone,
        // a remaining LF is a bare one.
        QVERIFY(!e.bytes.mid(3).replace("\r\n", "").contains('\n'));
        read = readCsv(QString::fromUtf8(e.bytes.mid(3)));
        break;
    }
    QCOMPARE(describeRead(read), expected);
}

void TestExport::picturesEmbedded()
{
    // A picture the quiz finds is embedded; one it does not is reported and the question goes out.
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Foto"));
    QFile picture(dir.filePath(QStringLiteral("Foto/gatto nero.png")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    // The signature has a byte above ASCII, a CR LF and a bare LF, which treatment as text could
    // alter. What follows is no image data, so the export has to copy the file without decoding
    // it.
    const QByteArray bytes("\x89PNG\r\n\x1A\nnot really a picture");
    picture.write(bytes);
    picture.close();
    QuizQuestion q;
    q.question = QStringLiteral("Chi è?");
    q.answers = {QStringLiteral("Gatto"), QStringLiteral("Cane")};
    q.right = 1;
    // Differs from the file on disk in case and in its separator, as quizzes written on Windows
    // may. The export must find the file and use the name it has on disk.
    q.picture = QStringLiteral("FOTO\\Gatto Nero.png");
    QuizQuestion missing = q;
    missing.picture = QStringLiteral("Foto\\manca.png");
    // The numbers 2 and 9 are the source lines, which the report must quote. The quiz file itself
    // is not created: its path serves to find the pictures beside it.
    const ExportResult e = exportQuestions(InterchangeFormat::MoodleXml, {{q, 2}, {missing, 9}},
                                           dir.filePath(QStringLiteral("quiz.vlm")));
    const QList<ReadQuestion> read = readMoodleXml(e.bytes);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).fileName, QStringLiteral("gatto nero.png"));
    QCOMPARE(read.at(0).fileBytes, bytes);
    // The link in the HTML has the blank percent-encoded, while the file element's name, compared
    // above, keeps it.
    QVERIFY(e.bytes.contains("@@PLUGINFILE@@/gatto%20nero.png"));
    QVERIFY(read.at(1).fileName.isEmpty());
    QCOMPARE(e.report.size(), 1);
    QCOMPARE(e.report.at(0).line, 9);
    QVERIFY(e.report.at(0).message.contains(QStringLiteral("«Foto\\manca.png» non si trova")));
}

void TestExport::reports_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("expected");
    // Losses common to Aiken, Moodle XML and CSV. The order counts, since the test compares whole
    // lists.
    const QStringList recordOnly{
        QStringLiteral("4: l'immagine a tempo (2.5 secondi) resta sempre visibile"),
        QStringLiteral("4: il tempo per rispondere (10 secondi) si perde"),
        QStringLiteral("4: il suono «Suoni\\a.wav» si perde"),
        QStringLiteral("4: il modo di giudizio «N» si perde"),
        QStringLiteral("4: le risposte non giudicate diventano giudicate")};
    // No notes at all, not even for the question without a right answer: GIFT carries everything
    // the other formats lose.
    QTest::newRow("gift") << int(InterchangeFormat::Gift) << QStringList{};
    QTest::newRow("aiken") << int(InterchangeFormat::Aiken)
                           << QStringList{QStringLiteral("4: l'immagine «Foto\\x.png» si perde"),
                                          QStringLiteral("4: il testo su più righe diventa una "
                                                         "riga")} +
                                  recordOnly +
                                  QStringList{QStringLiteral("7: domanda non esportata: nessuna "
                                                             "risposta è giusta, e Aiken ne "
                                                             "vuole una")};
    // This format could embed the picture, so the note is that the file is not found, and it comes
    // after the common losses.
    QTest::newRow("moodle-xml")
        << int(InterchangeFormat::MoodleXml)
        << recordOnly +
               QStringList{QStringLiteral("4: l'immagine «Foto\\x.png» non si trova: la domanda "
                                          "è esportata senza"),
                           QStringLiteral("7: domanda non esportata: nessuna risposta è giusta")};
    QTest::newRow("csv") << int(InterchangeFormat::Csv)
                         << recordOnly + QStringList{QStringLiteral(
                                             "7: domanda non esportata: nessuna risposta è "
                                             "giusta")};
}

void TestExport::reports()
{
    QFETCH(int, format);
    QFETCH(QStringList, expected);
    QuizQuestion full;
    full.question = QStringLiteral("Su\ndue righe");
    full.answers = {QStringLiteral("a"), QStringLiteral("b")};
    full.right = 2;
    full.picture = QStringLiteral("Foto\\x.png");
    full.pictureTimed = true;
    full.pictureSeconds = 2.5;
    full.answerTimed = true;
    full.answerSeconds = 10;
    full.sound = QStringLiteral("Suoni\\a.wav");
    full.mode = QStringLiteral("N");
    full.judged = false;
    QuizQuestion noRight;
    noRight.question = QStringLiteral("Nessuna");
    noRight.answers = {QStringLiteral("a"), QStringLiteral("b")};
    // The folder does not exist, so the picture cannot be found, whatever the machine running the
    // test holds.
    const ExportResult e = exportQuestions(InterchangeFormat(format), {{full, 4}, {noRight, 7}},
                                           QStringLiteral("/nonexistent/quiz.vlm"));
    QStringList report;
    for (const DocumentNote& n : e.report)
        report << QStringLiteral("%1: %2").arg(n.line).arg(n.message);
    QCOMPARE(report, expected);
}

void TestExport::giftRoundTrip_data()
{
    QTest::addColumn<QList<SourcedQuestion>>("questions");
    for (const QString& s : QDir(QStringLiteral(VELMO_EXAMPLES)).entryList({"*.vlm"})) {
        QString path;
        QTest::newRow(qPrintable(s)) << sampleQuestions(s, &path);
    }
    // The fixed seed gives the same five quizzes in each run, so a failure can be repeated by its
    // row name.
    QRandomGenerator random(20261213);
    for (int quiz = 1; quiz <= 5; ++quiz) {
        QList<SourcedQuestion> questions;
        for (int i = 0; i < 40; ++i)
            questions.append({randomQuestion(random), i + 1});
        QTest::addRow("random %d", quiz) << questions;
    }
}

void TestExport::giftRoundTrip()
{
    QFETCH(QList<SourcedQuestion>, questions);
    const ExportResult e = exportQuestions(InterchangeFormat::Gift, questions);
    QVERIFY(e.report.isEmpty());
    const ImportResult back = importGift(e.bytes);
    // Prints the importer's notes before the check below fails, as the check alone would not say
    // what they were.
    for (const DocumentNote& n : back.report)
        qWarning("%d: %s", n.line, qPrintable(n.message));
    QVERIFY(back.report.isEmpty());
    // Must come before the loop, which uses the same index in both lists.
    QCOMPARE(back.questions.size(), questions.size());
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const QuizQuestion want = withoutPadding(questions.at(i).question);
        const QuizQuestion& got = back.questions.at(i).question;
        // Equality is that of the whole QuizQuestion, while the message shows text, answers and
        // right answer. If both sides print alike, look at the picture, sound, mode or timings.
        // The two texts go into one arg() call because they may hold "%" and digits, which a
        // second call could take for a place marker.
        QVERIFY2(got == want, qPrintable(QStringLiteral("question %1: %2 became %3")
                                             .arg(i + 1)
                                             .arg(describe(want.question, want.answers, want.right),
                                                  describe(got.question, got.answers, got.right))));
    }
}

// The last argument in each row is the output's name; commandLine puts it in its temporary folder
// and adds the input file after it. Status 0 goes with a full conversion, 1 with one that skipped
// a question, 2 with no output.
void TestExport::commandLine_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("messages"); // stderr lines, IN standing for the input path
    QTest::addColumn<QString>("written");      // a line the output holds; empty: no output

    const QByteArray aiken("Uno?\nA. a\nB. b\nANSWER: B\n\nDue?\nA. a\nANSWER: C\n");
    QTest::newRow("aiken to record, a question skipped")
        << "classe.txt" << aiken
        << QStringList{"--from", "aiken", "--convert-to", "record", "--output", "out.vlm"} << 1
        << QStringList{"IN:6: domanda saltata: ANSWER: «C» non è la lettera di una delle "
                       "risposte"}
        << QString("Uno?");
    QTest::newRow("extension .gift to righe")
        << "q.gift" << QByteArray("Città? {=Pisa ~Lucca}\n")
        << QStringList{"--convert-to", "righe", "--output", "out.vlm"} << 0 << QStringList{}
        << QString("Città?");
    // The right answer is given by letter: "B" is the second answer, "n", so the GIFT output must
    // hold it with the "=" mark.
    QTest::newRow("csv to gift") << "q.csv" << QByteArray("Domanda;A;B;Giusta\nX?;s;n;B\n")
                                 << QStringList{"--convert-to", "gift", "--output", "out.gift"} << 0
                                 << QStringList{} << QString("\t=n");
    QTest::newRow("nothing importable: nothing written")
        << "q.xml" << QByteArray("<quiz><question type=\"essay\"/></quiz>")
        << QStringList{"--convert-to", "righe", "--output", "out.vlm"} << 2
        << QStringList{"IN:1: domanda saltata: è del tipo «essay», non a scelta multipla",
                       "velmo-edit: IN: nessuna domanda da scrivere. Non è stato scritto nulla."}
        << QString();
    QTest::newRow("unknown origin")
        << "q.txt" << QByteArray("x")
        << QStringList{"--from", "word", "--convert-to", "gift", "--output", "out.gift"} << 2
        << QStringList{"velmo-edit: origine sconosciuta: «word» (le "
                       "origini sono gift, aiken, moodle-xml, csv e "
                       "velmo).",
                       "Uso: velmo-edit --convert-to FORMATO --output USCITA FILE",
                       "     velmo-edit --from ORIGINE --convert-to FORMATO --output USCITA "
                       "FILE",
                       "Le opzioni sono descritte da «velmo-edit "
                       "--help»."}
        << QString();
}

void TestExport::commandLine()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, messages);
    QFETCH(QString, written);
    QTemporaryDir dir;
    const QString in = dir.filePath(input);
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Done before the input is appended below, while the output's name is still the last argument.
    const QString out = dir.filePath(arguments.constLast());
    arguments.last() = out;
    const Run run = edit(arguments << in);
    QCOMPARE(run.status, status);
    QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    // The temporary folder has a new name in each run, so the input's path is replaced before
    // comparing.
    lines.replaceInStrings(in, QStringLiteral("IN"));
    QCOMPARE(lines, messages);
    QFile output(out);
    // The refused conversions must not leave even an empty file behind.
    if (written.isEmpty()) {
        QVERIFY(!output.exists());
        return;
    }
    QVERIFY(output.open(QIODevice::ReadOnly));
    const QString text = decodeQuizText(output.readAll());
    QVERIFY2(text.contains(written), qPrintable(text));
}

// Starts the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
