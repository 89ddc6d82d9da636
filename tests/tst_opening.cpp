#include "FakeScreen.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QByteArray kLineQuiz = "Quanto fa 2+2?\r\n\r\nTre\r\nQuattro\r\n#2\r\n"
                             "Di che colore è il cielo?\r\n\r\nBlu\r\nVerde\r\n#1\r\n";

} // namespace

class TestOpening : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void dialogSettings();
    void detection_data();
    void detection();
    void openResetsTheWindowAndTallies();
    void cancelReopensTheSameQuiz();
    void nothingToOpen_data();
    void nothingToOpen();
    void secondQuizStartsAfresh();
    void optionClicksBeforeAnyQuiz();
    void esciClosesEverything();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QTemporaryDir m_dir;
};

QString TestOpening::write(const QString& name, const QByteArray& bytes)
{
    return writeFile(m_dir.filePath(name), bytes);
}

void TestOpening::init()
{
    QVERIFY(m_dir.isValid());
}

void TestOpening::dialogSettings()
{
    PlayerFixture f;
    f.open(write("a.vlm", kLineQuiz));
    QCOMPARE(f.screen.lastFilters,
             QStringLiteral("Tutti i file (*.*)|*.*|File di testo(*.txt)|*.txt|File VELMO (*.vlm)|*.vlm"));
    QCOMPARE(f.screen.lastSelectedFilter, 3);
    QCOMPARE(f.screen.lastDialogName, QString());
    f.open(write("b.vlm", kLineQuiz));
    QCOMPARE(f.screen.lastDialogName, m_dir.filePath("a.vlm"));
}

void TestOpening::detection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::newRow("record_number_1") << QByteArray("1,\"YYYYY\"\r\n") << "NEW";
    QTest::newRow("record_number_10") << QByteArray("10,\"YYYYY\"\r\n") << "OLD";
    QTest::newRow("question_mark_line") << QByteArray("?\r\n\r\na\r\nb\r\n#1\r\n") << "NEW";
    QTest::newRow("blank_first_line") << QByteArray("\r\nDomanda\r\n") << "OLD";
    QTest::newRow("one_character_before_comma") << QByteArray("a,bc\r\n") << "NEW";
    QTest::newRow("two_characters_before_comma") << QByteArray("ab,c\r\n") << "OLD";
    QTest::newRow("quoted_single_character") << QByteArray("\"x\"\r\n") << "NEW";
    QTest::newRow("accented_single_character_1252") << QByteArray("\xe8\r\n") << "NEW";
    QTest::newRow("line_quiz") << kLineQuiz << "OLD";
}

void TestOpening::detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    PlayerFixture f;
    f.open(write("detect.vlm", bytes));
    QCOMPARE(f.player.state().fileFormat, format);
}

void TestOpening::openResetsTheWindowAndTallies()
{
    PlayerFixture f;
    f.player.state().correctCount = 4;
    f.player.state().wrongCount = 2;
    f.player.state().questionNumber = 9;
    f.screen.setCaption(Control::Text1, "4");
    const QString path = write("a.vlm", kLineQuiz);
    f.open(path);

    const QuizState& s = f.player.state();
    QCOMPARE(s.fileName, path);
    QCOMPARE(s.fileFormat, QStringLiteral("OLD"));
    QCOMPARE(s.correctCount, qint16(0));
    QCOMPARE(s.wrongCount, qint16(0));
    QCOMPARE(s.questionNumber, qint16(0));
    QCOMPARE(f.caption(Control::Text1), QString());
    QCOMPARE(f.caption(Control::Text2), QString());
    QVERIFY(!f.visible(Control::Command1));
    QVERIFY(!f.visible(Control::Picture1));
    // The first question is on screen, read from the first line again.
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nQuanto fa 2+2?"));
    QCOMPARE(f.caption(Control::Option2), QStringLiteral("Quattro"));
    QVERIFY(f.visible(Control::cmdOK));
    QVERIFY(f.player.channel().isOpen());
}

