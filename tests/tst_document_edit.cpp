// Editing the list of questions of a quiz document: each question plays as before wherever it
// lands, what does not move keeps its bytes, and a refused change leaves the bytes as they were.
#include "quiz/QuizDocument.h"

#include "tests/support/RecordQuiz.h"

#include <QTest>

namespace {

// The second block has no line closing it: it takes its right answer over from the first.
const QByteArray kLineQuiz = "Uno?\r\n"
                             "\r\n"
                             "A\r\n"
                             "B\r\n"
                             "#2\r\n"
                             "Due?\r\n"
                             "\r\n"
                             "C\r\n"
                             "D\r\n"
                             "E\r\n"
                             "F\r\n"
                             "G\r\n"
                             "H\r\n"
                             "I\r\n"
                             "Tre?\r\n"
                             "#Foto\\tre.bmp\r\n"
                             "X\r\n"
                             "Y\r\n"
                             "#1\r\n"
                             "Quattro?\r\n"
                             "\r\n"
                             "P\r\n"
                             "Q\r\n"
                             "R\r\n"
                             "#3";

RecordText record(const QString& question, const QString& mode)
{
    RecordText r;
    r.question = question;
    r.mode = mode;
    r.spareText = QStringLiteral("nota ") + question; // read by no one, kept by everyone
    return r;
}

// Four records out of file order; the second has an unknown judging letter and the third is
// empty, so both play with what the records before them say.
QByteArray recordQuizBytes()
{
    return recordQuiz(
        {{QStringLiteral("3"), QString()},
         {QStringLiteral("1"), record(QStringLiteral("Uno?"), QStringLiteral("N")).text()},
         {QStringLiteral("4"), record(QStringLiteral("Quattro?"), QStringLiteral("A")).text()},
         {QStringLiteral("2"), record(QStringLiteral("Due?"), QStringLiteral("?")).text()}});
}

QuizDocument documentOf(const QByteArray& bytes)
{
    QuizDocument document;
    document.setBytes(bytes);
    return document;
}

QList<QuizQuestion> questions(const QuizDocument& document)
{
    QList<QuizQuestion> list;
    for (int i = 0; i < document.questionCount(); ++i)
        list.append(document.question(i));
    return list;
}

enum class Operation { Insert, Duplicate, Remove, Move };

// Applies `operation` at question a (Insert puts `inserted` there, Move takes it to b).
bool apply(QuizDocument& document, Operation operation, int a, int b, const QuizQuestion& inserted,
           QString* error)
{
    switch (operation) {
    case Operation::Insert:
        return document.insertQuestion(a, inserted, error);
    case Operation::Duplicate:
        return document.duplicateQuestion(a, error);
    case Operation::Remove:
        return document.removeQuestion(a, error);
    case Operation::Move:
        return document.moveQuestion(a, b, error);
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestDocumentEdit : public QObject
{
    Q_OBJECT

private slots:
    void operations_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        // The questions afterwards, as indexes of the questions before (-1: the new one).
        QTest::addColumn<QList<int>>("expected");
        const QByteArray line = kLineQuiz;
        const QByteArray records = recordQuizBytes();
        for (const auto& [name, bytes] : {std::pair{"line", line}, std::pair{"record", records}}) {
            const auto row = [&, name = name, bytes = bytes](const char* what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(name, what)));
            };
            *row("insert first") << bytes << Operation::Insert << 0 << 0
                                 << QList<int>{-1, 0, 1, 2, 3};
            *row("insert before inheriting")
                << bytes << Operation::Insert << 1 << 0 << QList<int>{0, -1, 1, 2, 3};
            *row("insert last") << bytes << Operation::Insert << 4 << 0
                                << QList<int>{0, 1, 2, 3, -1};
            *row("duplicate first")
                << bytes << Operation::Duplicate << 0 << 0 << QList<int>{0, 0, 1, 2, 3};
            *row("duplicate inheriting")
                << bytes << Operation::Duplicate << 1 << 0 << QList<int>{0, 1, 1, 2, 3};
            *row("duplicate last")
                << bytes << Operation::Duplicate << 3 << 0 << QList<int>{0, 1, 2, 3, 3};
            *row("remove first") << bytes << Operation::Remove << 0 << 0 << QList<int>{1, 2, 3};
            *row("remove inheriting")
                << bytes << Operation::Remove << 1 << 0 << QList<int>{0, 2, 3};
            *row("remove last") << bytes << Operation::Remove << 3 << 0 << QList<int>{0, 1, 2};
            *row("move down") << bytes << Operation::Move << 0 << 1 << QList<int>{1, 0, 2, 3};
            *row("move inheriting up")
                << bytes << Operation::Move << 1 << 0 << QList<int>{1, 0, 2, 3};
            *row("move last to first")
                << bytes << Operation::Move << 3 << 0 << QList<int>{3, 0, 1, 2};
            *row("move first to last")
                << bytes << Operation::Move << 0 << 3 << QList<int>{1, 2, 3, 0};
        }
    }

