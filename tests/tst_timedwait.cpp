#include "quiz/QuizFileRules.h"
#include "quiz/TimeFactor.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The fake window, also keeping every countdown text with the second it was written at and
// the second the countdown was put away, and letting a test look at the window just before.
class LoggingScreen : public FakeScreen
{
public:
    double start = 0;
    QStringList countdown; // "text@seconds since start", empty texts left out
    double hiddenAt = -1;
    std::function<void()> beforeCountdownHidden;

    void setCaption(Control control, const QString& text) override
    {
        if (control == Control::lblTime && !text.isEmpty())
            countdown << text + u'@' + QString::number(clock - start);
        FakeScreen::setCaption(control, text);
    }
    void setVisible(Control control, bool visible) override
    {
        if (control == Control::lblTime && !visible && controls[control].visible) {
            hiddenAt = clock - start;
            if (beforeCountdownHidden) {
                const auto look = std::move(beforeCountdownHidden);
                beforeCountdownHidden = nullptr;
                look();
            }
        }
        FakeScreen::setVisible(control, visible);
    }
};

struct WaitFixture : BasicPlayerFixture<LoggingScreen>
{
    WaitFixture()
    {
        // Timer1 off, as the judging of a question leaves it: the next wait starts its rhythm.
        screen.setTimerEnabled(false);
        screen.start = screen.clock;
    }
    // Schedules "seconds:what" steps: what is an option number, "ok", "esci", "closed".
    void script(const QString& steps)
    {
        for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
            const double at = step.section(u':', 0, 0).toDouble();
            const QString what = step.section(u':', 1);
            screen.at(screen.start + at, [this, what] {
                if (what == u"ok")
                    player.cmdOK_Click();
                else if (what == u"esci")
                    player.mnuEsci_Click();
                else if (what == u"closed")
                    player.windowClosed();
                else
                    screen.clickOption(what.toInt());
            });
        }
    }
};

// What the window looks like at the moment a wait has ended.
struct AfterWait
{
    int selectedChoice = -1;
    int autoConfirm = -1;
    bool timerOn = false;
    bool optionsEnabled = false;
    bool cmdOKEnabled = false;
    bool cmdNewVelmoEnabled = false;
    bool countdownShown = false;
    double at = -1;
};

AfterWait look(WaitFixture& f)
{
    AfterWait w;
    const QuizState& s = f.player.state();
    w.selectedChoice = s.selectedChoice;
    w.autoConfirm = s.autoConfirm;
    w.timerOn = f.screen.timerEnabled();
    w.optionsEnabled = true;
    for (int i = 1; i <= 5; ++i)
        w.optionsEnabled = w.optionsEnabled && f.enabled(optionControl(i));
    w.cmdOKEnabled = f.screen[Control::cmdOK].enabled;
    w.cmdNewVelmoEnabled = f.screen[Control::cmdNewVelmo].enabled;
    w.countdownShown = f.screen[Control::lblTime].visible;
    w.at = f.screen.clock - f.screen.start;
    return w;
}

} // namespace

class TestTimedWait : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void countdown_data();
    void countdown();
    void timeFactorText_data();
    void timeFactorText();
    void tickPendingWhenWaitBegins_data();
    void tickPendingWhenWaitBegins();
    void timeOutConfirmsAutomatically();
    void waitWithoutAutomaticConfirmation_data();
    void waitWithoutAutomaticConfirmation();
    void userEndsTheWait_data();
    void userEndsTheWait();
    void warningHeldPastTheDeadline();
    void programEndsDuringWait_data();
    void programEndsDuringWait();
    void anotherQuizOpenedDuringWait();
    void unreadableQuizOpenedDuringWait();
    void waitSleepsUntilSomethingHappens();

private:
    // A quiz of one record whose answer is timed; the right answer is 3, judged in mode "Y".
    QString timedAnswerQuiz(const QString& seconds, const QString& name = "timed.vlm");
    QTemporaryDir m_dir;
};