void TestOpening::cancelReopensTheSameQuiz()
{
    PlayerFixture f;
    const QString path = write("a.vlm", kLineQuiz);
    f.open(path);
    f.screen.clickOption(2);
    f.player.cmdOK_Click();
    f.player.cmdNewVelmo_Click();
    QCOMPARE(f.caption(Control::Text1), QStringLiteral("1"));
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nDi che colore è il cielo?"));

    f.screen.fileAnswers.push_back(std::nullopt);
    f.player.mnuApri_Click();
    QCOMPARE(f.player.state().fileName, path);
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nQuanto fa 2+2?"));
    QCOMPARE(f.player.state().correctCount, qint16(0));
    QCOMPARE(f.caption(Control::Text1), QString());
    QCOMPARE(f.caption(Control::Text2), QString());
    QVERIFY(!f.visible(Control::Command1));
}

void TestOpening::nothingToOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("cancelled_before_any_choice") << QString();
    QTest::newRow("missing_file") << QStringLiteral("missing.vlm");
    QTest::newRow("empty_file") << QStringLiteral("empty.vlm");
    QTest::newRow("folder") << QStringLiteral(".");
    QTest::newRow("pipe_without_writer") << QStringLiteral("pipe.vlm");
    QTest::newRow("device") << QStringLiteral("/dev/zero");
}

void TestOpening::nothingToOpen()
{
    QFETCH(QString, name);
    write("empty.vlm", QByteArray());
    // Opening a pipe nobody writes to would block: it must be refused, not waited on.
    if (!QFileInfo::exists(m_dir.filePath("pipe.vlm")))
        QCOMPARE(::mkfifo(qPrintable(m_dir.filePath("pipe.vlm")), 0600), 0);
    PlayerFixture f;
    if (!name.isEmpty())
        f.screen.fileAnswers.push_back(QDir(m_dir.path()).filePath(name));
    f.player.mnuApri_Click();

    // The open ends quietly: the button is gone, no quiz is open, nothing else changed.
    QVERIFY(!f.visible(Control::Command1));
    QVERIFY(!f.player.channel().isOpen());
    QVERIFY(f.screen.messages.isEmpty());
    QCOMPARE(f.player.state().fileFormat, QString());
    QCOMPARE(f.caption(Control::Option1), QStringLiteral(" "));
    QVERIFY(f.visible(Control::Picture1));
    QVERIFY(!f.visible(Control::cmdOK));
}

void TestOpening::secondQuizStartsAfresh()
{
    PlayerFixture f;
    f.open(write("a.vlm", kLineQuiz));
    f.screen.clickOption(1);
    f.player.cmdOK_Click();
    QCOMPARE(f.player.state().wrongCount, qint16(1));
    f.player.state().questionNumber = 3;

    f.open(write("b.vlm", "Seconda?\r\n\r\nSì\r\nNo\r\n#1\r\n"));
    QCOMPARE(f.player.state().wrongCount, qint16(0));
    QCOMPARE(f.player.state().correctCount, qint16(0));
    QCOMPARE(f.player.state().questionNumber, qint16(0));
    QCOMPARE(f.caption(Control::lblVelmo), QStringLiteral("\r\nSeconda?"));
    QCOMPARE(f.caption(Control::txtAnswer), QString());
}

void TestOpening::optionClicksBeforeAnyQuiz()
{
    PlayerFixture f;
    f.screen.clickOption(4);
    QCOMPARE(f.player.state().selectedChoice, qint16(4));
    QVERIFY(f.screen[Control::Option4].checked);
    QCOMPARE(f.caption(Control::txtAnswer), QString());

    f.open(write("a.vlm", kLineQuiz));
    for (int i = 1; i <= 5; ++i)
        QVERIFY(!f.screen[optionControl(i)].checked);
    QCOMPARE(f.player.state().selectedChoice, qint16(0));
}

void TestOpening::esciClosesEverything()
{
    PlayerFixture f;
    f.open(write("a.vlm", kLineQuiz));
    QVERIFY(f.player.channel().isOpen());
    f.player.mnuEsci_Click();
    QVERIFY(!f.player.channel().isOpen());
    QVERIFY(f.player.isEnding());
    QCOMPARE(f.sound.calls.last(), QStringLiteral("Command=close"));
}

QTEST_GUILESS_MAIN(TestOpening)
#include "tst_opening.moc"
