/*
 * Plays record-format quizzes from start to end without a window and checks what the user would
 * see and hear. Each test writes a quiz file into a temporary folder, opens it through a fixture
 * that joins the player to a fake screen and a fake sound device, then repeats one cycle: choose
 * option 1, confirm with cmdOK_Click, go on with cmdNewVelmo_Click. Captions, visibility, messages
 * and sound calls are read back from the fakes. Time is the fake screen's own clock, and a timed
 * picture runs its whole course inside the open call, so anything to be observed during it has to
 * be scheduled before opening.
 */
#include "quiz/QuizFileRules.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Marks the end of the quiz in the lists of expected questions. It must differ from every question
// text used here, since the play loop stops on it.
const QString kEnd = QStringLiteral("FINE");

// A readable record with the given question. The other fields keep the defaults of RecordText,
// which the tests rely on: option 1 is the right answer, its text is "Uno", and the tally labels
// are rewritten. A test overrides only the fields it is about.
RecordText question(const QString& text)
{
    RecordText r;
    r.question = text;
    return r;
}

// A quiz file from entries "number:question". A question "#short" stands for a record text of
// 300 characters, "#empty" for an empty text, "#none" for a line with the number alone.
QByteArray quizFrom(const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries) {
        // Only the first colon separates: the number is what stands before it and the rest,
        // further colons included, is the question.
        const QString number = entry.section(u':', 0, 0);
        const QString what = entry.section(u':', 1);
        if (what == u"#none")
            bytes += (number + QStringLiteral("\r\n")).toUtf8();
        else if (what == u"#short")
            bytes += recordQuiz({{number, question("Corta").text().left(300)}});
        else if (what == u"#empty")
            bytes += recordQuiz({{number, QString()}});
        else
            bytes += recordQuiz({{number, question(what).text()}});
    }
    return bytes;
}

// The question shown, without its line end and padding; kEnd for the end-of-quiz summary.
QString shown(const PlayerFixture& f)
{
    const QString text = f.caption(Control::lblVelmo);
    if (text.contains(QStringLiteral("LE DOMANDE DI QUESTO QUIZ SONO TERMINATE")))
        return kEnd;
    return text.mid(2).trimmed();
}

// The visible options as a string of digits, "123" when 4 and 5 are hidden, so that a failed
// comparison shows at once which options differ.
QString visibleOptions(const PlayerFixture& f)
{
    QString numbers;
    for (int i = 1; i <= 5; ++i) {
        if (f.visible(optionControl(i)))
            numbers += QString::number(i);
    }
    return numbers;
}

} // namespace

// Qt Test calls the private slots; one whose name ends in _data fills a table first, and the slot
// of the same name without the ending then runs once for each row, reading it with QFETCH.
class TestRecordCycle : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each row; when the folder could not be made, the test function
    // itself is not run.
    void init() { QVERIFY(m_dir.isValid()); }
    void playOrder_data();
    void playOrder();
    void thousandsOfBrokenRecords();
    void questionOnScreen();
    void absentAnswers_data();
    void absentAnswers();
    void pictureStep_data();
    void pictureStep();
    void pictureAtItsOwnPlace();
    void endOfQuiz();
    void quizFileGoneBeforeNextQuestion();
    void firstQuestionFromTheFileAsOpened();
    void fileChangedBetweenQuestions_data();
    void fileChangedBetweenQuestions();
    void soundCue_data();
    void soundCue();
    void filesBesideTheQuizFirst();

private:
    // Gives back the full path of the written file, ready to be handed to the fixture's open.
    QString write(const QString& name, const QByteArray& bytes)
    {
        return writeFile(m_dir.filePath(name), bytes);
    }
    // One folder for the whole run: files written by one test are still there for the next. Tests
    // that need a file to be absent must therefore use a name that no other test writes, such as
    // "manca.png".
    QTemporaryDir m_dir;
};