QString TestTimedWait::timedAnswerQuiz(const QString& seconds, const QString& name)
{
    RecordText r;
    r.answerTimed = "Y";
    r.answerTime = seconds;
    r.question = "A tempo";
    r.rightAnswer = "3";
    return writeFile(m_dir.filePath(name), recordQuiz({{"1", r.text()}}));
}

void TestTimedWait::countdown_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("endsAt");
    QTest::addColumn<QStringList>("texts");
    // "0" at the start, then one tick a second; the judging puts it away when the wait ends.
    // clang-format off
    QTest::newRow("five")                      << "   5" << 1.0 << 6.0
        << QStringList{"0@0", "5@1", "4@2", "3@3", "2@4", "1@5", "0@6"};
    QTest::newRow("zero_blank_field")          << "    " << 1.0 << 1.0
        << QStringList{"0@0", "0@1"};
    QTest::newRow("minus_one_ends_at_once")    << "  -1" << 1.0 << 0.0
        << QStringList{"0@0"};
    QTest::newRow("two_and_a_half_in_italian") << " 2.5" << 1.0 << 3.5
        << QStringList{"0@0", "2,5@1", "1,5@2", "0,5@3"};
    // A time factor stretches the time only; the extra second stays one second.
    QTest::newRow("factor_one_and_a_half")     << "   5" << 1.5 << 8.5
        << QStringList{"0@0", "7,5@1", "6,5@2", "5,5@3", "4,5@4",
                       "3,5@5", "2,5@6", "1,5@7", "0,5@8"};
    QTest::newRow("factor_two")                << "   3" << 2.0 << 7.0
        << QStringList{"0@0", "6@1", "5@2", "4@3", "3@4", "2@5", "1@6", "0@7"};
    QTest::newRow("factor_on_a_fraction")      << " 2.5" << 2.0 << 6.0
        << QStringList{"0@0", "5@1", "4@2", "3@3", "2@4", "1@5", "0@6"};
    QTest::newRow("factor_on_zero")            << "   0" << 3.0 << 1.0
        << QStringList{"0@0", "0@1"};
    // clang-format on
}

void TestTimedWait::countdown()
{
    QFETCH(QString, seconds);
    QFETCH(QStringList, texts);
    QFETCH(double, endsAt);
    QFETCH(double, factor);
    WaitFixture f;
    f.player.setTimeFactor(factor);
    f.open(timedAnswerQuiz(seconds));
    QCOMPARE(f.screen.countdown, texts);
    QCOMPARE(f.screen.hiddenAt, endsAt);
    QCOMPARE(f.caption(Control::lblTime), QString());
    QCOMPARE(f.player.state().wrongCount, qint16(1));
}

void TestTimedWait::timeFactorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("factor"); // 0 = refused
    // clang-format off
    QTest::newRow("point")               << "1.5"    << 1.5;
    QTest::newRow("comma")               << "1,5"    << 1.5;
    QTest::newRow("whole")               << "2"      << 2.0;
    QTest::newRow("largest")             << "10"     << 10.0;
    QTest::newRow("below_one")           << "0,75"   << 0.75;
    QTest::newRow("blanks_around")       << " 2 "    << 2.0;
    QTest::newRow("zero")                << "0"      << 0.0;
    QTest::newRow("zero_fraction")       << "0.0"    << 0.0;
    QTest::newRow("beyond_ten")          << "10.5"   << 0.0;
    QTest::newRow("negative")            << "-2"     << 0.0;
    QTest::newRow("empty")               << ""       << 0.0;
    QTest::newRow("word")                << "doppio" << 0.0;
    QTest::newRow("two_marks")           << "1.5.2"  << 0.0;
    QTest::newRow("exponent")            << "1e1"    << 0.0;
    QTest::newRow("no_digit_after_mark") << "2,"     << 0.0;
    QTest::newRow("infinity")            << "inf"    << 0.0;
    // clang-format on
}

