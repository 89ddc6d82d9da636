/*
 * Plays quizzes in the line format, where a block is a question, a second line that may name a
 * picture, up to five answers and a marker line starting with "#" that gives the right answer.
 * Each test writes a quiz file, opens it in a PlayerFixture, and drives it by choosing an option,
 * confirming with cmdOK_Click() and moving on with cmdNewVelmo_Click(). It then reads the
 * captions, the visibility of the controls and the player's state. The cases cover where a block
 * ends, pictures, the end of the file with its summary, judging, and how a line's text is read.
 */
#include "quiz/QuizFileRules.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A block whose marker names answer 2; sets correctChoice before the block under test.
const QByteArray kFirst = "Prima\r\n\r\nA\r\nB\r\n#2\r\n";
// A block after the block under test, to see where the next question starts.
const QByteArray kAfter = "Dopo\r\n\r\nSi\r\nNo\r\n#1\r\n";

// Ends every line with CR LF, the last one too, so that blocks can be joined with + and the next
// one starts on a line of its own. The UTF-8 bytes equal Windows-1252 only for ASCII text;
// windows1252Text() therefore writes its bytes directly.
QByteArray block(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// Builds the expected closing text. The comparison is exact, so the LF CR in the middle, unlike
// the CR LF at the start, has to stay in that order. With pct 75 the text ends in "75%.".
QString summary(int pct)
{
    return QStringLiteral("\r\nLE DOMANDE DI QUESTO QUIZ SONO TERMINATE. \n\r"
                          "PERCENTUALE DI RISPOSTE ESATTE: %1%.")
        .arg(pct);
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, row by row. The tests share only the folder: each builds its own PlayerFixture, so
// tallies and file position start afresh.
class TestLineCycle : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void blockShapes_data();
    void blockShapes();
    void pictureLine_data();
    void pictureLine();
    void endOfFile_data();
    void endOfFile();
    void summaryPercentages_data();
    void summaryPercentages();
    void summaryBeyondInt16();
    void confirmWithoutAnswer();
    void judging_data();
    void judging();
    void judgedOnce();
    void commasInLines();
    void windows1252Text();
    void hugeLines_data();
    void hugeLines();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QString picture(const QString& relative, QSize size);
    // Shared by all tests and removed with the object. Most tests write the same q.vlm, so a quiz
    // has to be written before it is opened in that same test.
    QTemporaryDir m_dir;
};

QString TestLineCycle::write(const QString& name, const QByteArray& bytes)
{
    return writeFile(m_dir.filePath(name), bytes);
}

QString TestLineCycle::picture(const QString& relative, QSize size)
{
    return writePicture(m_dir.filePath(relative), size, Qt::darkGreen);
}

void TestLineCycle::init()
{
    QVERIFY(m_dir.isValid());
}

void TestLineCycle::blockShapes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("shown"); // per option: 1 visible, 0 hidden
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("correct");

    const QStringList five = {"Domanda", "", "a1", "a2", "a3", "a4", "a5"};
    QTest::newRow("marker_at_5") << QStringList{"Domanda", "", "a1", "a2", "#1"} << "11000"
                                 << QStringList{"a1", "a2", "", "", ""} << 1;
    QTest::newRow("marker_at_6") << QStringList{"Domanda", "", "a1", "a2", "a3", "#3"} << "11100"
                                 << QStringList{"a1", "a2", "a3", "", ""} << 3;
    QTest::newRow("marker_at_7") << QStringList{"Domanda", "", "a1", "a2", "a3", "a4", "#4"}
                                 << "11110" << QStringList{"a1", "a2", "a3", "a4", ""} << 4;
    QTest::newRow("marker_at_8") << five + QStringList{"#5"} << "11111" << five.mid(2) << 5;
    QTest::newRow("marker_at_9") << five + QStringList{"ignorata", "#1"} << "11111" << five.mid(2)
                                 << 1;
    // No marker within nine lines: correctChoice keeps the 2 of the first block.
    QTest::newRow("no_marker") << five + QStringList{"otto", "nove"} << "11111" << five.mid(2) << 2;
    QTest::newRow("hash_answers_at_3_and_4")
        << QStringList{"Domanda", "", "#uno", "#due", "#1"} << "11000"
        << QStringList{"#uno", "#due", "", "", ""} << 1;
    // The number is taken from the end of the marker line, so words may stand between "#" and the
    // digit.
    QTest::newRow("marker_with_text") << QStringList{"Domanda", "", "a1", "a2", "a3", "#risposta 3"}
                                      << "11100" << QStringList{"a1", "a2", "a3", "", ""} << 3;
    // A marker that ends in no digit still closes the block, but gives 0, which matches no option.
    QTest::newRow("marker_ending_in_letter") << QStringList{"Domanda", "", "a1", "a2", "#x"}
                                             << "11000" << QStringList{"a1", "a2", "", "", ""} << 0;
    QTest::newRow("marker_hash_only") << QStringList{"Domanda", "", "a1", "a2", "a3", "#"}
                                      << "11100" << QStringList{"a1", "a2", "a3", "", ""} << 0;
}