// Each row gives the file in the notation of quizFrom, then the questions in the order they must
// be seen, closed by kEnd, and the exact message boxes in order. The order of play follows the
// record numbers, counting up from 1, and not the order of the lines.
void TestRecordCycle::playOrder_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QStringList>("messages");
    // The ending shared by the messages about a single record. A message about a run of records
    // has its own wording and does not use it.
    const QString skipped = QStringLiteral(". La domanda viene saltata.");

    // clang-format off
    QTest::newRow("stored_3_1_2")
        << QStringList{"3:Terza", "1:Prima", "2:Seconda"}
        << QStringList{"Prima", "Seconda", "Terza", kEnd}
        << QStringList{};
    // The search for number 2 stops at the first line that bears it, so "Seconda B" is not reached
    // and causes no message.
    QTest::newRow("duplicate_number_first_wins")
        << QStringList{"1:Prima", "2:Seconda A", "2:Seconda B"}
        << QStringList{"Prima", "Seconda A", kEnd}
        << QStringList{};
    // After question 2 the player looks for number 3 and finds none, which is the normal end of a
    // quiz: no message, and record 4 is not played.
    QTest::newRow("gap_ends_the_quiz")
        << QStringList{"1:Prima", "2:Seconda", "4:Quarta"}
        << QStringList{"Prima", "Seconda", kEnd}
        << QStringList{};
    // The search starts at 1, so a file without that number goes straight to the summary even
    // though it holds readable records.
    QTest::newRow("no_record_1")
        << QStringList{"2:Seconda", "3:Terza"}
        << QStringList{kEnd}
        << QStringList{};
    // 65537 is 65536 + 1, so cut to 16 bits it would become 1. The false record stands before the
    // real record 1, and with the first match winning, a truncated number would put "Falsa" on
    // screen in place of "Prima".
    QTest::newRow("number_beyond_16_bits_names_no_question")
        << QStringList{"3:Terza", "65537:Falsa", "1:Prima", "2:Seconda"}
        << QStringList{"Prima", "Seconda", "Terza", kEnd}
        << QStringList{};
    // An empty text is not an unreadable one: the record takes its turn without a message, and the
    // fields of question 1 stay in force, so "Prima" is seen twice.
    QTest::newRow("empty_text_repeats_the_question_before")
        << QStringList{"1:Prima", "2:#empty"}
        << QStringList{"Prima", "Prima", kEnd}
        << QStringList{};
    // The text is cut to 300 characters, under the least length of 520. The number is passed over
    // and play goes on with 3; the message gives both the question number and the line where it
    // stands.
    QTest::newRow("short_record_skipped")
        << QStringList{"1:Prima", "2:#short", "3:Terza"}
        << QStringList{"Prima", "Terza", kEnd}
        << QStringList{"La domanda 2 (riga 2) non si può leggere: il testo è lungo 300 invece "
                       "di almeno 520 caratteri" + skipped};
    QTest::newRow("text_missing_at_the_end")
        << QStringList{"1:Prima", "2:#none"}
        << QStringList{"Prima", kEnd}
        << QStringList{"La domanda 2 (riga 2) non si può leggere: manca il testo della domanda"
                       + skipped};
    // Number then text, strictly: the next line's number becomes the text of record 2.
    QTest::newRow("line_with_one_item_shifts_the_pairs")
        << QStringList{"1:Prima", "2:#none", "3:Terza"}
        << QStringList{"Prima", kEnd}
        << QStringList{"La domanda 2 (riga 2) non si può leggere: il testo è lungo 1 invece di "
                       "almeno 520 caratteri" + skipped};
    // Unreadable records that follow one another are skipped with one message.
    QTest::newRow("run_of_unreadable_records")
        << QStringList{"1:Prima", "2:#short", "3:#short", "4:#none"}
        << QStringList{"Prima", kEnd}
        << QStringList{"Le domande da 2 a 4 (righe 2-4) non si possono leggere e vengono "
                       "saltate."};
    // The readable question 2 separates two runs. The first has a single record and gets the
    // detailed message with its reason; the second has two and gets the range message without one.
    QTest::newRow("runs_apart_one_message_each")
        << QStringList{"1:#short", "2:Seconda", "3:#short", "4:#short", "5:Quinta"}
        << QStringList{"Seconda", "Quinta", kEnd}
        << QStringList{"La domanda 1 (riga 1) non si può leggere: il testo è lungo 300 invece "
                       "di almeno 520 caratteri" + skipped,
                       "Le domande da 3 a 4 (righe 3-4) non si possono leggere e vengono "
                       "saltate."};
    // clang-format on
}

