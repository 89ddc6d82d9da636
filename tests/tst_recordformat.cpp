/*
 * Checks how parseRecordText() turns one fixed-width quiz record into a QuizState. A test fills a
 * RecordText, whose text() lays the fields out as one string, puts that string in recordText and
 * compares the fields that parsing sets. The first 520 characters are the fixed part, and whatever
 * follows is read as the right answer. Parsing works in place on a state that may already hold
 * values, so several tests start from a filled state to see what survives.
 */
#include "quiz/RecordFormat.h"
#include "tests/support/RecordQuiz.h"

#include <QTest>

class TestRecordFormat : public QObject
{
    Q_OBJECT
private slots:
    void fieldTable();
    void blankAnswerKeepsItsBlanks();
    void rightAnswer_data();
    void rightAnswer();
    void yesNoRule_data();
    void yesNoRule();
    void modeRule_data();
    void modeRule();
    void emptyTextChangesNothing();
    void shortTextChangesNothing_data();
    void shortTextChangesNothing();
};

namespace {

// Parses the text into a fresh QuizState, so a field the parser leaves alone shows up as unset or
// default. Tests that depend on earlier values must build their own state instead.
QuizState parsed(const QString& text, bool* ok = nullptr, QString* problem = nullptr)
{
    QuizState s;
    s.recordText = QuizValue::fromText(text);
    const bool result = parseRecordText(s, problem);
    if (ok)
        *ok = result;
    return s;
}

} // namespace

void TestRecordFormat::fieldTable()
{
    // Every field holds something that tells it apart from its neighbours, so a field read
    // from the wrong place or with the wrong width shows.
    RecordText r;
    // The lower-case y here and the x in the next field are deliberate: only a capital Y counts as
    // yes, so both must come out as N.
    r.choicePresent = "YNYyN";
    r.extraFlags = "NYNYxY";
    r.spareDigits = "475";
    r.mode = "A";
    r.spareFlag = "Y";
    r.pictureTimed = "Y";
    r.answerTimed = "N";
    r.timeLimit = " 2.5";
    r.answerTime = "  34";
    // Six numbers of four characters each, right-aligned: "   1", "  22", " 333" and so on. A read
    // shifted by one column would split a number.
    r.spareNumbers = "   1  22 333   4  55   6";
    r.picture = "Foto\\Mappa.bmp";
    r.sound = " Suoni\\Campana.WAV";
    r.answers = QStringList{"Roma", "Milano, Lombardia", "Napoli", "Torino", "Firenze"};
    r.question = "  Qual è la capitale d'Italia?";
    r.spareText = "riservato";
    r.rightAnswer = " 1";
    const QString text = r.text();
    // The fixed part is 520 characters and " 1" adds two. A wrong width in the builder fails here,
    // before any parsed field is blamed.
    QCOMPARE(text.size(), 522);

    bool ok = false;
    const QuizState s = parsed(text, &ok);
    QVERIFY(ok);
    const auto yes = QuizValue::fromText("Y");
    const auto no = QuizValue::fromText("N");
    // Choices are numbered from 1, so element 0 stays unset. The extra flags below start at
    // element 0.
    const std::array<QuizValue, 6> choices{QuizValue(), yes, no, yes, no, no};
    QCOMPARE(s.choicePresent, choices);
    const std::array<QuizValue, 6> extra{no, yes, no, yes, no, yes};
    QCOMPARE(s.extraFlags, extra);
    QCOMPARE(s.spareDigitA, QuizValue::fromNumber(4));
    QCOMPARE(s.spareDigitB, qint16(7));
    QCOMPARE(s.spareDigitC, QuizValue::fromNumber(5));
    QCOMPARE(s.judgeMode, QuizValue::fromText("A"));
    QCOMPARE(s.spareFlag, QStringLiteral("Y"));
    QCOMPARE(s.pictureTimed, yes);
    QCOMPARE(s.answerTimed, QStringLiteral("N"));
    QCOMPARE(s.timeLimit, QuizValue::fromNumber(2.5));
    QCOMPARE(s.answerTime, QuizValue::fromNumber(34));
    const double spare[6] = {1, 22, 333, 4, 55, 6};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(s.spareNumbers[size_t(i)], QuizValue::fromNumber(spare[i]));

    // Text fields keep their blanks, leading and trailing, and are copied into the lines.
    const QString picture = RecordText::pad("Foto\\Mappa.bmp", 40);
    QCOMPARE(s.picturePath, QuizValue::fromText(picture));
    QCOMPARE(s.lines[2], picture);
    QCOMPARE(s.soundFile, RecordText::pad(" Suoni\\Campana.WAV", 40));
    for (int i = 1; i <= 5; ++i) {
        const QString answer = RecordText::pad(r.answers.at(i - 1), 48);
        QCOMPARE(s.answerTexts[size_t(i)], QuizValue::fromText(answer));
        QCOMPARE(s.lines[size_t(i + 2)], answer);
    }
    const QString question = RecordText::pad("  Qual è la capitale d'Italia?", 120);
    QCOMPARE(s.questionText, QuizValue::fromText(question));
    QCOMPARE(s.lines[1], question);
    QCOMPARE(s.spareText, RecordText::pad("riservato", 30));
    QCOMPARE(s.correctChoice, qint16(1));
    // The text is consumed: only the right-answer part is left. Lines 0, 8, 9 are not touched.
    QCOMPARE(s.recordText, QuizValue::fromText(" 1"));
    QCOMPARE(s.lines[0], QString());
    QCOMPARE(s.lines[8], QString());
    QCOMPARE(s.lines[9], QString());
}