void TestLineCycle::blockShapes()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, shown);
    QFETCH(QStringList, captions);
    QFETCH(int, correct);

    PlayerFixture f;
    // The block under test comes second, so its checks also show that the first question's
    // verdict, choice and confirmation have been cleared away.
    f.open(write("q.vlm", kFirst + block(lines) + kAfter));
    QCOMPARE(f.player.state().correctChoice, 2);
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    f.player.cmdNewVelmo_Click();

    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nDomanda"));
    QCOMPARE(f.caption(Control::txtAnswer), QString());
    for (int i = 1; i <= 5; ++i) {
        const Control option = optionControl(i);
        const bool visible = shown.at(i - 1) == u'1';
        // The option number is passed as the message because a failure inside the loop would
        // otherwise not tell which option was wrong.
        QVERIFY2(f.visible(option) == visible, qPrintable(QString::number(i)));
        QCOMPARE(f.caption(option), captions.at(i - 1));
        QVERIFY(!f.screen[option].checked);
        if (visible)
            QVERIFY(f.enabled(option));
    }
    // In the no_marker row this is still the 2 checked after open(), so a block without a marker
    // must not reset it.
    QCOMPARE(f.player.state().correctChoice, correct);
    QCOMPARE(f.player.state().selectedChoice, 0);
    QCOMPARE(f.player.state().confirmed, 0);
    QVERIFY(f.visible(Control::cmdOK) && f.enabled(Control::cmdOK));
    QVERIFY(!f.visible(Control::cmdNewVelmo) && !f.enabled(Control::cmdNewVelmo));
    QVERIFY(!f.screen.timerEnabled());

    // The next question starts on the line after the marker, or on the tenth line.
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    f.player.cmdNewVelmo_Click();
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nDopo"));
    QCOMPARE(f.player.state().correctChoice, 1);
}

void TestLineCycle::pictureLine_data()
{
    QTest::addColumn<QString>("second"); // the block's second line
    QTest::addColumn<bool>("shown");     // Picture1 shown
    QTest::addColumn<QString>("loaded"); // file handed to the loader (relative to the quiz)
    // The picture is centred in the frame. For the 100 x 81 picture that gives (496 - 100) / 2 =
    // 198 and (381 - 81) / 2 = 150.
    QTest::addColumn<QPoint>("place");   // Picture1's place in Frame4 when shown
    QTest::addColumn<QString>("kept");   // lines(2) afterwards

    // Frame4 is 496 x 381 pixels.
    QTest::newRow("small_bmp") << "#piccola.bmp" << true << "piccola.bmp" << QPoint(198, 150)
                               << "piccola.bmp";
    // A picture larger than the frame is centred too, which makes its place negative: (496 - 600)
    // / 2 = -52 and (381 - 401) / 2 = -10.
    QTest::newRow("larger_than_frame")
        << "#grande.jpg" << true << "grande.jpg" << QPoint(-52, -10) << "grande.jpg";
    // The quiz names the file with a backslash and other capitals than the file written by the
    // test. The player has to find it even where file names are case-sensitive, while lines[2]
    // keeps the quiz's own spelling.
    QTest::newRow("windows_path_case_differs")
        << "#immagini\\Cane.JPG" << true << "immagini/cane.jpg" << QPoint(148, 90)
        << "immagini\\Cane.JPG";
    // "#" alone: an empty picture, shown; Picture1 keeps its size (296 x 181 before).
    QTest::newRow("hash_alone") << "#" << true << "" << QPoint(100, 100) << "";
    // The loader must not be called for a file that does not exist. In the next row the file
    // exists, so the loader does get it, but nothing is shown because it holds plain text.
    QTest::newRow("missing_file") << "#nonce.bmp" << false << "-" << QPoint() << "nonce.bmp";
    QTest::newRow("not_a_picture")
        << "#testo.bmp" << false << "testo.bmp" << QPoint() << "testo.bmp";
    QTest::newRow("blank_line") << "" << false << "-" << QPoint() << "";
    // This file exists, so the missing "#" alone keeps it from being loaded.
    QTest::newRow("picture_without_hash")
        << "piccola.bmp" << false << "-" << QPoint() << "piccola.bmp";
}

