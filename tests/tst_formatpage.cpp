#include "quiz/QuizState.h"
#include "quiz/RecordFormat.h"
#include "quiz/TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <vector>

// The manual page of the quiz formats (velmo.5) against the record parser and the samples: a
// teacher writes quizzes from it, so a field at the wrong place or an example that the player
// reads otherwise would cost a whole quiz.
class TestFormatPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordTableGivesTheParsersFields();
    void recordExampleIsASampleRecord();
    void lineExamplesAreFromTheSamples();

private:
    QStringList m_page;                  // the page's source lines
    std::vector<QStringList> m_examples; // the lines of each example (.EX to .EE), unescaped
    QStringList m_samples;               // the text of each sample quiz
};

namespace {

// Text as the page writes it for groff, back to what a quiz file holds.
QString unescaped(QString line)
{
    return line.replace(QStringLiteral("\\e"), QStringLiteral("\\"))
        .replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

} // namespace

void TestFormatPage::initTestCase()
{
    QFile page(QStringLiteral(VELMO_SOURCE_DIR "/packaging/man/velmo.5.in"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    m_page = QString::fromUtf8(page.readAll()).split(u'\n');
    for (qsizetype i = 0; i < m_page.size(); ++i) {
        if (m_page.at(i) != u".EX")
            continue;
        QStringList example;
        while (++i < m_page.size() && m_page.at(i) != u".EE")
            example << unescaped(m_page.at(i));
        m_examples.push_back(example);
    }
    QCOMPARE(m_examples.size(), size_t(3));

    const QDir examples(QStringLiteral(VELMO_EXAMPLES));
    for (const QString& name : examples.entryList({QStringLiteral("*.vlm")}, QDir::Files)) {
        QFile sample(examples.filePath(name));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        m_samples << decodeQuizText(sample.readAll());
    }
    QCOMPARE(m_samples.size(), 3);
}

void TestFormatPage::recordTableGivesTheParsersFields()
{
    // The rows of the table: positions from 1 ("1\-5", "12", "521\-") and width ("6 × 4": six
    // values of four characters); the text of a row between T{ and T} is skipped.
    const QRegularExpression row(QStringLiteral(R"(^(\d+)(\\-(\d*))?\t(?:(\d+) × )?(\d+|fino)\D)"));
    QStringList rows;
    bool inTable = false;
    bool inText = false;
    for (const QString& line : m_page) {
        if (line == u".TS" || line == u".TE") {
            inTable = line == u".TS";
            continue;
        }
        if (!inTable)
            continue;
        if (inText) {
            inText = line != u"T}";
            continue;
        }
        inText = line.endsWith(u"T{");
        if (row.match(line).hasMatch())
            rows << line;
    }

    namespace F = RecordFields;
    const RecordField fields[] = {F::choicePresent, F::extraFlags, F::spareDigitA, F::spareDigitB,
                                  F::spareDigitC,   F::judgeMode,  F::spareFlag,   F::pictureTimed,
                                  F::answerTimed,   F::timeLimit,  F::answerTime,  F::spareNumbers,
                                  F::picture,       F::sound,      F::answers,     F::question,
                                  F::spareText};
    const int count = int(std::size(fields));
    QCOMPARE(rows.size(), count + 1);
    for (int i = 0; i < count; ++i) {
        const QRegularExpressionMatch m = row.match(rows.at(i));
        const RecordField& field = fields[i];
        const int first = m.captured(1).toInt();
        const int last = m.captured(3).isEmpty() ? first : m.captured(3).toInt();
        const int values = m.captured(4).isEmpty() ? 1 : m.captured(4).toInt();
        QVERIFY2(first == field.offset + 1 && last == field.end() && values == field.count &&
                     m.captured(5).toInt() == field.width,
                 qPrintable(QStringLiteral("row %1: %2").arg(i + 1).arg(rows.at(i))));
    }
    // The right answer's number runs from the end of the fixed part to the end of the record.
    const QRegularExpressionMatch last = row.match(rows.constLast());
    QCOMPARE(last.captured(1).toInt(), kRecordFixedWidth + 1);
    QVERIFY(last.captured(2) == u"\\-" && last.captured(3).isEmpty());
}

void TestFormatPage::recordExampleIsASampleRecord()
{
    // The record example is one field a line: joined, it is a line of a sample quiz.
    const QStringList& example = m_examples.back();
    const QString line = example.join(QString());
    bool inSample = false;
    for (const QString& sample : m_samples)
        inSample = inSample || sample.split(QStringLiteral("\r\n")).contains(line);
    QVERIFY2(inSample, qPrintable(line));

    // And the fields the page's table gives are the ones the player reads.
    QVERIFY(line.startsWith(QStringLiteral("5,\"")) && line.endsWith(u'"'));
    QuizState state;
    state.recordText = QuizValue::fromText(line.mid(3).chopped(1));
    QString problem;
    QVERIFY2(parseRecordText(state, &problem), qPrintable(problem));
    QCOMPARE(state.lines[1].trimmed(), QStringLiteral("Chi ha scritto la Divina Commedia?"));
    QCOMPARE(state.lines[5].trimmed(), QStringLiteral("Dante Alighieri"));
    QCOMPARE(state.correctChoice, qint16(3));
    QCOMPARE(state.judgeMode.toText(), QStringLiteral("A"));
}

void TestFormatPage::lineExamplesAreFromTheSamples()
{
    for (size_t i = 0; i + 1 < m_examples.size(); ++i) {
        const QString block = m_examples[i].join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        bool inSample = false;
        for (const QString& sample : m_samples)
            inSample = inSample || sample.contains(block);
        QVERIFY2(inSample, qPrintable(block));
    }
}

QTEST_MAIN(TestFormatPage)
#include "tst_formatpage.moc"
