// The quiz document: every file the player opens comes back byte for byte; a change rewrites
// its own question and nothing else, and later questions play as before; what cannot be
// written is refused with nothing changed.
#include "quiz/QuizDocument.h"

#include "quiz/RecordFormat.h"
#include "tests/support/RecordQuiz.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// QuizField is a column type in several tables, so QVariant has to know it.
Q_DECLARE_METATYPE(QuizField)

namespace {

// Three line-format questions, the second with a quoted text holding a comma.
const QByteArray kLineQuiz = "Prima domanda?\r\n"
                             "#Immagini\\uno.bmp\r\n"
                             "Uno\r\n"
                             "Due\r\n"
                             "Tre\r\n"
                             "#2\r\n"
                             "\"Seconda, con virgola?\"\r\n"
                             "\r\n"
                             "Si\r\n"
                             "No\r\n"
                             "#1\r\n"
                             "Terza?\r\n"
                             "\r\n"
                             "A\r\n"
                             "B\r\n"
                             "C\r\n"
                             "D\r\n"
                             "#4\r\n";

// A record in which only the question and the right answer vary; fields not set here, such as the
// answers and the judging mode, keep RecordText's defaults.
RecordText record(const QString& question, const QString& right)
{
    RecordText r;
    r.question = question;
    r.rightAnswer = right;
    r.picture = QStringLiteral("foto.bmp");
    r.sound = QStringLiteral("Suoni\\din.wav");
    return r;
}

// Three records, written out of order, as teachers' files often are.
QByteArray recordQuizBytes()
{
    // Number 2 is written first, then 1 and 3, so the place of a record in the bytes does not
    // follow its number.
    return recordQuiz(
        {{QStringLiteral("2"), record(QStringLiteral("Due?"), QStringLiteral("2")).text()},
         {QStringLiteral("1"), record(QStringLiteral("Uno?"), QStringLiteral("1")).text()},
         {QStringLiteral("3"), record(QStringLiteral("Tre?"), QStringLiteral("3")).text()}});
}

// Goes through setBytes() and no file, so a test can read its own edited bytes afresh and compare
// that reading with the document it edited.
QuizDocument documentOf(const QByteArray& bytes)
{
    QuizDocument document;
    document.setBytes(bytes);
    return document;
}

// Takes copies, which stay as they were when the document is changed afterwards;
// singleFieldChange() relies on this for its "before" list.
QList<QuizQuestion> questionsOf(const QuizDocument& document)
{
    QList<QuizQuestion> questions;
    for (int i = 0; i < document.questionCount(); ++i)
        questions.append(document.question(i));
    return questions;
}

// The value a question has after the field is set, as a reader expects it back.
void applyField(QuizQuestion& q, QuizField field, const QVariant& value, QuizFormat format)
{
    // Record texts have a fixed width and read back with their blanks: "Nuova?" in a field of 120
    // is expected as 6 characters and 114 blanks. The line format gives the value back as it is.
    const auto text = [&](int width) {
        return format == QuizFormat::Record ? value.toString().leftJustified(width)
                                            : value.toString();
    };
    // An empty name stands for no picture or no sound, hence the empty optional and not an empty
    // string. Unlike texts, names in records are expected without padding.
    const auto name = [&](int width) -> std::optional<QString> {
        if (value.toString().isEmpty())
            return std::nullopt;
        return format == QuizFormat::Record ? value.toString() : text(width);
    };
    switch (field) {
    case QuizField::Question:
        q.question = text(120);
        break;
    case QuizField::Picture:
        q.picture = name(40);
        break;
    case QuizField::Sound:
        q.sound = name(40);
        break;
    case QuizField::Answer1:
    case QuizField::Answer2:
    case QuizField::Answer3:
    case QuizField::Answer4:
    case QuizField::Answer5: {
        // Relies on the five answer values following one another in QuizField: Answer3 gives 2,
        // the third place in the list.
        const int i = int(field) - int(QuizField::Answer1);
        // An answer set beyond the last one leaves empty answers in between. With Uno, Due, Tre
        // and Answer5, the index is 4, two empty strings are added, and the last is overwritten:
        // Uno, Due, Tre, "", Cinque.
        while (q.answers.size() <= i)
            q.answers.append(QString());
        q.answers[i] = text(48);
        break;
    }
    case QuizField::Right:
        // Negative numbers such as -7 pass through unchanged. A value beyond 16 bits would wrap in
        // this cast, but setField() is expected to refuse it, so it belongs in refusals_data().
        q.right = qint16(value.toInt());
        break;
    case QuizField::Mode:
        q.mode = value.toString();
        break;
    case QuizField::Judged:
        q.judged = value.toBool();
        break;
    case QuizField::PictureTimed:
        q.pictureTimed = value.toBool();
        break;
    case QuizField::AnswerTimed:
        q.answerTimed = value.toBool();
        break;
    case QuizField::PictureSeconds:
        q.pictureSeconds = value.toDouble();
        break;
    case QuizField::AnswerSeconds:
        q.answerSeconds = value.toDouble();
        break;
    }
}

// Every file the player may be given in the tests and samples.
QStringList quizFilesOnDisk()
{
    // The three roots come from the build as string literals. Subfolders are searched too.
    QStringList files;
    for (const QString& root : {QStringLiteral(VELMO_TEST_DATA), QStringLiteral(VELMO_EXAMPLES),
                                QStringLiteral(VELMO_FUZZ_CORPUS)}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Files below a corpus folder count whatever their extension; elsewhere only .vlm
            // files do.
            if (path.endsWith(QStringLiteral(".vlm")) || path.contains(QStringLiteral("/corpus/")))
                files << path;
        }
    }
    // QDirIterator promises no order, so sorting keeps the rows in the same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// The slots share no document: each builds its own, so they can run alone or in another order.
class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void unchangedIsIdentical_data();
    void unchangedIsIdentical();
    void recordsNeverPlayedAreListed();
    void singleFieldChange_data();
    void singleFieldChange();
    void laterQuestionKeepsPlaying_data();
    void laterQuestionKeepsPlaying();
    void refusals_data();
    void refusals();
    void bytesThatDoNotReadBackAreRewrittenAndNamed();
    void encodingAndLineEndsAreKept();
    void appendGoesBeforeEndMarkAfterLineEnd();
    void savesThroughWholeFile();
};