void TestLineCycle::pictureLine()
{
    QFETCH(QString, second);
    QFETCH(bool, shown);
    QFETCH(QString, loaded);
    QFETCH(QPoint, place);
    QFETCH(QString, kept);

    picture("piccola.bmp", {100, 81});
    picture("grande.jpg", {600, 401});
    picture("immagini/cane.jpg", {200, 201});
    write("testo.bmp", "non sono una figura\r\n");
    // The picture line sits in the second block so that the screen can be prepared after open()
    // and before the click that reads the line.
    const QString quiz = write("q.vlm", block({"Prima", "", "b1", "b2", "#1"}) +
                                            block({"Domanda", second, "a1", "a2", "#1"}));

    PlayerFixture f;
    // The current folder is the test's own, not the quiz folder.
    QVERIFY(QDir::currentPath() != m_dir.path());
    f.open(quiz);
    // The cycle hides the countdown only when a picture is shown.
    f.screen.setVisible(Control::lblTime, true);
    // Needed by the row with "#" alone, where no new picture sets a size: (496 - 296) / 2 = 100
    // and (381 - 181) / 2 = 100.
    f.screen.picture = QSize(296, 181);
    // The "-" tells a loader that was not called from one called with an empty name, as "#" alone
    // does.
    f.screen.loadedPicture = QStringLiteral("-");
    f.player.cmdNewVelmo_Click();

    QCOMPARE(f.visible(Control::Picture1), shown);
    QCOMPARE(f.visible(Control::lblTime), !shown);
    // These two values are compared as plain text because canonicalFilePath() is empty for a file
    // that does not exist. Compared as paths, two different missing names would count as equal.
    if (loaded.isEmpty() || loaded == u"-")
        QCOMPARE(f.screen.loadedPicture, loaded);
    else
        QCOMPARE(QFileInfo(f.screen.loadedPicture).canonicalFilePath(),
                 QFileInfo(m_dir.filePath(loaded)).canonicalFilePath());
    if (shown)
        QCOMPARE(f.screen.picturePos, place);
    // The line is stored without its "#", whether or not the picture could be shown.
    QCOMPARE(f.player.state().lines[2], kept);
    // The question goes on as usual, without any message.
    QVERIFY(f.screen.messages.isEmpty());
    QCOMPARE(f.caption(Control::Option1), QStringLiteral("a1"));
    QCOMPARE(f.caption(Control::Option2), QStringLiteral("a2"));
    QVERIFY(f.visible(Control::cmdOK));
}