// Plays the row's file to its end by the same three steps a user takes, collecting what the label
// shows after each.
void TestRecordCycle::playOrder()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, played);
    QFETCH(QStringList, messages);
    PlayerFixture f;
    f.open(write("order.vlm", quizFrom(file)));
    QCOMPARE(f.player.state().fileFormat, kRecordFormat);

    // The first question is already on screen after opening. The limit of 10 entries stops the
    // loop if the quiz does not reach its end, so the test then fails on the comparison and does
    // not hang.
    QStringList seen{shown(f)};
    while (seen.last() != kEnd && seen.size() < 10) {
        f.screen.clickOption(1);
        f.player.cmdOK_Click();
        f.player.cmdNewVelmo_Click();
        seen << shown(f);
    }
    QCOMPARE(seen, played);
    QCOMPARE(f.screen.messages, messages);
    // The number goes back to 0 at the end, whatever the last question was.
    QCOMPARE(f.player.state().questionNumber, qint16(0));
}

void TestRecordCycle::thousandsOfBrokenRecords()
{
    // 40,000 numbered records, each too short to be read.
    QByteArray bytes;
    // Builds lines such as 7,"?" whose text is one character long. The numbers run past 32767, the
    // largest value of a 16-bit signed question number, so the count has to stop there without
    // wrapping to a negative number.
    for (int i = 1; i <= 40000; ++i)
        bytes += QByteArray::number(i) + ",\"?\"\r\n";
    PlayerFixture f;
    // With a box for each record the user could only end the program: a second one does that.
    f.screen.onMessageBox = [&f](const QString&) {
        if (f.screen.messages.size() > 1)
            f.player.mnuEsci_Click();
    };
    f.open(write("rotto.vlm", bytes));

    // Numbers stop at 32767: the whole run up to there in one message, then the summary.
    QCOMPARE(f.screen.messages,
             QStringList{"Le domande da 1 a 32767 (righe 1-32767) non si possono leggere e "
                         "vengono saltate."});
    // The player would be ending only if a second message box had appeared and the handler above
    // had closed the program.
    QVERIFY(!f.player.isEnding());
    QCOMPARE(shown(f), kEnd);
    QVERIFY(!f.visible(Control::cmdOK));
}

void TestRecordCycle::questionOnScreen()
{
    RecordText r = question("Qual è la capitale d'Italia?");
    r.answers = QStringList{"Milano", "Roma", "Napoli", "Torino", "Firenze"};
    PlayerFixture f;
    // Old text is put in the box beforehand, so that finding it empty later proves that opening
    // the question cleared it.
    f.screen.setCaption(Control::txtAnswer, "vecchia correzione");
    f.open(write("one.vlm", recordQuiz({{"1", r.text()}})));

    // Texts keep the field's trailing blanks; the question starts on the label's second line.
    QCOMPARE(f.caption(Control::lblVelmo),
             QStringLiteral("\r\n") + RecordText::pad("Qual è la capitale d'Italia?", 120));
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(f.caption(optionControl(i)), RecordText::pad(r.answers.at(i - 1), 48));
        QVERIFY(f.enabled(optionControl(i)));
        QVERIFY(!f.screen[optionControl(i)].checked);
    }
    QCOMPARE(f.caption(Control::txtAnswer), QString());
    QVERIFY(f.visible(Control::cmdOK));
    QVERIFY(f.enabled(Control::cmdOK));
    QVERIFY(!f.visible(Control::cmdNewVelmo));
    QVERIFY(!f.visible(Control::Picture1));
    QVERIFY(!f.visible(Control::lblTime));
    QCOMPARE(f.player.state().selectedChoice, qint16(0));
    QCOMPARE(f.player.state().questionNumber, qint16(1));
    // No file stays open between the questions of a record-format quiz.
    QVERIFY(!f.player.channel().isOpen());
}