void TestDocument::unchangedIsIdentical_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = quizFilesOnDisk();
    // A wrong root would find few files or none and leave the test with nothing to check; this
    // makes it fail instead.
    QVERIFY(files.size() > 40);
    // Rows are named by folder and file, the last two parts of the path, which tells apart files
    // of the same name in different folders.
    for (const QString& path : files)
        QTest::newRow(qPrintable(path.section(u'/', -2))) << path;
}

// Unchanged, any file comes back as its bytes, and the spans found in it cover the text in
// order without overlap: questions, records never played and a cut block.
void TestDocument::unchangedIsIdentical()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QuizDocument document = documentOf(bytes);
    QCOMPARE(document.bytes(), bytes);
    // Converting to the format the document already has must also leave the bytes alone. If the
    // conversion gives nothing, "?" stands in for it, so the comparison fails with something to
    // show.
    QList<DocumentNote> losses;
    QString error;
    QCOMPARE(document.converted(document.format(), &losses, &error).value_or("?"), bytes);

    QList<ByteSpan> spans;
    for (int i = 0; i < document.questionCount(); ++i)
        spans << document.questionBytes(i);
    // Records never played are appended after the questions although they may lie between them in
    // the file, which is why the list is sorted before neighbours are compared.
    for (const UnplayedRecord& unplayed : document.unplayedRecords())
        spans << unplayed.bytes;
    // An empty span means that no cut block is left over, so it is not added.
    if (document.trailingText().size() > 0)
        spans << document.trailingText();
    std::sort(spans.begin(), spans.end(),
              [](const ByteSpan& a, const ByteSpan& b) { return a.begin < b.begin; });
    // Spans are half-open: one ends where the next begins, and a gap or overlap of a single byte
    // fails. The first may begin after byte 0 and the last may end before the file does, which
    // leaves room for a byte-order mark and an end mark.
    for (qsizetype i = 0; i < spans.size(); ++i) {
        QVERIFY(spans.at(i).begin >= 0);
        QVERIFY(spans.at(i).end <= bytes.size());
        if (i > 0)
            QCOMPARE(spans.at(i).begin, spans.at(i - 1).end);
    }
}