void TestLineCycle::endOfFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");   // per option: 1 visible, 0 hidden
    QTest::addColumn<QString>("enabled"); // per option: 1 enabled, 0 disabled
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("pct");

    // All five options are expected to be visible although the first block showed only two: they
    // are shown again before the next block is read, and only a position of 5 or more hides some
    // of them.
    const QStringList none = {"", "", "", "", ""};
    QTest::newRow("after_marker") << kFirst << "11111"
                                  << "00000" << none << 100;
    // The blank line is read as an empty question and the file ends after it, with the same
    // outcome as when nothing follows the marker.
    QTest::newRow("blank_line_after_marker") << kFirst + "\r\n"
                                             << "11111"
                                             << "00000" << none << 100;
    QTest::newRow("after_first_answer") << kFirst + "Q\r\n\r\nuno\r\n"
                                        << "11111"
                                        << "10000" << QStringList{"uno", "", "", "", ""} << 100;
    // The options after the position reached are hidden as after a marker there, even
    // those whose answers were read.
    QTest::newRow("after_third_answer")
        << kFirst + "Q\r\n\r\nuno\r\ndue\r\ntre"
        << "11000"
        << "11100" << QStringList{"uno", "due", "tre", "", ""} << 100;
    // Seven lines were read, so 7 - 3 = 4 options stay visible, while all five were already
    // enabled and given their text.
    QTest::newRow("after_fifth_answer") << kFirst + "Q\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n"
                                        << "11110"
                                        << "11111" << QStringList{"1", "2", "3", "4", "5"} << 100;
    // The only block has no marker: the summary comes before any answer, 0 / 0 shows 0.
    QTest::newRow("nothing_tallied") << QByteArray("Domanda\r\n\r\nuno\r\ndue\r\n") << "11111"
                                     << "11000" << QStringList{"uno", "due", "", "", ""} << 0;
}

void TestLineCycle::endOfFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, enabled);
    QFETCH(QStringList, captions);
    QFETCH(int, pct);

    PlayerFixture f;
    f.open(write("q.vlm", bytes));
    // When the only block is unfinished, open() goes straight to the summary and cmdOK stays
    // hidden, so there is nothing to answer. In the other rows 2 is the right answer of kFirst,
    // which makes the result 100.
    if (f.visible(Control::cmdOK)) {
        f.screen.clickOption(2);
        f.player.cmdOK_Click();
        f.player.cmdNewVelmo_Click();
    }

    QCOMPARE(f.caption(Control::lblVelmo), summary(pct));
    // Reaching the end closes the quiz file without waiting for another click.
    QVERIFY(!f.player.channel().isOpen());
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(!f.visible(Control::cmdNewVelmo));
    for (int i = 1; i <= 5; ++i) {
        const Control option = optionControl(i);
        QVERIFY2(f.visible(option) == (shown.at(i - 1) == u'1'), qPrintable(QString::number(i)));
        QVERIFY2(f.enabled(option) == (enabled.at(i - 1) == u'1'), qPrintable(QString::number(i)));
        QCOMPARE(f.caption(option), captions.at(i - 1));
        QVERIFY(!f.screen[option].checked);
    }
    // Choosing a left-over answer changes nothing but selectedChoice.
    f.screen.clickOption(1);
    QCOMPARE(f.caption(Control::lblVelmo), summary(pct));
    QVERIFY(!f.visible(Control::cmdOK));
}

void TestLineCycle::summaryPercentages_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("pct");
    QTest::newRow("3_1") << 3 << 1 << 75;
    // 2 of 3 is 66.67 percent, and the figure is cut to its whole part, not rounded to 67.
    QTest::newRow("2_1_whole_part") << 2 << 1 << 66;
    QTest::newRow("1_2") << 1 << 2 << 33;
    // 29 of 50 is exactly 58 percent, yet 57 is expected: in double arithmetic 0.58 * 100 comes
    // out just below 58 and is then cut. Whole-number arithmetic, 2900 / 50, would give 58 and
    // fail this row.
    QTest::newRow("29_21_just_below_58") << 29 << 21 << 57;
    QTest::newRow("all_right") << 4 << 0 << 100;
    QTest::newRow("none_right") << 0 << 3 << 0;
}

void TestLineCycle::summaryPercentages()
{
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(int, pct);

    QByteArray bytes;
    for (int i = 0; i < right + wrong; ++i)
        bytes += "Domanda " + QByteArray::number(i) + "\r\n\r\nsi\r\nno\r\n#1\r\n";
    PlayerFixture f;
    f.open(write("q.vlm", bytes));
    // Option 1 is right in every block, so the first "right" questions are answered correctly and
    // the rest wrongly. The click after the last question finds the end of the file and brings up
    // the summary.
    for (int i = 0; i < right + wrong; ++i) {
        f.screen.clickOption(i < right ? 1 : 2);
        f.player.cmdOK_Click();
        f.player.cmdNewVelmo_Click();
    }
    QCOMPARE(f.caption(Control::Text1), QString::number(right));
    QCOMPARE(f.caption(Control::Text2), QString::number(wrong));
    QCOMPARE(f.caption(Control::lblVelmo), summary(pct));
}