// The string has one letter for each answer. The first answer from the third on that is not "Y"
// hides itself and those after it, even where they are marked present: "YYNYY" leaves "12". The
// first two letters have no effect on visibility.
void TestRecordCycle::absentAnswers_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("visible");
    // clang-format off
    QTest::newRow("all_present")                 << "YYYYY" << "12345";
    QTest::newRow("third_absent_hides_3_to_5")   << "YYNYY" << "12";
    QTest::newRow("fourth_absent_hides_4_and_5") << "YYYNY" << "123";
    QTest::newRow("fifth_absent")                << "YYYYN" << "1234";
    QTest::newRow("blank_counts_as_absent")      << "YYY Y" << "123";
    QTest::newRow("first_two_are_never_hidden")  << "NNYYY" << "12345";
    // clang-format on
}

void TestRecordCycle::absentAnswers()
{
    QFETCH(QString, present);
    QFETCH(QString, visible);
    RecordText first = question("Prima");
    first.choicePresent = present;
    PlayerFixture f;
    // The second record keeps the default answers, all present, and serves to show that options
    // hidden by the first do not stay hidden.
    const RecordText second = question("Seconda");
    f.open(write("absent.vlm", recordQuiz({{"1", first.text()}, {"2", second.text()}})));
    QCOMPARE(visibleOptions(f), visible);

    // The next question shows every answer again.
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    f.player.cmdNewVelmo_Click();
    QCOMPARE(shown(f), QStringLiteral("Seconda"));
    QCOMPARE(visibleOptions(f), QStringLiteral("12345"));
}

// Three outcomes for a picture: shown alone for a set time and gone before the answers, shown
// together with the answers, or not shown at all. In a timed record whose picture is blank or
// missing there is no exposure, and the timer is on once the answers appear.
void TestRecordCycle::pictureStep_data()
{
    QTest::addColumn<QString>("timed");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("exposure");
    QTest::addColumn<bool>("pictureWithAnswers");
    QTest::addColumn<bool>("timerAfter");
    QTest::addColumn<double>("factor"); // the player's time factor
    // clang-format off
    QTest::newRow("timed_picture")
        << "Y" << "foto.png"  << true  << false << false << 1.0;
    QTest::newRow("timed_picture_double_time")
        << "Y" << "foto.png"  << true  << false << false << 2.0;
    QTest::newRow("timed_with_blank_field")
        << "Y" << ""          << false << false << true  << 1.0;
    QTest::newRow("timed_with_missing_file")
        << "Y" << "manca.png" << false << false << true  << 1.0;
    QTest::newRow("untimed_picture")
        << "N" << "foto.png"  << false << true  << false << 2.0;
    // clang-format on
}