    // Every question plays afterwards as it played before, also after reading the bytes anew.
    void operations()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Operation, operation);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QList<int>, expected);
        QuizDocument document = documentOf(bytes);
        const QList<QuizQuestion> before = questions(document);
        QuizQuestion fresh;
        fresh.question = QStringLiteral("Nuova?");
        fresh.answers = {QStringLiteral("Sì"), QStringLiteral("No")};
        fresh.right = 2;
        fresh.mode = QStringLiteral("Y");
        QString error;
        QVERIFY2(apply(document, operation, a, b, fresh, &error), qPrintable(error));
        const QuizDocument reread = documentOf(document.bytes());
        QCOMPARE(reread.questionCount(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QuizQuestion want =
                expected.at(i) < 0 ? document.question(i) : before.at(expected.at(i));
            QCOMPARE(reread.question(i), want);
        }
        if (operation == Operation::Insert)
            QCOMPARE(reread.question(a).question.trimmed(), fresh.question);
        // What nobody reads goes along with its question.
        if (document.format() == QuizFormat::Record && operation != Operation::Insert)
            QVERIFY(document.bytes().count("nota ") >= qsizetype(expected.size()) - 1);
    }

    // A line-format question that does not move keeps its bytes; the file ends as before.
    void lineBytesKept()
    {
        QuizDocument document = documentOf(kLineQuiz);
        const QByteArray third =
            kLineQuiz.mid(document.questionBytes(2).begin, document.questionBytes(2).size());
        QString error;
        QVERIFY2(document.moveQuestion(3, 0, &error), qPrintable(error));
        QVERIFY(document.bytes().startsWith("Quattro?\r\n\r\nP\r\nQ\r\nR\r\n#3\r\nUno?"));
        QVERIFY(document.bytes().endsWith(third));
        QVERIFY2(document.removeQuestion(3, &error), qPrintable(error));
        QVERIFY(!document.bytes().contains("Tre?"));
        QCOMPARE(document.questionCount(), 3);
    }

    // A record-format change keeps each record's number and place in the file.
    void recordNumbersKept()
    {
        QuizDocument document = documentOf(recordQuizBytes());
        QString error;
        QVERIFY2(document.moveQuestion(0, 3, &error), qPrintable(error));
        QList<QByteArray> numbers;
        for (const QByteArray& line : document.bytes().split('\n'))
            if (!line.isEmpty())
                numbers.append(line.left(line.indexOf(',')));
        QCOMPARE(numbers, (QList<QByteArray>{"3", "1", "4", "2"}));
        QVERIFY2(document.removeQuestion(0, &error), qPrintable(error));
        QVERIFY(!document.bytes().contains("\n4,"));
        QCOMPARE(document.questionCount(), 3);
    }

    void refusals_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::newRow("insert beyond the end") << Operation::Insert << 9 << 0;
        QTest::newRow("remove missing") << Operation::Remove << -1 << 0;
        QTest::newRow("duplicate missing") << Operation::Duplicate << 4 << 0;
        QTest::newRow("move out") << Operation::Move << 0 << 4;
        QTest::newRow("one character to the first line") << Operation::Insert << 0 << 1;
    }

    void refusals()
    {
        QFETCH(Operation, operation);
        QFETCH(int, a);
        QFETCH(int, b);
        QuizDocument document = documentOf(kLineQuiz);
        QuizQuestion fresh;
        fresh.question = b == 1 ? QStringLiteral("x") : QStringLiteral("Nuova?");
        fresh.answers = {QStringLiteral("A"), QStringLiteral("B")};
        fresh.right = 1;
        QString error;
        QVERIFY(!apply(document, operation, a, b, fresh, &error));
        QVERIFY(error.startsWith(u"Domanda "));
        QCOMPARE(document.bytes(), kLineQuiz);
    }

    // Files whose neighbouring questions read into each other once moved apart or together: an
    // empty first record, which repeats whatever lands before it, and line ends cut between
    // blocks. Each change to the list either keeps every question playing as it did, or is
    // refused with the bytes as they were; it never reads as more or fewer questions.
    void neighboursThatReadTogether_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        const std::pair<const char*, QByteArray> files[] = {
            {"empty first record", QByteArray("1,\n")},
            {"lone CRs and a comma", QByteArray("\n\r,\r#\r")},
            {"lone CRs and a quote", QByteArray("\n\r\r\r\r\r\r\r\"")},
            {"lone CRs and a marker", QByteArray("\n\r\r\r#\r")},
        };
        for (const auto& [name, bytes] : files) {
            const int last = documentOf(bytes).questionCount() - 1;
            QTest::newRow(qPrintable(QStringLiteral("%1: insert a copy first").arg(name)))
                << bytes << Operation::Insert << 0 << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1: duplicate the first").arg(name)))
                << bytes << Operation::Duplicate << 0 << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1: remove the first").arg(name)))
                << bytes << Operation::Remove << 0 << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1: move the first last").arg(name)))
                << bytes << Operation::Move << 0 << last;
        }
    }

    void neighboursThatReadTogether()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Operation, operation);
        QFETCH(int, a);
        QFETCH(int, b);
        QuizDocument document = documentOf(bytes);
        const QList<QuizQuestion> before = questions(document);
        QVERIFY(!before.isEmpty());
        QList<QuizQuestion> expected = before;
        switch (operation) {
        case Operation::Insert:
            expected.insert(a, before.at(b));
            break;
        case Operation::Duplicate:
            expected.insert(a + 1, before.at(a));
            break;
        case Operation::Remove:
            expected.removeAt(a);
            break;
        case Operation::Move:
            expected.move(a, b);
            break;
        }
        QString error;
        if (!apply(document, operation, a, b, before.at(b), &error)) {
            QVERIFY(error.startsWith(u"Domanda "));
            QCOMPARE(document.bytes(), bytes);
            QCOMPARE(questions(document), before);
            return;
        }
        QCOMPARE(questions(documentOf(document.bytes())), expected);
    }

    // A time field reads "99e9" as 99 billion seconds, which no field can be written with: a
    // copy of that question is refused by name, and its neighbours move as ever.
    void timeBeyondAnyField()
    {
        RecordText timed = record(QStringLiteral("Lunga?"), QStringLiteral("A"));
        timed.timeLimit = QStringLiteral("99e9");
        timed.answerTime = QStringLiteral("-9e9");
        const QByteArray bytes =
            recordQuiz({{QStringLiteral("1"), record(QStringLiteral("Uno?"), "A").text()},
                        {QStringLiteral("2"), timed.text()}});
        QuizDocument document = documentOf(bytes);
        QCOMPARE(document.question(1).pictureSeconds, 99e9);
        QString error;
        QVERIFY(!document.duplicateQuestion(1, &error));
        QCOMPARE(error, QStringLiteral("Domanda 3, tempo: il numero 9.9e+10 è fuori dai limiti "
                                       "(da -32768 a 32767)."));
        QCOMPARE(document.bytes(), bytes);
        QVERIFY(!document.insertQuestion(0, document.question(1), &error));
        QCOMPARE(document.bytes(), bytes);
        QVERIFY2(document.moveQuestion(1, 0, &error), qPrintable(error));
        QCOMPARE(documentOf(document.bytes()).question(0).pictureSeconds, 99e9);
    }

    // A run of questions taken out as a quiz of their own plays each as it played in the whole
    // quiz, numbered from 1, in the quiz's format and encoding.
    void questionsAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        const QByteArray records = recordQuizBytes();
        QTest::newRow("line inheriting alone") << kLineQuiz << 1 << 1;
        QTest::newRow("line from inheriting") << kLineQuiz << 1 << 3;
        QTest::newRow("line whole") << kLineQuiz << 0 << 3;
        QTest::newRow("record unknown mode alone") << records << 1 << 1;
        QTest::newRow("record empty alone") << records << 2 << 2;
        QTest::newRow("record from empty") << records << 2 << 3;
        QTest::newRow("windows-1252") << QByteArray("S\xec?\r\n\r\nA\r\nB\r\n#1\r\nPerch\xe8?\r\n"
                                                    "\r\nC\r\nD\r\n#2\r\n")
                                      << 1 << 1;
    }

    void questionsAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, first);
        QFETCH(int, last);
        const QuizDocument whole = documentOf(bytes);
        QString error;
        const std::optional<QByteArray> alone = whole.questionsAlone(first, last, &error);
        QVERIFY2(alone, qPrintable(error));
        const QuizDocument played = documentOf(*alone);
        QCOMPARE(played.format(), whole.format());
        QCOMPARE(played.encoding(), whole.encoding());
        // Numbered from 1 without a gap, or the player would stop before the end.
        QCOMPARE(questions(played), questions(whole).mid(first, last - first + 1));
    }

    void questionsAloneOutOfRange()
    {
        const QuizDocument whole = documentOf(kLineQuiz);
        for (const auto& [first, last] : {std::pair{-1, 0}, std::pair{2, 1}, std::pair{3, 4}}) {
            QString error;
            QVERIFY(!whole.questionsAlone(first, last, &error));
            QVERIFY(error.startsWith(u"Domanda "));
        }
    }
};

QTEST_GUILESS_MAIN(TestDocumentEdit)
#include "tst_document_edit.moc"