void TestDocument::recordsNeverPlayedAreListed()
{
    // Cut to 300 characters below, it stays under the 520 a record needs.
    RecordText shortOne = record(QStringLiteral("Corto"), QStringLiteral("1"));
    const QByteArray bytes = recordQuiz(
        {{QStringLiteral("1"), record(QStringLiteral("Uno?"), QStringLiteral("1")).text()},
         {QStringLiteral("1"), record(QStringLiteral("Doppia"), QStringLiteral("1")).text()},
         {QStringLiteral("2"), shortOne.text().left(300)},
         {QStringLiteral("3"), record(QStringLiteral("Tre?"), QStringLiteral("1")).text()},
         {QStringLiteral("99999"), record(QStringLiteral("Fuori"), QStringLiteral("1")).text()},
         {QStringLiteral("5"), record(QStringLiteral("Dopo salto"), QStringLiteral("1")).text()}});
    const QuizDocument document = documentOf(bytes);
    QCOMPARE(document.format(), QuizFormat::Record);
    // A record that is too short is stepped over, so 3 still plays, but the missing number 4 ends
    // the quiz, so 5 is never reached.
    QCOMPARE(document.questionCount(), 2); // 1 and 3; 2 is too short and is skipped
    QCOMPARE(document.question(1).question.trimmed(), QStringLiteral("Tre?"));
    QStringList reasons;
    for (const UnplayedRecord& unplayed : document.unplayedRecords())
        reasons << QString::number(unplayed.line) + u' ' + unplayed.reason;
    QCOMPARE(reasons, QStringList({QStringLiteral("2 il numero 1 è già usato"),
                                   QStringLiteral("3 il testo è più corto di 520 caratteri"),
                                   QStringLiteral("5 il numero è fuori dai limiti"),
                                   QStringLiteral("6 il numero 5 non viene mai raggiunto")}));
    QCOMPARE(document.bytes(), bytes);
}

// Each row changes one field by a value its format can hold; values it cannot hold are in
// refusals_data(). The index counts from 0, while messages count questions from 1.
void TestDocument::singleFieldChange_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("index");
    QTest::addColumn<QuizField>("field");
    QTest::addColumn<QVariant>("value");

    const QByteArray records = recordQuizBytes();
    QTest::newRow("line question") << kLineQuiz << 1 << QuizField::Question << QVariant("Nuova?");
    // The blanks at both ends and the comma are part of the value and must come back; unquoted,
    // the comma would end the item.
    QTest::newRow("line question, quoted")
        << kLineQuiz << 0 << QuizField::Question << QVariant("  Con spazi, e virgola ");
    // Question 1 has an empty picture line, which now has to carry a name; the next row goes the
    // other way and empties a filled one.
    QTest::newRow("line picture added")
        << kLineQuiz << 1 << QuizField::Picture << QVariant("a.jpg");
    QTest::newRow("line picture removed") << kLineQuiz << 0 << QuizField::Picture << QVariant("");
    QTest::newRow("line answer 1") << kLineQuiz << 2 << QuizField::Answer1 << QVariant("Alfa");
    // The question has two answers, so the third goes in between "No" and the "#1" line.
    QTest::newRow("line answer 3 added")
        << kLineQuiz << 1 << QuizField::Answer3 << QVariant("Forse");
    // This skips answer 4, which must then read back as an empty answer; applyField() expects the
    // same.
    QTest::newRow("line answer 5 added")
        << kLineQuiz << 0 << QuizField::Answer5 << QVariant("Cinque");
    QTest::newRow("line right") << kLineQuiz << 2 << QuizField::Right << QVariant(3);
    // The next question starts after a comma, with NULs (which read as nothing) and a LF: the
    // changed question, written with its own lone CRs, must not end in a CR that takes the LF.
    QTest::newRow("line, NULs and a LF after a comma")
        << QByteArray("Uno?\r\rA\rB\r#1,").append(QByteArray(12, '\0')).append("\n\nC\nD\n#2\n")
        << 0 << QuizField::Answer1 << QVariant("Alfa");
    QTest::newRow("record question") << records << 0 << QuizField::Question << QVariant("Nuova?");
    QTest::newRow("record picture") << records << 1 << QuizField::Picture << QVariant("x.jpg");
    QTest::newRow("record no picture") << records << 2 << QuizField::Picture << QVariant("");
    QTest::newRow("record sound") << records << 1 << QuizField::Sound << QVariant("b.mid");
    QTest::newRow("record answer 2") << records << 2 << QuizField::Answer2 << QVariant("Beta");
    // The record format keeps a number that matches no answer, even a negative one, where the line
    // format takes one digit.
    QTest::newRow("record right") << records << 1 << QuizField::Right << QVariant(-7);
    QTest::newRow("record mode") << records << 1 << QuizField::Mode << QVariant("N");
    QTest::newRow("record not judged") << records << 0 << QuizField::Judged << QVariant(false);
    QTest::newRow("record timed picture")
        << records << 2 << QuizField::PictureTimed << QVariant(true);
    QTest::newRow("record timed answer")
        << records << 1 << QuizField::AnswerTimed << QVariant(true);
    // Together with the -999 below, this fills all four characters of the seconds field; one more
    // digit is refused, as the 12345 row in refusals_data() shows.
    QTest::newRow("record picture seconds")
        << records << 0 << QuizField::PictureSeconds << QVariant(9999);
    QTest::newRow("record answer seconds")
        << records << 2 << QuizField::AnswerSeconds << QVariant(-999);
}