// The picture's time passes on the fake clock within the open call, so the state in the middle of
// it can be seen only from a scheduled callback.
void TestRecordCycle::pictureStep()
{
    QFETCH(QString, timed);
    QFETCH(QString, picture);
    QFETCH(bool, exposure);
    QFETCH(bool, pictureWithAnswers);
    QFETCH(bool, timerAfter);
    QFETCH(double, factor);
    writePicture(m_dir.filePath("foto.png"), QSize(40, 30), Qt::blue);
    RecordText r = question("Guarda");
    r.pictureTimed = timed;
    r.timeLimit = "   2";
    r.picture = picture;

    PlayerFixture f;
    // Switched off first, so that a timer found running at the end was started by the quiz.
    f.screen.setTimerEnabled(false);
    f.player.setTimeFactor(factor);
    const double start = f.screen.clock;
    struct
    {
        // The flags start at the opposite of what an exposure must show, so that the checks fail
        // if the callback does not run.
        bool picture = false, countdown = false, options = true, confirm = true, next = true;
        QString option1;
    } during;
    // With a limit of 2 seconds the exposure lasts 2 * 1 + 1 = 3 seconds at factor 1 and 2 * 2 + 1
    // = 5 at factor 2, so 1.5 seconds after the start falls inside it in both rows.
    f.screen.at(start + 1.5, [&] {
        during.picture = f.visible(Control::Picture1);
        during.countdown = f.visible(Control::lblTime);
        during.options = f.enabled(Control::Option1) || f.enabled(Control::Option5);
        during.option1 = f.caption(Control::Option1);
        during.confirm = f.visible(Control::cmdOK);
        during.next = f.enabled(Control::cmdNewVelmo);
    });
    f.open(write("picture.vlm", recordQuiz({{"1", r.text()}})));

    // The two seconds of the picture times the factor, and one second more.
    QCOMPARE(f.screen.clock - start, exposure ? 2 * factor + 1 : 0.0);
    if (exposure) {
        // The picture alone with its countdown; no answer can be given yet.
        QVERIFY(during.picture);
        QVERIFY(during.countdown);
        QVERIFY(!during.options);
        QCOMPARE(during.option1, QString());
        QVERIFY(!during.confirm);
        QVERIFY(!during.next);
    }
    // The loaded path is checked only in rows that name an existing file; the blank field and the
    // missing file are judged by what is visible.
    if (!picture.isEmpty() && picture != u"manca.png")
        QCOMPARE(f.screen.loadedPicture, m_dir.filePath(picture));
    QCOMPARE(f.visible(Control::Picture1), pictureWithAnswers);
    QVERIFY(!f.visible(Control::lblTime));
    QCOMPARE(f.screen.timerEnabled(), timerAfter);
    QCOMPARE(f.caption(Control::Option1), RecordText::pad("Uno", 48));
    QVERIFY(f.enabled(Control::Option1));
    QVERIFY(f.visible(Control::cmdOK));
}

// Both quizzes run in the same window, so the place left by a centred line-format picture must not
// carry over to a record-format one.
void TestRecordCycle::pictureAtItsOwnPlace()
{
    // A line-format quiz centres a map larger than Frame4, at negative offsets.
    writePicture(m_dir.filePath("mappa.png"), QSize(640, 480), Qt::green);
    writePicture(m_dir.filePath("forme.png"), QSize(40, 30), Qt::blue);
    PlayerFixture f;
    const QPoint place = f.screen.picturePlace();
    f.open(write("storia.vlm", "Dove?\r\n#mappa.png\r\nQui\r\nLa\r\n#1\r\n"));
    QCOMPARE(f.screen.picturePos, QPoint(-72, -50));

    // The record-format picture stands where the window's layout puts Picture1, timed or not.
    RecordText timed = question("Quante forme?");
    timed.picture = "forme.png";
    timed.pictureTimed = "Y";
    timed.timeLimit = "   1";
    RecordText untimed = timed;
    untimed.pictureTimed = "N";
    QPoint during;
    // Half a second falls inside the one-second exposure of the timed picture. The callback is set
    // before opening because the exposure is over when open returns.
    f.screen.after(0.5, [&] { during = f.screen.picturePos; });
    f.open(write("verifica.vlm", recordQuiz({{"1", timed.text()}, {"2", untimed.text()}})));
    QCOMPARE(f.screen.loadedPicture, m_dir.filePath("forme.png"));
    QCOMPARE(during, place);

    // The timed picture has already put the place right. It is spoiled again here, so that the
    // untimed picture has to set it by itself.
    f.screen.picturePos = QPoint(-72, -50);
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    f.player.cmdNewVelmo_Click();
    QVERIFY(f.visible(Control::Picture1));
    QCOMPARE(f.screen.picturePos, place);
}