void TestRecordFormat::blankAnswerKeepsItsBlanks()
{
    RecordText r;
    r.answers[3] = QString();
    const QuizState s = parsed(r.text());
    QCOMPARE(s.lines[6], QString(48, u' '));
    QCOMPARE(s.answerTexts[4], QuizValue::fromText(QString(48, u' ')));
}

void TestRecordFormat::rightAnswer_data()
{
    // The rest is read as a number up to the first character that doesn't fit, with blanks skipped
    // even between digits, so "1 2" gives 12. Halves round to the even neighbour: 2.5 gives 2, 3.5
    // gives 4. Values outside 16 bits stop at the nearest limit instead of wrapping.
    QTest::addColumn<QString>("rest");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("blank_then_3")           << " 3"     <<      3;
    QTest::newRow("3_then_two_blanks")      << "3  "    <<      3;
    QTest::newRow("1_blank_2")              << "1 2"    <<     12;
    QTest::newRow("2.5_to_even")            << "2.5"    <<      2;
    QTest::newRow("3.5_to_even")            << "3.5"    <<      4;
    QTest::newRow("exactly_520_characters") << ""       <<      0;
    QTest::newRow("letters")                << "x"      <<      0;
    QTest::newRow("digit_then_letter")      << "4b"     <<      4;
    QTest::newRow("negative")               << "-2"     <<     -2;
    QTest::newRow("beyond_16_bits")         << "99999"  <<  32767;
    QTest::newRow("below_16_bits")          << "-99999" << -32768;
    // clang-format on
}

void TestRecordFormat::rightAnswer()
{
    QFETCH(QString, rest);
    QFETCH(int, expected);
    RecordText r;
    r.rightAnswer = rest;
    bool ok = false;
    const QuizState s = parsed(r.text(), &ok);
    QVERIFY(ok);
    QCOMPARE(int(s.correctChoice), expected);
}

void TestRecordFormat::yesNoRule_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("expected");
    // Positions count from 1: both ends of the choice flags (1, 5) and of the extra flags (6, 11),
    // then the three single flags at 16 to 18.
    for (int position : {1, 5, 6, 11, 16, 17, 18}) {
        const QByteArray at = QByteArray::number(position);
        // clang-format off
        QTest::newRow("Y_at_" + at)       << position << "Y" << "Y";
        QTest::newRow("lower_y_at_" + at) << position << "y" << "N";
        QTest::newRow("blank_at_" + at)   << position << " " << "N";
        // clang-format on
    }
    // clang-format off
    QTest::newRow("N_at_17")     << 17 << "N" << "N";
    QTest::newRow("digit_at_18") << 18 << "1" << "N";
    // clang-format on
}