// Only the changed question's bytes change; it reads back with the change and nothing else,
// and every other question plays as before.
void TestDocument::singleFieldChange()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, index);
    QFETCH(QuizField, field);
    QFETCH(QVariant, value);

    QuizDocument document = documentOf(bytes);
    // The questions and the span must be taken before setField(), since afterwards the offsets and
    // contents are those of the new text.
    const QList<QuizQuestion> before = questionsOf(document);
    const ByteSpan span = document.questionBytes(index);
    QString error;
    QVERIFY2(document.setField(index, field, value, &error), qPrintable(error));

    const QByteArray& after = document.bytes();
    QCOMPARE(after.left(span.begin), bytes.left(span.begin));
    // The tail is measured from the end because the changed question may grow or shrink. When the
    // 23 bytes of the quoted second question become the 6 of "Nuova?", later bytes move forward by
    // 17 but must otherwise be the same.
    const qsizetype tail = bytes.size() - span.end;
    QCOMPARE(after.right(tail), bytes.right(tail));
    // Without this, a setField() that reported success and did nothing would pass the two
    // comparisons above.
    QVERIFY(after != bytes);
    // A note would mean that something beyond the requested field was rewritten, which no row here
    // should cause.
    QVERIFY(document.notes().isEmpty());

    QList<QuizQuestion> expected = before;
    // The expectation is the old list with one field replaced, so a side effect on a neighbour or
    // on another field of the same question shows up.
    applyField(expected[index], field, value, document.format());
    const QList<QuizQuestion> now = questionsOf(document);
    QCOMPARE(now.size(), expected.size());
    // The single fields come first because QCOMPARE prints both values on failure; the whole
    // comparison at the end covers the fields not named.
    for (qsizetype i = 0; i < now.size(); ++i) {
        QCOMPARE(now.at(i).question, expected.at(i).question);
        QCOMPARE(now.at(i).picture, expected.at(i).picture);
        QCOMPARE(now.at(i).answers, expected.at(i).answers);
        QVERIFY(now.at(i) == expected.at(i));
    }
    // A fresh read of the bytes agrees with the document.
    QCOMPARE(questionsOf(documentOf(after)), now);
}