void TestTimedWait::timeFactorText()
{
    QFETCH(QString, text);
    QFETCH(double, factor);
    QString problem;
    const std::optional<double> read = parseTimeFactor(text, &problem);
    if (factor == 0) {
        QVERIFY(!read);
        QCOMPARE(problem, QStringLiteral("il fattore di tempo «%1» non è valido: scrivi un numero "
                                         "maggiore di 0 e non oltre 10, per esempio 1,5 o 2.")
                              .arg(text));
    } else {
        QCOMPARE(read, std::optional<double>(factor));
        QVERIFY(problem.isEmpty());
    }
}

void TestTimedWait::tickPendingWhenWaitBegins_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("insideWait");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<double>("endsAt");
    // Timer1 has ticked since start-up, or through the wait a new quiz interrupts: its next
    // tick would fall a moment after the wait begins. The countdown still starts at "0" and
    // shows the full time a second later.
    // clang-format off
    QTest::newRow("first_quiz_after_start_up")
        << "   3" << false << QStringList{"0@0", "3@1", "2@2", "1@3", "0@4"} << 4.0;
    QTest::newRow("first_quiz_two_and_a_half")
        << " 2.5" << false << QStringList{"0@0", "2,5@1", "1,5@2", "0,5@3"}  << 3.5;
    QTest::newRow("opened_inside_a_wait")
        << "   3" << true  << QStringList{"0@0", "3@1", "2@2", "1@3", "0@4"} << 4.0;
    // clang-format on
}

void TestTimedWait::tickPendingWhenWaitBegins()
{
    QFETCH(QString, seconds);
    QFETCH(bool, insideWait);
    QFETCH(QStringList, texts);
    QFETCH(double, endsAt);
    // Timer1 on since start-up, its next tick 0.4 s away.
    BasicPlayerFixture<LoggingScreen> f;
    QVERIFY(f.screen.timerEnabled());
    f.screen.advance(0.6);
    const QString quiz = timedAnswerQuiz(seconds);
    auto startLogging = [&f] {
        f.screen.start = f.screen.clock;
        f.screen.countdown.clear();
        f.screen.hiddenAt = -1;
    };
    if (insideWait) {
        // The same quiz opened again 2.5 s into its ten-second wait.
        f.screen.after(2.5, [&] {
            startLogging();
            f.open(quiz);
        });
        f.open(timedAnswerQuiz("  10", "first.vlm"));
    } else {
        startLogging();
        f.open(quiz);
    }
    QCOMPARE(f.screen.countdown, texts);
    QCOMPARE(f.screen.hiddenAt, endsAt);
    QCOMPARE(f.player.state().wrongCount, qint16(1));
}

void TestTimedWait::timeOutConfirmsAutomatically()
{
    WaitFixture f;
    AfterWait w;
    f.screen.beforeCountdownHidden = [&] { w = look(f); };
    f.open(timedAnswerQuiz("   4"));

    QCOMPARE(w.at, 5.0);
    QCOMPARE(w.selectedChoice, int(kTimedOutChoice));
    QCOMPARE(w.autoConfirm, 0);
    QVERIFY(!w.timerOn);
    QVERIFY(w.optionsEnabled);
    QVERIFY(w.cmdOKEnabled);
    QVERIFY(w.cmdNewVelmoEnabled);
    QVERIFY(w.countdownShown);

    // Then the time-out is judged.
    QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\nIL TEMPO E' SCADUTO"));
    QCOMPARE(f.player.state().wrongCount, qint16(1));
    QVERIFY(!f.visible(Control::lblTime));
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(f.visible(Control::cmdNewVelmo));
    QVERIFY(f.screen.focus == Control::cmdNewVelmo);
}

void TestTimedWait::waitWithoutAutomaticConfirmation_data()
{
    QTest::addColumn<QString>("answerTimed");
    // clang-format off
    QTest::newRow("answer_not_timed")        << "N";
    // The timed answer comes after the picture; its automatic confirmation is not armed yet.
    QTest::newRow("answer_timed_afterwards") << "Y";
    // clang-format on
}