void TestRecordFormat::yesNoRule()
{
    QFETCH(int, position);
    QFETCH(QString, character);
    QFETCH(QString, expected);
    QString text = RecordText().text();
    // Replacing one character keeps the record's length, so only the flag under test differs from
    // the default record.
    text[position - 1] = character.at(0);
    const QuizState s = parsed(text);
    QString value;
    if (position <= 5)
        value = s.choicePresent[size_t(position)].toText();
    else if (position <= 11)
        value = s.extraFlags[size_t(position - 6)].toText();
    else if (position == 16)
        value = s.spareFlag;
    else if (position == 17)
        value = s.pictureTimed.toText();
    else
        value = s.answerTimed;
    QCOMPARE(value, expected);
}

void TestRecordFormat::modeRule_data()
{
    // Only A, N and Y set the mode. Any other character, lower case included, leaves the earlier
    // mode standing, unlike the yes/no flags, where it becomes N.
    QTest::addColumn<QString>("before"); // "" = unset
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("expected"); // "" = unset
    // clang-format off
    QTest::newRow("A")                       << ""  << "A" << "A";
    QTest::newRow("N")                       << "Y" << "N" << "N";
    QTest::newRow("Y")                       << "A" << "Y" << "Y";
    QTest::newRow("B_after_A_keeps_A")       << "A" << "B" << "A";
    QTest::newRow("lower_a_after_N_keeps_N") << "N" << "a" << "N";
    QTest::newRow("blank_after_Y_keeps_Y")   << "Y" << " " << "Y";
    QTest::newRow("B_at_start_stays_unset")  << ""  << "B" << "";
    // clang-format on
}

void TestRecordFormat::modeRule()
{
    QFETCH(QString, before);
    QFETCH(QString, character);
    QFETCH(QString, expected);
    // The earlier mode has to be in place before parsing, so this can't go through parsed(), which
    // starts from a fresh state.
    QuizState s;
    if (!before.isEmpty())
        s.judgeMode = QuizValue::fromText(before);
    RecordText r;
    r.mode = character;
    s.recordText = QuizValue::fromText(r.text());
    QVERIFY(parseRecordText(s));
    if (expected.isEmpty())
        QVERIFY(s.judgeMode.isUnset());
    else
        QCOMPARE(s.judgeMode, QuizValue::fromText(expected));
}

void TestRecordFormat::emptyTextChangesNothing()
{
    QuizState s;
    s.recordText = QuizValue::fromText(RecordText().text());
    QVERIFY(parseRecordText(s));
    const QuizState before = s;
    // An empty text and an unset value both count as success with nothing to do, unlike a text
    // that is merely too short, which fails.
    for (const QuizValue& empty : {QuizValue::fromText(QString()), QuizValue()}) {
        s.recordText = empty;
        QVERIFY(parseRecordText(s));
        QCOMPARE(s.lines, before.lines);
        QCOMPARE(s.correctChoice, before.correctChoice);
        QCOMPARE(s.judgeMode, before.judgeMode);
        QCOMPARE(s.soundFile, before.soundFile);
    }
}

void TestRecordFormat::shortTextChangesNothing_data()
{
    QTest::addColumn<int>("length");
    // clang-format off
    QTest::newRow("one_character")      <<   1;
    QTest::newRow("cut_in_the_answers") << 200;
    QTest::newRow("one_short_of_520")   << 519;
    // clang-format on
}

void TestRecordFormat::shortTextChangesNothing()
{
    QFETCH(int, length);
    QuizState s;
    s.judgeMode = QuizValue::fromText("Y");
    s.lines[1] = "domanda di prima";
    s.correctChoice = 3;
    RecordText r;
    // Differs from the Y already in the state, so a parser that stored fields before checking the
    // length would be caught.
    r.mode = "A";
    s.recordText = QuizValue::fromText(r.text().left(length));
    QString problem;
    QVERIFY(!parseRecordText(s, &problem));
    // The message must name the length that was found.
    QVERIFY(problem.contains(QString::number(length)));
    QCOMPARE(s.judgeMode, QuizValue::fromText("Y"));
    QCOMPARE(s.lines[1], QStringLiteral("domanda di prima"));
    // A parsed choice flag becomes Y or N, so an unset one shows that not even the first character
    // was taken.
    QVERIFY(s.choicePresent[1].isUnset());
    QCOMPARE(s.correctChoice, qint16(3));
}

QTEST_GUILESS_MAIN(TestRecordFormat)
#include "tst_recordformat.moc"