void TestDocument::laterQuestionKeepsPlaying_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QuizField>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("note");

    // The second block has nine lines and no "#" line, so it plays with the 2 of the question
    // before. When that becomes 1, the ninth line, "fine", has to be turned into "#2" for the
    // block to keep its answer.
    QTest::newRow("block without marker line")
        << QByteArray("Uno?\r\n\r\nA\r\nB\r\n#2\r\n"
                      "Due?\r\n\r\nA\r\nB\r\nC\r\nD\r\nE\r\nnota\r\nfine\r\n")
        << QuizField::Right << QVariant(1) << QStringLiteral("nona riga diventa «#2»");

    // X is no judging mode, so record 2 plays with the mode of record 1. Once record 1 is set to
    // A, the note must name «Y», the mode the second question had until then.
    RecordText unknownMode = record(QStringLiteral("Due?"), QStringLiteral("2"));
    unknownMode.mode = QStringLiteral("X");
    QTest::newRow("unknown judging letter")
        << recordQuiz(
               {{QStringLiteral("1"), record(QStringLiteral("Uno?"), QStringLiteral("1")).text()},
                {QStringLiteral("2"), unknownMode.text()}})
        << QuizField::Mode << QVariant("A") << QStringLiteral("modo di giudizio «Y»");
    // A record without text repeats the one before, so question 2 reads "Uno?" and must go on
    // doing so after question 1 is changed.
    QTest::newRow("empty record")
        << recordQuiz(
               {{QStringLiteral("1"), record(QStringLiteral("Uno?"), QStringLiteral("1")).text()},
                {QStringLiteral("2"), QString()}})
        << QuizField::Question << QVariant("Cambiata?") << QStringLiteral("record vuoto");
}

// A question that takes a value over from the one before keeps its former value when that one
// changes, and the notes name it.
void TestDocument::laterQuestionKeepsPlaying()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QuizField, field);
    QFETCH(QVariant, value);
    QFETCH(QString, note);

    QuizDocument document = documentOf(bytes);
    QCOMPARE(document.questionCount(), 2);
    // A copy, taken while question 2 still borrows from question 1.
    const QuizQuestion second = document.question(1);
    QString error;
    QVERIFY2(document.setField(0, field, value, &error), qPrintable(error));
    // Checked twice: in the edited document, and in a fresh reading of its bytes, which would show
    // a value kept in memory but not written.
    QCOMPARE(document.question(1), second);
    QCOMPARE(documentOf(document.bytes()).question(1), second);
    QCOMPARE(document.notes().size(), 1);
    // The note points at the later question, whose bytes changed as a consequence, and not at the
    // one the caller edited.
    QCOMPARE(document.notes().at(0).line, document.questionLine(1));
    QVERIFY2(document.notes().at(0).message.contains(note),
             qPrintable(document.notes().at(0).message));
}