void TestTimedWait::waitWithoutAutomaticConfirmation()
{
    QFETCH(QString, answerTimed);
    writePicture(m_dir.filePath("foto.png"), QSize(40, 30), Qt::red);
    RecordText r;
    r.pictureTimed = "Y";
    r.timeLimit = "   2";
    r.picture = "foto.png";
    r.answerTimed = answerTimed;
    r.answerTime = "   1";

    WaitFixture f;
    AfterWait w;
    f.screen.beforeCountdownHidden = [&] { w = look(f); };
    f.open(writeFile(m_dir.filePath("picture.vlm"), recordQuiz({{"1", r.text()}})));

    QCOMPARE(w.at, 3.0);
    QCOMPARE(w.selectedChoice, 0);
    QCOMPARE(w.autoConfirm, 0);
    QVERIFY(w.timerOn);
    QVERIFY(w.optionsEnabled);
    QVERIFY(w.cmdOKEnabled);
    QVERIFY(w.cmdNewVelmoEnabled);
    QVERIFY(w.countdownShown);
}

void TestTimedWait::userEndsTheWait_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<double>("judgedAt");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("warnings");
    // A ten-second timed answer; the right answer is 3.
    // clang-format off
    QTest::newRow("answer_confirmed_at_2")
        << "2:3 2:ok"     << 2.0  << "RISPOSTA ESATTA"     << 1 << 0 << 0;
    QTest::newRow("wrong_answer_confirmed_at_6")
        << "5:1 6:ok"     << 6.0  << "RISPOSTA ERRATA!"    << 0 << 1 << 0;
    QTest::newRow("confirm_without_answer_then_click_at_4")
        << "2:ok 4:3"     << 4.0  << "RISPOSTA ESATTA"     << 1 << 0 << 1;
    QTest::newRow("clicked_never_confirmed")
        << "2:3"          << 11.0 << "IL TEMPO E' SCADUTO" << 0 << 1 << 0;
    QTest::newRow("answer_changed_then_confirmed")
        << "2:1 3:3 4:ok" << 4.0  << "RISPOSTA ESATTA"     << 1 << 0 << 0;
    // clang-format on
}

void TestTimedWait::userEndsTheWait()
{
    QFETCH(QString, steps);
    QFETCH(double, judgedAt);
    QFETCH(QString, verdict);
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(int, warnings);
    WaitFixture f;
    f.script(steps);
    f.open(timedAnswerQuiz("  10"));
    const int closes = f.sound.count("Command=close");

    // The wait ended at once, judged once; the countdown stopped there.
    QCOMPARE(f.screen.hiddenAt, judgedAt);
    QCOMPARE(f.screen.clock - f.screen.start, judgedAt);
    const QStringList texts = f.screen.countdown;
    QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\n") + verdict);
    QCOMPARE(int(f.player.state().correctCount), right);
    QCOMPARE(int(f.player.state().wrongCount), wrong);
    QCOMPARE(f.caption(Control::Text1), QString::number(right));
    QCOMPARE(f.caption(Control::Text2), QString::number(wrong));
    QCOMPARE(int(f.screen.messages.size()), warnings);
    QVERIFY(!f.screen.timerEnabled());

    // Nothing is judged later.
    f.screen.advance(30);
    QCOMPARE(int(f.player.state().correctCount + f.player.state().wrongCount), 1);
    QCOMPARE(f.sound.count("Command=close"), closes);
    QCOMPARE(f.screen.countdown, texts);
}

void TestTimedWait::warningHeldPastTheDeadline()
{
    WaitFixture f;
    f.script("2:ok");
    // The warning stays open for twelve seconds while Timer1 goes on ticking.
    f.screen.onMessageBox = [&f](const QString&) { f.screen.advance(12); };
    f.open(timedAnswerQuiz("  10"));

    QCOMPARE(f.screen.messages, QStringList{"Scegli una risposta!"});
    QVERIFY(f.screen.countdown.contains("0@11"));
    QVERIFY(f.screen.countdown.contains("-1@12"));
    QVERIFY(f.screen.countdown.contains("-3@14"));
    // Closing the warning ends the wait by time at once.
    QCOMPARE(f.screen.hiddenAt, 14.0);
    QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\nIL TEMPO E' SCADUTO"));
    QCOMPARE(f.player.state().wrongCount, qint16(1));
}