void TestLineCycle::summaryBeyondInt16()
{
    // Tallies whose sum passes 32767 still give the true figure.
    PlayerFixture f;
    // The block has no marker, so the summary is already on screen after open(). The tallies are
    // then set by hand, and the next click has to work out the summary again.
    f.open(write("q.vlm", "Domanda\r\n\r\nsi\r\nno\r\n"));
    // Each tally fits in 16 bits but their sum, 40000, does not. The expected figure is 30000 /
    // 40000 = 75 percent.
    f.player.state().correctCount = 30000;
    f.player.state().wrongCount = 10000;
    f.player.cmdNewVelmo_Click();
    QCOMPARE(f.caption(Control::lblVelmo), summary(75));
}

void TestLineCycle::confirmWithoutAnswer()
{
    PlayerFixture f;
    f.open(write("q.vlm", kFirst + kAfter));
    f.player.cmdOK_Click();

    QCOMPARE(f.screen.messages, QStringList{QStringLiteral("Scegli una risposta!")});
    QVERIFY(f.screen.messageIcons.front() == MessageIcon::Warning);
    // confirmed becomes 1 although nothing was judged, so it cannot be used as a sign that the
    // question is finished: the second confirm below still has to be judged.
    QCOMPARE(f.player.state().confirmed, 1);
    QCOMPARE(f.caption(Control::txtAnswer), QString());
    // An empty score caption means it was not written at all; a judged answer would have put "0"
    // or "1" here.
    QCOMPARE(f.caption(Control::Text1), QString());
    QCOMPARE(f.caption(Control::Text2), QString());
    QCOMPARE(f.player.state().correctCount + f.player.state().wrongCount, 0);
    QVERIFY(f.visible(Control::cmdOK) && f.enabled(Control::cmdOK));
    QVERIFY(!f.visible(Control::cmdNewVelmo));

    // The user then chooses and confirms as usual.
    f.screen.clickOption(2);
    f.player.cmdOK_Click();
    QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\nESATTO"));
    // Still the one message from the first confirm; judging an answer adds none.
    QCOMPARE(f.screen.messages.size(), 1);
}

void TestLineCycle::judging_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("correction");
    QTest::addColumn<bool>("right");

    // The second line holds text without "#", so no picture is involved and it can be recognised
    // when a marker of 0 brings it up as the correction.
    const QStringList two = {"Domanda", "nota", "Tre", "Quattro"};
    const QStringList five = {"Domanda", "nota", "a1", "a2", "a3", "a4", "a5"};
    QTest::newRow("right") << two + QStringList{"#2"} << 2 << "\r\nESATTO" << true;
    QTest::newRow("wrong_shows_right_text")
        << two + QStringList{"#2"} << 1 << "\r\nQuattro" << false;
    QTest::newRow("answer_5") << five + QStringList{"#5"} << 3 << "\r\na5" << false;
    // A marker naming no shown answer: every choice is wrong.
    QTest::newRow("marker_3_with_two_answers") << two + QStringList{"#3"} << 1 << "\r\n#3" << false;
    // 0 + 2 = 2, so the correction is the second line. The letter in the next row reads as 0 and
    // ends up there as well.
    QTest::newRow("marker_0_shows_second_line")
        << two + QStringList{"#0"} << 1 << "\r\nnota" << false;
    QTest::newRow("marker_letter_shows_second_line")
        << two + QStringList{"#b"} << 2 << "\r\nnota" << false;
    // 6 + 2 = 8, which in this block is the marker line itself.
    QTest::newRow("marker_6_shows_line_8") << five + QStringList{"#6"} << 1 << "\r\n#6" << false;
    QTest::newRow("marker_7_past_block_end") << five + QStringList{"#7"} << 1 << "\r\n" << false;
    QTest::newRow("marker_7_shows_line_9")
        << five + QStringList{"otto", "#7"} << 1 << "\r\n#7" << false;
    // Answers 8 and 9 can never exist: the marker line shows what the block asked for.
    QTest::newRow("marker_8_at_5") << two + QStringList{"#8"} << 1 << "\r\n#8" << false;
    QTest::newRow("marker_9_at_8") << five + QStringList{"#9"} << 5 << "\r\n#9" << false;
    QTest::newRow("marker_8_at_9")
        << five + QStringList{"otto", "#risposta 8"} << 2 << "\r\n#risposta 8" << false;
}