void TestDocument::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("index");
    QTest::addColumn<QuizField>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");

    const QByteArray records = recordQuizBytes();
    // One character more than the 4096 a line-format item may have.
    const QString longWord(4097, u'x');
    // One character over the width; the limits of 120 for a question and 40 for a name are the
    // ones applyField() uses.
    QTest::newRow("longer than its field")
        << records << 1 << QuizField::Question << QVariant(QString(121, u'a'))
        << QStringLiteral("Domanda 2, testo della domanda: il testo è lungo 121 caratteri, il "
                          "campo ne tiene 120.");
    QTest::newRow("picture longer than its field")
        << records << 0 << QuizField::Picture << QVariant(QString(41, u'p'))
        << QStringLiteral("Domanda 1, immagine: il nome è lungo 41 caratteri");
    QTest::newRow("double quote") << kLineQuiz << 0 << QuizField::Answer2 << QVariant("Il \"cane\"")
                                  << QStringLiteral("Domanda 1, risposta 2: il testo contiene le "
                                                    "virgolette");
    // A NUL reads as nothing, so the text could not come back as given.
    QTest::newRow("NUL") << kLineQuiz << 2 << QuizField::Question
                         << QVariant(QStringLiteral("a") + QChar(u'\0'))
                         << QStringLiteral("Domanda 3, testo della domanda: contiene un "
                                           "carattere NUL");
    // 0x1A ends the quiz for the reader, so inside a field it would cut off whatever follows it.
    QTest::newRow("Ctrl+Z") << records << 2 << QuizField::Sound
                            << QVariant(QStringLiteral("a") + QChar(0x1A))
                            << QStringLiteral("Domanda 3, suono: contiene un segno di fine file");
    // The message names the first character that cannot be written. The same word is accepted in
    // encodingAndLineEndsAreKept(), where the file is UTF-16, so the limit lies in the file's
    // encoding and not in the format.
    QTest::newRow("not in Windows-1252")
        << kLineQuiz << 1 << QuizField::Answer1 << QVariant(QStringLiteral("Łódź"))
        << QStringLiteral("Domanda 2, testo: il carattere «Ł» (U+0141) non si può scrivere");
    // A question may have only two answers, so from the third on a line beginning with # would be
    // read as the right-answer line.
    QTest::newRow("answer 3 with mark")
        << kLineQuiz << 2 << QuizField::Answer3 << QVariant("#3")
        << QStringLiteral("Domanda 3, risposta 3: una risposta dalla terza alla quinta non può "
                          "cominciare con #");
    QTest::newRow("item over 4096") << kLineQuiz << 0 << QuizField::Question << QVariant(longWord)
                                    << QStringLiteral("Domanda 1, testo della domanda: è lungo "
                                                      "4097 caratteri");
    // 32767 is the largest 16-bit value; this is the first one past it.
    QTest::newRow("right beyond 16 bits")
        << records << 0 << QuizField::Right << QVariant(32768)
        << QStringLiteral("Domanda 1, risposta giusta: il numero 32768 è fuori dai limiti");
    QTest::newRow("seconds wider than the field")
        << records << 0 << QuizField::AnswerSeconds << QVariant(12345)
        << QStringLiteral("Domanda 1, secondi per rispondere: il numero 12345 non sta nelle 4");
    // The line format writes the right answer as # and one digit, so 10 does not fit although the
    // record format would hold it.
    QTest::newRow("line right beyond a digit")
        << kLineQuiz << 0 << QuizField::Right << QVariant(10)
        << QStringLiteral("Domanda 1, risposta giusta: nel formato a righe è una cifra");
    // Reading and setting differ: an X found in a file is tolerated and the previous mode is used,
    // but it cannot be set.
    QTest::newRow("unknown judging letter")
        << records << 0 << QuizField::Mode << QVariant("X")
        << QStringLiteral("Domanda 1, modo di giudizio: «X» non è un modo");
    QTest::newRow("record field in a line quiz")
        << kLineQuiz << 0 << QuizField::Sound << QVariant("a.wav")
        << QStringLiteral("Domanda 1, suono: il formato a righe non lo prevede");
    // Question 2 would change along with question 1, and here the change is refused, unlike the
    // row in laterQuestionKeepsPlaying_data() where record 1 has text of its own.
    QTest::newRow("empty records from the start")
        << recordQuiz({{QStringLiteral("1"), QString()}, {QStringLiteral("2"), QString()}}) << 0
        << QuizField::Question << QVariant("Nuova?")
        << QStringLiteral("Domanda 2, testo della domanda: è un record vuoto e ripeterebbe la "
                          "domanda 1 cambiata");
    // The NUL keeps the second byte-order mark a character of the question; rewritten without
    // it, the mark would be dropped as the encoding's and the quote after it open an item that
    // runs to the end of the file.
    QTest::newRow("byte-order mark kept apart by a NUL")
        << QByteArray("\xEF\xBB\xBF\0\xEF\xBB\xBF\"Uno?\r\n\r\nA\r\nB\r\n#1\r\n", 26) << 0
        << QuizField::Right << QVariant(2)
        << QStringLiteral("Domanda 1, testo: riscritta, la domanda farebbe leggere il file in un "
                          "altro modo (il suo primo carattere, U+FEFF, si leggerebbe come il "
                          "segno della codifica)");
    // A first item of one character is how a record quiz begins, with its number, so the refusal
    // concerns the first line of the file and not short questions in general.
    QTest::newRow("one-character first line")
        << kLineQuiz << 0 << QuizField::Question << QVariant("?")
        << QStringLiteral("Domanda 1, testo della domanda: un testo di un solo carattere sulla "
                          "prima riga farebbe leggere il file come quiz a record");
}