// Option 1 is chosen three times against the right answers 1, 2 and 1: two right out of three,
// 66.67 per cent, which the summary gives as 66 with the fraction dropped. The tally labels stay
// at 1 and 0, as the first question left them, while the percentage still counts all three
// answers.
void TestRecordCycle::endOfQuiz()
{
    RecordText first = question("Prima");
    first.rightAnswer = "1";
    RecordText second = question("Seconda");
    second.mode = "N";
    second.rightAnswer = "2";
    RecordText third = question("Terza");
    third.mode = "N";
    third.rightAnswer = "1";
    third.choicePresent = "YYYNN";
    PlayerFixture f;
    f.open(write("end.vlm",
                 recordQuiz({{"1", first.text()}, {"2", second.text()}, {"3", third.text()}})));
    for (int i = 0; i < 3; ++i) {
        f.screen.clickOption(1);
        f.player.cmdOK_Click();
        // Mode "N" counts without rewriting the tally labels.
        QCOMPARE(f.caption(Control::Text1), QStringLiteral("1"));
        QCOMPARE(f.caption(Control::Text2), QStringLiteral("0"));
        f.player.cmdNewVelmo_Click();
    }

    QCOMPARE(f.caption(Control::lblVelmo),
             QStringLiteral("\r\nLE DOMANDE DI QUESTO QUIZ SONO TERMINATE. \n\r"
                            "PERCENTUALE DI RISPOSTE ESATTE: 66%."));
    QCOMPARE(f.player.state().questionNumber, qint16(0));
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(!f.visible(Control::cmdNewVelmo));
    QVERIFY(!f.player.channel().isOpen());
    // The options are cleared; 4 and 5 stay hidden as the last record asked.
    QCOMPARE(visibleOptions(f), QStringLiteral("123"));
    // Every option is disabled and emptied at the end, the hidden ones included.
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(!f.enabled(optionControl(i)));
        QCOMPARE(f.caption(optionControl(i)), QString());
    }
}

// The file is removed after the answer to question 1 is confirmed. The next step must report it
// and close with the summary, which still counts the answer given: one right out of one, 100 per
// cent.
void TestRecordCycle::quizFileGoneBeforeNextQuestion()
{
    PlayerFixture f;
    const QString path = write("gone.vlm", quizFrom({"1:Prima", "2:Seconda"}));
    f.open(path);
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    QVERIFY(QFile::remove(path));
    f.player.cmdNewVelmo_Click();

    QCOMPARE(f.screen.messages,
             QStringList{QStringLiteral("Il file del quiz «gone.vlm» non c'è più: è stato spostato "
                                        "o cancellato. Il quiz finisce qui, prima dell'ultima "
                                        "domanda.")});
    QCOMPARE(shown(f), kEnd);
    QVERIFY(f.caption(Control::lblVelmo).endsWith(QStringLiteral(": 100%.")));
    QCOMPARE(f.player.state().questionNumber, qint16(0));
    QVERIFY(!f.visible(Control::cmdOK));
}

void TestRecordCycle::firstQuestionFromTheFileAsOpened()
{
    // A window that lets the test change the file while the quiz is being opened: the button
    // for the next question appears after the file is read and before the first question.
    struct Screen : FakeScreen
    {
        std::function<void()> onNextQuestionButton;
        void setVisible(Control control, bool visible) override
        {
            // The base class acts first, so the button is already in its new state when the test
            // changes the file.
            FakeScreen::setVisible(control, visible);
            if (control == Control::cmdNewVelmo && visible && onNextQuestionButton)
                std::exchange(onNextQuestionButton, nullptr)();
        }
    };
    BasicPlayerFixture<Screen> f;
    const QString path = write("cambia.vlm", quizFrom({"1:Prima", "2:Seconda"}));
    // The new file holds another text under number 1: a second read for the first question would
    // put "Cambiata" on screen.
    f.screen.onNextQuestionButton = [&] { write("cambia.vlm", quizFrom({"1:Cambiata"})); };
    f.open(path);

    // The file is read once on opening: its format and its first question come from that read.
    QCOMPARE(f.caption(Control::lblVelmo).mid(2).trimmed(), QStringLiteral("Prima"));
    QVERIFY(f.screen.messages.isEmpty());
}