void TestLineCycle::judging()
{
    QFETCH(QStringList, lines);
    QFETCH(int, choice);
    QFETCH(QString, correction);
    QFETCH(bool, right);

    PlayerFixture f;
    f.open(write("q.vlm", block(lines) + kAfter));
    f.screen.clickOption(choice);
    f.player.cmdOK_Click();

    QCOMPARE(f.caption(Control::txtAnswer), correction);
    // Both scores are written after the judging, the one that did not change as "0".
    QCOMPARE(f.caption(Control::Text1), right ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(f.caption(Control::Text2), right ? QStringLiteral("0") : QStringLiteral("1"));
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(f.visible(Control::cmdNewVelmo) && f.enabled(Control::cmdNewVelmo));
    QVERIFY(f.screen.messages.isEmpty());
    // The question stays on screen: options enabled, the chosen one still checked.
    QVERIFY(f.enabled(optionControl(choice)) && f.screen[optionControl(choice)].checked);
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nDomanda"));
}

void TestLineCycle::judgedOnce()
{
    PlayerFixture f;
    f.open(write("q.vlm", kFirst + kAfter));
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\nB"));
    QVERIFY(!f.visible(Control::cmdOK));

    // Another choice afterwards, even a Confirm reaching the player, changes no verdict.
    f.screen.clickOption(2);
    QCOMPARE(f.player.state().selectedChoice, 2);
    // The button is hidden by now, so the handler is called directly. Option 2 is the right
    // answer, and a second judging would show up as a changed verdict and a correctCount of 1.
    f.player.cmdOK_Click();
    QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\nB"));
    QCOMPARE(f.caption(Control::Text1), QStringLiteral("0"));
    QCOMPARE(f.caption(Control::Text2), QStringLiteral("1"));
    QCOMPARE(f.player.state().correctCount, 0);
    QCOMPARE(f.player.state().wrongCount, 1);
    QVERIFY(!f.visible(Control::cmdOK));
    QVERIFY(f.visible(Control::cmdNewVelmo));
}

void TestLineCycle::commasInLines()
{
    // Quoted, the comma belongs to the text; unquoted, it splits the line and the rest of the
    // block moves down one place: "tra queste?" becomes the picture line, the blank line the
    // first answer, and "Milano" the third answer instead of the marker.
    PlayerFixture f;
    f.open(write("q.vlm", "\"Roma, Milano o Napoli?\"\r\n\r\n"
                          "\"Roma, nel Lazio\"\r\nMilano\r\n#1\r\n"
                          "Quale citta, tra queste?\r\n\r\nRoma\r\nMilano\r\n#1\r\n"
                          "Ultima\r\n\r\nsi\r\nno\r\n#2\r\n"));
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nRoma, Milano o Napoli?"));
    QCOMPARE(f.caption(Control::Option1), QStringLiteral("Roma, nel Lazio"));
    QVERIFY(!f.visible(Control::Option3));
    f.screen.clickOption(2);
    f.player.cmdOK_Click();
    // The quoted answer keeps its comma here as well, and its quotes are gone.
    QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\nRoma, nel Lazio"));

    f.player.cmdNewVelmo_Click();
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nQuale citta"));
    // The space after the comma is dropped from the start of the new line.
    QCOMPARE(f.player.state().lines[2], QStringLiteral("tra queste?"));
    QCOMPARE(f.caption(Control::Option1), QString());
    QCOMPARE(f.caption(Control::Option2), QStringLiteral("Roma"));
    QCOMPARE(f.caption(Control::Option3), QStringLiteral("Milano"));
    QVERIFY(f.visible(Control::Option3));
    QVERIFY(!f.visible(Control::Option4));
    QCOMPARE(f.player.state().correctChoice, 1);

    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    f.player.cmdNewVelmo_Click();
    // The whole shifted block was read up to its marker, so the block after it starts in the right
    // place.
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nUltima"));
}

void TestLineCycle::windows1252Text()
{
    PlayerFixture f;
    // The literals are split after \x92 because a hex escape takes every hex digit that follows:
    // the "a" of "acqua" would become part of it. The byte 0x92 is an apostrophe in Windows-1252
    // but a control code in Latin-1, so this text tells the two apart.
    f.open(write("q.vlm", "Perch\xe9 l\x92"
                          "acqua \xe8 blu & fresca?\r\n\r\n"
                          "Cos\xec \xe8\r\nPer l\x92"
                          "aria && il cielo\r\nNon si sa\r\n#2\r\n"));
    QCOMPARE(f.player.state().fileFormat, kLineFormat);
    QCOMPARE(f.caption(Control::lblVelmo),
             QStringLiteral("\r\nPerch\u00e9 l\u2019acqua \u00e8 blu & fresca?"));
    QCOMPARE(f.caption(Control::Option1), QStringLiteral("Cos\u00ec \u00e8"));
    // Both "&" and "&&" reach the caption unchanged, neither doubled nor reduced to one.
    QCOMPARE(f.caption(Control::Option2), QStringLiteral("Per l\u2019aria && il cielo"));
    f.screen.clickOption(3);
    f.player.cmdOK_Click();
    QCOMPARE(f.caption(Control::txtAnswer), QStringLiteral("\r\nPer l\u2019aria && il cielo"));
}

// hugeLines() and its data are defined below this macro; that works because the class above
// already declares them.
QTEST_GUILESS_MAIN(TestLineCycle)
#include "tst_linecycle.moc"

void TestLineCycle::hugeLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("question"); // "long": the first characters of the long line
    QTest::addColumn<QString>("option1");
    QTest::addColumn<bool>("confirm");

    // The whole division gives 1497965 copies of seven bytes, 10485755 in all, just under 10 MB.
    const QByteArray huge = QByteArray("parola ").repeated(10 * 1024 * 1024 / 7);
    QTest::newRow("question_of_10_mb") << huge + "\r\n\r\nuno\r\ndue\r\n#1\r\n"
                                       << "long"
                                       << "uno" << true;
    // The right answer is option 2 here and option 1 in the row above, so the same click on option
    // 1 is judged wrong in one and right in the other.
    QTest::newRow("answer_of_10_mb") << "Domanda\r\n\r\n" + huge + "\r\ndue\r\n#2\r\n"
                                     << "\r\nDomanda"
                                     << "long" << true;
    // The only line is the question of a block that never ends: the summary follows at once.
    QTest::newRow("one_line_of_10_mb_without_end") << huge << summary(0) << "" << false;
}