void TestDocument::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, index);
    QFETCH(QuizField, field);
    QFETCH(QVariant, value);
    QFETCH(QString, message);

    QuizDocument document = documentOf(bytes);
    QString error;
    QVERIFY(!document.setField(index, field, value, &error));
    // The first ten characters, "Domanda 1," for example, must open the error; the rest may stand
    // anywhere in it and more text may follow. A row can thus leave out the end of a long message.
    QVERIFY2(error.startsWith(message.left(10)) && error.contains(message.mid(10)),
             qPrintable(error));
    // A refusal must leave no trace: same bytes, no notes.
    QCOMPARE(document.bytes(), bytes);
    QVERIFY(document.notes().isEmpty());
}

// A question holding NUL bytes or bytes that are not text is written as it reads, and the
// notes say so at its line; the questions around it keep their bytes.
void TestDocument::bytesThatDoNotReadBackAreRewrittenAndNamed()
{
    const QByteArray first = "Prima?\r\n\r\nA\r\nB\r\n#1\r\n";
    // The length is passed because a QByteArray made from a plain literal stops at the first NUL:
    // 3 letters, the NUL and 19 more bytes make 23.
    const QByteArray withNul = QByteArray("Sec\0onda?\r\n\r\nA\r\nB\r\n#2\r\n", 23);
    const QByteArray third = "Terza?\r\n\r\nA\r\nB\r\n#1\r\n";
    QuizDocument document = documentOf(first + withNul + third);
    QCOMPARE(document.question(1).question, QStringLiteral("Seconda?"));
    QString error;
    QVERIFY2(document.setField(1, QuizField::Answer1, QStringLiteral("Alfa"), &error),
             qPrintable(error));
    QCOMPARE(document.bytes(), first + QByteArray("Seconda?\r\n\r\nAlfa\r\nB\r\n#2\r\n") + third);
    QCOMPARE(document.notes().size(), 1);
    QCOMPARE(document.notes().at(0).line, 6);
    QVERIFY(document.notes().at(0).message.contains(QStringLiteral("NUL")));

    // Without its NUL, a Windows-1252 file beginning "ÿ NUL þ" would begin with a UTF-16
    // byte-order mark: the change is refused and nothing changes.
    const QByteArray almostUtf16("\xFF\0\xFEUno?\r\n\r\nA\r\nB\r\n#1\r\n", 20);
    QuizDocument kept = documentOf(almostUtf16);
    QVERIFY(!kept.setField(0, QuizField::Answer1, QStringLiteral("Alfa"), &error));
    QVERIFY2(error.contains(QStringLiteral("in un altro modo")), qPrintable(error));
    QCOMPARE(kept.bytes(), almostUtf16);
    QVERIFY(kept.notes().isEmpty());
}

// A UTF-16 file stays UTF-16 with its byte-order mark; a changed question takes the line end
// of its own first line.
void TestDocument::encodingAndLineEndsAreKept()
{
    // Line ends are mixed on purpose inside both questions: the first uses LF but ends its "#1"
    // line in CR, the second uses CR but ends its picture line in CR LF.
    const QString text = QStringLiteral("Città?\n\nSì\nNo\n#1\rDue?\r\r\nA\rB\r#2\r");
    QByteArray utf16("\xFF\xFE");
    // Copies the code units in the host's byte order, which agrees with the FF FE mark on a
    // little-endian machine.
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QuizDocument document = documentOf(utf16);
    QCOMPARE(document.encoding(), QuizTextEncoding::Utf16LE);
    QString error;
    QVERIFY(document.setField(0, QuizField::Answer2, QStringLiteral("Łódź"), &error));
    QVERIFY(document.setField(1, QuizField::Answer2, QStringLiteral("Bè"), &error));
    QuizDocument back = documentOf(document.bytes());
    QCOMPARE(back.question(0).answers, QStringList({QStringLiteral("Sì"), QStringLiteral("Łódź")}));
    QCOMPARE(back.question(1).answers, QStringList({QStringLiteral("A"), QStringLiteral("Bè")}));
    const QString written =
        QStringView(reinterpret_cast<const char16_t*>(document.bytes().constData() + 2),
                    (document.bytes().size() - 2) / 2)
            .toString();
    // Each rewritten question has one kind of line end throughout: the CR after "#1" has become
    // LF, and the CR LF after "Due?" a single CR.
    QCOMPARE(written, QStringLiteral("Città?\n\nSì\nŁódź\n#1\nDue?\r\rA\rBè\r#2\r"));

    // An all-ASCII file counts as Windows-1252: an accent is written as one byte.
    QuizDocument ascii = documentOf("Uno?\r\n\r\nA\r\nB\r\n#1\r\n");
    QCOMPARE(ascii.encoding(), QuizTextEncoding::Windows1252);
    QVERIFY(ascii.setField(0, QuizField::Answer1, QStringLiteral("È"), &error));
    QCOMPARE(ascii.bytes(), QByteArray("Uno?\r\n\r\n\xC8\r\nB\r\n#1\r\n"));
}