// The file counts as changed when its size or its modification time differs from what was seen
// before; a time earlier than the first counts just as a later one does. With both the same, the
// records already read are used, and "Seconda" is played although the disk holds "Diversa".
void TestRecordCycle::fileChangedBetweenQuestions_data()
{
    QTest::addColumn<QStringList>("replacement"); // written after the first question
    QTest::addColumn<int>("secondsLater");        // its modification time against the first's
    QTest::addColumn<QStringList>("played");      // from the second question on

    // Question texts are padded to one width: the replacement has the first file's size.
    // clang-format off
    QTest::newRow("same_size_and_time_not_read_again")
        << QStringList{"1:Prima", "2:Diversa"}
        << 0
        << QStringList{"Seconda", kEnd};
    QTest::newRow("other_time_read_again")
        << QStringList{"1:Prima", "2:Diversa"}
        << 2
        << QStringList{"Diversa", kEnd};
    QTest::newRow("other_size_read_again")
        << QStringList{"1:Prima", "2:Cambiata", "3:Terza"}
        << 0
        << QStringList{"Cambiata", "Terza", kEnd};
    // Number 2 now stands on the first line, so the new question is found by its number and not by
    // the line it had before.
    QTest::newRow("records_moved_read_again")
        << QStringList{"2:Nuova seconda", "1:Prima", "3:Terza"}
        << -2
        << QStringList{"Nuova seconda", "Terza", kEnd};
    // clang-format on
}

void TestRecordCycle::fileChangedBetweenQuestions()
{
    QFETCH(QStringList, replacement);
    QFETCH(int, secondsLater);
    QFETCH(QStringList, played);
    PlayerFixture f;
    const QString path = write("modifica.vlm", quizFrom({"1:Prima", "2:Seconda"}));
    // Taken before the file is rewritten, as the base from which the replacement's time is set.
    const QDateTime written = QFileInfo(path).lastModified();
    f.open(path);
    QCOMPARE(shown(f), QStringLiteral("Prima"));

    write("modifica.vlm", quizFrom(replacement));
    QFile file(path);
    // Setting the time needs an open file, and Append opens it for writing without emptying it.
    // The time is set after the last write, which would otherwise move it.
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.setFileTime(written.addSecs(secondsLater), QFileDevice::FileModificationTime));
    file.close();

    QStringList seen;
    // One pass for each expected entry, so no further question is asked for after the summary.
    for (int i = 0; i < played.size(); ++i) {
        f.screen.clickOption(1);
        f.player.cmdOK_Click();
        f.player.cmdNewVelmo_Click();
        seen << shown(f);
    }
    QCOMPARE(seen, played);
    QVERIFY(f.screen.messages.isEmpty());
}

