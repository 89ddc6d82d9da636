/*
 * Plays quizzes of a single record through the player against a fake screen and sound, and checks
 * how an answer is judged. A table row sets the record's mode letter, judging flag and
 * right-answer number, then either clicks an option and confirms or lets the answer time run out.
 * The verdict text, both tallies, both score captions and the closing state of the controls are
 * then compared. Each row and each choice gets its own player, so no tally carries over.
 */
#include "quiz/QuizFileRules.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const int kTimeOut = kTimedOutChoice; // as an int, the type of the table column
// Means that the caption is still empty after judging. It has to differ from "", which in the
// verdict column means a CR LF with nothing after it.
const QString kUnchanged = QStringLiteral("(unchanged)");

} // namespace

class TestJudging : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each table row as well as before a plain test. A failure here keeps
    // that row from running, as it would have no folder to write to.
    void init() { QVERIFY(m_dir.isValid()); }
    void decisionTable_data();
    void decisionTable();
    void rightAnswerZeroMakesEveryAnswerWrong();

private:
    QTemporaryDir m_dir;
};

void TestJudging::decisionTable_data()
{
    QTest::addColumn<QString>("mode");    // "B" = no mode letter: the mode stays unset
    QTest::addColumn<QString>("judged");  // extraFlags(0)
    QTest::addColumn<int>("choice");      // kTimeOut: nobody answers a one-second timed answer
    QTest::addColumn<QString>("right");   // the record's right-answer part
    QTest::addColumn<QString>("verdict"); // txtAnswer after its CR LF, or kUnchanged
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<QString>("text1"); // "" = not refreshed
    QTest::addColumn<QString>("text2");

    const QString timeOut = "IL TEMPO E' SCADUTO";
    const QString tre = RecordText::pad("Tre", 48);            // answer 3 as its record holds it
    const QString question = RecordText::pad("Domanda?", 120); // line 1, the question field
    const QString pictureField(40, u' ');                      // line 2, an empty picture field
    // clang-format off
    QTest::newRow("timeout_mode_A")
        << "A" << "Y" << kTimeOut << "3"     << timeOut            << 0 << 1 << "0" << "1";
    // Running out of time counts as wrong even with the judging flag at "N" and, two rows further
    // on, with no mode letter. Confirming an answer under those settings tallies nothing.
    QTest::newRow("timeout_mode_Y_not_judged")
        << "Y" << "N" << kTimeOut << "3"     << timeOut            << 0 << 1 << "0" << "1";
    QTest::newRow("timeout_mode_N")
        << "N" << "Y" << kTimeOut << "3"     << timeOut            << 0 << 1 << ""  << "";
    QTest::newRow("timeout_mode_unset")
        << "B" << "Y" << kTimeOut << "3"     << timeOut            << 0 << 1 << ""  << "";

    // With the flag at "N" nothing is tallied, yet modes A and Y still write both scores, hence
    // "0" and "0" instead of blanks.
    QTest::newRow("not_judged_mode_A_right")
        << "A" << "N" << 3        << "3"     << kUnchanged         << 0 << 0 << "0" << "0";
    QTest::newRow("not_judged_mode_Y_wrong")
        << "Y" << "N" << 1        << "3"     << kUnchanged         << 0 << 0 << "0" << "0";
    QTest::newRow("not_judged_mode_N")
        << "N" << "N" << 3        << "3"     << kUnchanged         << 0 << 0 << ""  << "";
    QTest::newRow("not_judged_mode_unset")
        << "B" << "N" << 1        << "3"     << kUnchanged         << 0 << 0 << ""  << "";

    QTest::newRow("A_right")
        << "A" << "Y" << 3        << "3"     << "RISPOSTA ESATTA"  << 1 << 0 << "1" << "0";
    QTest::newRow("A_wrong_shows_the_right_answer")
        << "A" << "Y" << 1        << "3"     << tre                << 0 << 1 << "0" << "1";
    QTest::newRow("Y_right")
        << "Y" << "Y" << 5        << "5"     << "RISPOSTA ESATTA"  << 1 << 0 << "1" << "0";
    QTest::newRow("Y_wrong")
        << "Y" << "Y" << 2        << "3"     << "RISPOSTA ERRATA!" << 0 << 1 << "0" << "1";
    // Mode N tallies silently: the counts change, but neither the verdict nor the scores are
    // written.
    QTest::newRow("N_right")
        << "N" << "Y" << 3        << "3"     << kUnchanged         << 1 << 0 << ""  << "";
    QTest::newRow("N_wrong")
        << "N" << "Y" << 4        << "3"     << kUnchanged         << 0 << 1 << ""  << "";
    QTest::newRow("unset_right")
        << "B" << "Y" << 3        << "3"     << kUnchanged         << 0 << 0 << ""  << "";
    QTest::newRow("unset_wrong")
        << "B" << "Y" << 4        << "3"     << kUnchanged         << 0 << 0 << ""  << "";

    // A right-answer number beyond the answers shows another line, or nothing outside 0..9.
    QTest::newRow("A_right_answer_0_shows_the_picture_field")
        << "A" << "Y" << 1        << "0"     << pictureField       << 0 << 1 << "0" << "1";
    // The same offset of two applies here: -1 + 2 = 1, the question line.
    QTest::newRow("A_right_answer_minus_1_shows_the_question")
        << "A" << "Y" << 1        << "-1"    << question           << 0 << 1 << "0" << "1";
    QTest::newRow("A_right_answer_minus_2_shows_line_0")
        << "A" << "Y" << 1        << "-2"    << ""                 << 0 << 1 << "0" << "1";
    // 8 + 2 = 10 lies past the last line, 9. The verdict is then a bare CR LF, and the answer
    // still counts as wrong.
    QTest::newRow("A_right_answer_8_outside_the_lines")
        << "A" << "Y" << 1        << "8"     << ""                 << 0 << 1 << "0" << "1";
    QTest::newRow("A_right_answer_minus_3_outside_the_lines")
        << "A" << "Y" << 1        << "-3"    << ""                 << 0 << 1 << "0" << "1";
    QTest::newRow("A_right_answer_beyond_16_bits")
        << "A" << "Y" << 1        << "70000" << ""                 << 0 << 1 << "0" << "1";
    // clang-format on
}