void TestLineCycle::hugeLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, question);
    QFETCH(QString, option1);
    QFETCH(bool, confirm);

    PlayerFixture f;
    f.open(write("q.vlm", bytes));
    // An overlong line is cut quietly, without any message to the user.
    QCOMPARE(f.screen.messages, QStringList());
    const qsizetype limit = QuizChannel::kLongestItem;
    // The division rounds down, so one more copy is added to reach at least the limit before the
    // text is cut to exactly that length.
    const QString longText = QStringLiteral("parola ").repeated(limit / 7 + 1).left(limit);
    QCOMPARE(f.caption(Control::lblVelmo),
             question == u"long" ? QStringLiteral("\r\n") + longText : question);
    // In the first row this must be "uno": the rest of the cut question has to be skipped, or it
    // would come back as the block's next lines.
    QCOMPARE(f.caption(optionControl(1)), option1 == u"long" ? longText : option1);
    QCOMPARE(f.visible(Control::cmdOK), confirm);
    // No control is ever given more than one item's worth of text.
    for (const auto& [control, state] : f.screen.controls)
        QVERIFY2(state.caption.size() <= limit + 2, qPrintable(state.caption.left(20)));
    if (confirm) {
        f.screen.clickOption(1);
        f.player.cmdOK_Click();
        // Only one of the two scores may be 1, whichever way the row is judged, which shows that
        // the question could still be answered.
        QCOMPARE(f.caption(Control::Text1).toInt() + f.caption(Control::Text2).toInt(), 1);
    }
}