// The device type comes from the extension: wav gives WaveAudio and mid gives Sequencer. Other
// extensions send no DeviceType call, so the device keeps the type of the sound before, which is
// what the "before" column sets up. File names are sent in lower case.
void TestRecordCycle::soundCue_data()
{
    QTest::addColumn<QString>("before"); // sound of the question before
    QTest::addColumn<QString>("sound");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("deviceType");
    const QStringList settings{"Notify=0", "Wait=1", "Shareable=0"};
    const QStringList start{"Command=Open", "Command=Play"};

    // clang-format off
    QTest::newRow("forty_blanks_no_sound")
        << ""
        << ""
        << QStringList{}
        << "";
    QTest::newRow("wav_in_capitals")
        << ""
        << "BELL.WAV"
        << settings + QStringList{"DeviceType=WaveAudio", "FileName=bell.wav"} + start
        << "WaveAudio";
    QTest::newRow("leading_blank_kept")
        << ""
        << " Bell.wav"
        << settings + QStringList{"DeviceType=WaveAudio", "FileName= bell.wav"} + start
        << "WaveAudio";
    // One letter for one: not "i" and a combining dot, which no typed file name holds.
    QTest::newRow("dotted_capital_i_lowered_to_i")
        << ""
        << QStringLiteral("\u0130ZMIR.WAV")
        << settings + QStringList{"DeviceType=WaveAudio", "FileName=izmir.wav"} + start
        << "WaveAudio";
    QTest::newRow("mid_is_a_sequencer")
        << ""
        << "Suoni\\Tune.MID"
        << settings + QStringList{"DeviceType=Sequencer", "FileName=suoni\\tune.mid"} + start
        << "Sequencer";
    QTest::newRow("midi_keeps_the_device_type_before")
        << "bell.wav"
        << "tune.midi"
        << settings + QStringList{"FileName=tune.midi"} + start
        << "WaveAudio";
    QTest::newRow("mp3_keeps_the_device_type_before")
        << "tune.mid"
        << "song.mp3"
        << settings + QStringList{"FileName=song.mp3"} + start
        << "Sequencer";
    // clang-format on
}

void TestRecordCycle::soundCue()
{
    QFETCH(QString, before);
    QFETCH(QString, sound);
    QFETCH(QStringList, calls);
    QFETCH(QString, deviceType);
    RecordText first = question("Prima");
    first.sound = before;
    RecordText second = question("Seconda");
    second.sound = sound;
    PlayerFixture f;
    f.open(write("sound.vlm", recordQuiz({{"1", first.text()}, {"2", second.text()}})));
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    // Confirming the answer closes the sound device, and does so even when the question had no
    // sound.
    QCOMPARE(f.sound.calls.last(), QStringLiteral("Command=close"));

    // Calls up to this point belong to the first question; only those made after it are compared
    // with the row.
    const qsizetype judged = f.sound.calls.size();
    f.player.cmdNewVelmo_Click();
    QCOMPARE(f.sound.calls.mid(judged), calls);
    QCOMPARE(f.sound.deviceType, deviceType);
}

// Picture and sound names in a record are looked for in the quiz file's folder before the current
// folder. The picture name is written with a backslash, which must work as a folder separator on
// every platform.
void TestRecordCycle::filesBesideTheQuizFirst()
{
    // The program started in another folder that holds files of the same names.
    for (const char* folder : {"quiz/Immagini", "altrove/immagini"}) {
        QVERIFY(QDir(m_dir.path()).mkpath(QString::fromLatin1(folder)));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(m_dir.filePath(QString::fromLatin1(folder) + "/gatto.bmp")));
    }
    // The contents do not matter, as the test checks only which of the two paths reaches the sound
    // device.
    write("quiz/bell.wav", "RIFF");
    write("altrove/bell.wav", "RIFF");
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process. The guard is set before the change and puts
    // it back even when a failed check leaves the function early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    QVERIFY(QDir::setCurrent(m_dir.filePath("altrove")));

    RecordText r = question("Gatto");
    r.picture = QStringLiteral("Immagini\\gatto.bmp");
    r.sound = QStringLiteral("bell.wav");
    PlayerFixture f;
    f.open(write("quiz/gatto.vlm", recordQuiz({{"1", r.text()}})));

    // Canonical paths are compared, so a different spelling of the same path passes and only the
    // wrong file fails.
    QCOMPARE(QFileInfo(f.screen.loadedPicture).canonicalFilePath(),
             QFileInfo(m_dir.filePath("quiz/Immagini/gatto.bmp")).canonicalFilePath());
    QVERIFY(f.visible(Control::Picture1));
    QCOMPARE(QFileInfo(f.sound.fileName).canonicalFilePath(),
             QFileInfo(m_dir.filePath("quiz/bell.wav")).canonicalFilePath());
}

// A core application without a GUI is enough, since the screen is a fake and the pictures are
// handled as QImage, which needs no window system.
QTEST_GUILESS_MAIN(TestRecordCycle)
#include "tst_recordcycle.moc"