void TestJudging::decisionTable()
{
    QFETCH(QString, mode);
    QFETCH(QString, judged);
    QFETCH(int, choice);
    QFETCH(QString, right);
    QFETCH(QString, verdict);
    QFETCH(int, correct);
    QFETCH(int, wrong);
    QFETCH(QString, text1);
    QFETCH(QString, text2);

    RecordText r;
    r.mode = mode;
    // Only the first flag varies; the other five stay "Y", so a row differs in the judging flag
    // alone.
    r.extraFlags = judged + "YYYYY";
    r.rightAnswer = right;
    // Nothing below waits for the clock: the checks follow open() directly, so the time-out must
    // have been judged by the time it returns.
    if (choice == kTimeOut) {
        r.answerTimed = "Y";
        r.answerTime = "   1";
    }
    PlayerFixture f;
    f.open(writeFile(m_dir.filePath("q.vlm"), recordQuiz({{"1", r.text()}})));
    if (choice != kTimeOut) {
        // The caption must be empty before the confirm, or kUnchanged could not show that judging
        // wrote nothing.
        QCOMPARE(f.caption(Control::txtAnswer), QString());
        f.screen.clickOption(choice);
        f.player.cmdOK_Click();
    }
    const QuizState& s = f.player.state();
    // Guards the unset rows: if "B" were taken as a mode, they would test something else.
    if (mode == u"B")
        QVERIFY(s.judgeMode.isUnset());

    QCOMPARE(f.caption(Control::txtAnswer),
             verdict == kUnchanged ? QString() : QStringLiteral("\r\n") + verdict);
    QCOMPARE(int(s.correctCount), correct);
    QCOMPARE(int(s.wrongCount), wrong);
    QCOMPARE(f.caption(Control::Text1), text1);
    QCOMPARE(f.caption(Control::Text2), text2);

    // Every judged question ends the same way, with the sound cue closed last.
    QVERIFY(!f.screen.timerEnabled());
    QCOMPARE(f.caption(Control::lblTime), QString());
    QVERIFY(!f.visible(Control::lblTime));
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(f.visible(Control::cmdNewVelmo));
    QVERIFY(f.enabled(Control::cmdNewVelmo));
    // One "close" when the quiz was opened, one after the judging.
    QCOMPARE(f.sound.count("Command=close"), 2);
    QCOMPARE(f.sound.calls.last(), QStringLiteral("Command=close"));
}

// An empty right-answer part reads as 0, while the options run from 1 to 5, so no choice can match
// it.
void TestJudging::rightAnswerZeroMakesEveryAnswerWrong()
{
    RecordText r;
    r.rightAnswer = QString(); // a record of exactly 520 characters
    const QString quiz = writeFile(m_dir.filePath("zero.vlm"), recordQuiz({{"1", r.text()}}));
    for (int choice = 1; choice <= 5; ++choice) {
        // A new player for each choice keeps wrongCount at 1; a shared one would let it grow up to
        // 5.
        PlayerFixture f;
        f.open(quiz);
        QCOMPARE(f.player.state().correctChoice, qint16(0));
        f.screen.clickOption(choice);
        f.player.cmdOK_Click();
        QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\nRISPOSTA ERRATA!"));
        QCOMPARE(f.player.state().wrongCount, qint16(1));
    }
}

// This main creates a QCoreApplication, so no display is needed; the fixture's fake screen takes
// the place of real widgets.
QTEST_GUILESS_MAIN(TestJudging)
#include "tst_judging.moc"