void TestDocument::appendGoesBeforeEndMarkAfterLineEnd()
{
    QuizQuestion q;
    q.question = QStringLiteral("Nuova?");
    q.answers = QStringList{QStringLiteral("Sì"), QStringLiteral("No")};
    q.right = 2;
    QString error;

    // The literal is split because "\x1A" followed directly by the d of "dopo" would be read as a
    // longer hex escape. The last question also has no line end before the mark.
    QuizDocument line = documentOf("Uno?\r\n\r\nA\r\nB\r\n#1\x1A"
                                   "dopo");
    QVERIFY2(line.appendQuestion(q, &error), qPrintable(error));
    // A line end is added after "#1" first, or the new question would run into it; the text after
    // the mark stays where it was.
    QCOMPARE(line.bytes(),
             QByteArray("Uno?\r\n\r\nA\r\nB\r\n#1\r\nNuova?\r\n\r\nS\xEC\r\nNo\r\n#2\r\n\x1A"
                        "dopo"));
    QCOMPARE(line.question(1), q);

    QuizDocument records = documentOf(recordQuizBytes());
    QVERIFY2(records.appendQuestion(q, &error), qPrintable(error));
    QCOMPARE(records.questionCount(), 4);
    // The record's text comes back padded to its width, so it is trimmed before comparison; the
    // line format above can compare the whole question.
    QCOMPARE(records.question(3).question.trimmed(), q.question);
    QVERIFY(records.bytes().startsWith(recordQuizBytes()));
    // The old bytes are kept whole and the new record follows them, numbered one above the
    // highest, 3.
    QVERIFY(records.bytes().mid(recordQuizBytes().size()).startsWith("4,"));

    // A new file starts with a one-digit record number.
    QuizDocument fresh(QuizFormat::Record);
    QVERIFY(fresh.appendQuestion(q, &error));
    QVERIFY(fresh.bytes().startsWith("1,\""));
    // Read afresh from its bytes, the new file must be recognised as a record quiz; the single
    // character before the first comma is what the reader goes by.
    QCOMPARE(documentOf(fresh.bytes()).format(), QuizFormat::Record);
}

void TestDocument::savesThroughWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quiz.vlm"));
    const QuizDocument document = documentOf(kLineQuiz);
    QString error;
    QVERIFY(document.save(path, &error));
    QuizDocument back;
    QVERIFY(back.read(path, &error));
    QCOMPARE(back.bytes(), kLineQuiz);
    // The folder "manca" does not exist; save() must report that and not create it.
    QVERIFY(!document.save(dir.filePath(QStringLiteral("manca/quiz.vlm")), &error));
    QVERIFY(error.startsWith(QStringLiteral("Il file ")));

    // A file over 64 MiB is refused before it is read (the file is sparse: nothing is written).
    QFile huge(dir.filePath(QStringLiteral("enorme.vlm")));
    // One byte over the limit is the smallest size refused. resize() needs the open file, so the
    // order of the two calls matters.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(QuizDocument::kLargestFile + 1));
    huge.close();
    QVERIFY(!back.read(huge.fileName(), &error));
    QVERIFY2(error.contains(QStringLiteral("troppo grande")), qPrintable(error));
    // A failed read leaves the document with what it held before, here the quiz read back from the
    // first save.
    QCOMPARE(back.bytes(), kLineQuiz);
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