void TestTimedWait::programEndsDuringWait_data()
{
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("file_esci")     << "esci";
    QTest::newRow("window_closed") << "closed";
    // clang-format on
}

void TestTimedWait::programEndsDuringWait()
{
    QFETCH(QString, how);
    WaitFixture f;
    f.script("3:" + how);
    f.open(timedAnswerQuiz("  10"));

    QVERIFY(f.player.isEnding());
    QCOMPARE(f.screen.clock - f.screen.start, 3.0);
    // Nothing was judged: the wait just ended.
    QCOMPARE(f.caption(Control::txtAnswer), QString());
    QCOMPARE(f.player.state().wrongCount, qint16(0));
    QVERIFY(!f.player.channel().isOpen());
    QCOMPARE(f.sound.calls.last(), QStringLiteral("Command=close"));
}

void TestTimedWait::anotherQuizOpenedDuringWait()
{
    RecordText other;
    other.question = "Seconda";
    other.rightAnswer = "2";
    const QString second =
        writeFile(m_dir.filePath("second.vlm"), recordQuiz({{"1", other.text()}}));

    WaitFixture f;
    f.screen.at(f.screen.start + 3, [&] { f.open(second); });
    f.open(timedAnswerQuiz("  10"));

    // The new quiz is on screen, and the interrupted question was neither timed out nor judged.
    QCOMPARE(f.screen.clock - f.screen.start, 3.0);
    QCOMPARE(f.player.state().fileName, second);
    QCOMPARE(f.caption(Control::lblVelmo),
             QStringLiteral("\r\n") + RecordText::pad("Seconda", 120));
    QCOMPARE(f.player.state().questionNumber, qint16(1));
    QCOMPARE(f.player.state().wrongCount, qint16(0));
    QCOMPARE(f.caption(Control::txtAnswer), QString());
    QVERIFY(f.visible(Control::cmdOK));
    QVERIFY(f.enabled(Control::cmdOK));
    // The old countdown is gone with its question.
    QVERIFY(!f.visible(Control::lblTime));

    f.screen.advance(30);
    QCOMPARE(f.player.state().wrongCount, qint16(0));
    f.screen.clickOption(2);
    f.player.cmdOK_Click();
    QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\nRISPOSTA ESATTA"));
    QCOMPARE(f.player.state().correctCount, qint16(1));
}

void TestTimedWait::unreadableQuizOpenedDuringWait()
{
    // An empty file chosen during a timed answer: no quiz is open, and the question that was
    // waiting is not left half-way on screen.
    const QString empty = writeFile(m_dir.filePath("empty.vlm"), QByteArray());
    WaitFixture f;
    f.screen.at(f.screen.start + 3, [&] { f.open(empty); });
    f.open(timedAnswerQuiz("  10"));

    QCOMPARE(f.screen.clock - f.screen.start, 3.0);
    QVERIFY(!f.player.channel().isOpen());
    QCOMPARE(f.caption(Control::lblVelmo), QString());
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(f.caption(optionControl(i)), QString());
        QVERIFY(!f.enabled(optionControl(i)));
    }
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(!f.visible(Control::cmdNewVelmo));
    QVERIFY(!f.visible(Control::lblTime));
    QCOMPARE(f.player.state().wrongCount, qint16(0));
    QCOMPARE(f.screen.messages, QStringList{QStringLiteral("Il file «empty.vlm» è vuoto.")});
}

void TestTimedWait::waitSleepsUntilSomethingHappens()
{
    WaitFixture f;
    f.open(timedAnswerQuiz("   9"));
    // A ten-second wait sleeps from one tick to the next: one pump a tick.
    QCOMPARE(f.screen.hiddenAt, 10.0);
    QVERIFY2(f.screen.pumps <= 11, qPrintable(QString::number(f.screen.pumps)));
}

QTEST_GUILESS_MAIN(TestTimedWait)
#include "tst_timedwait.moc"
