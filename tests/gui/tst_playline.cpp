/*
 * Drives a Form1 through line-format quizzes and compares captions, visibility and tallies after
 * each step. The window is built anew before each test function and data row, so scores and
 * recorded messages do not carry over. Handlers supply the quiz path and collect message texts, so
 * clicks run without anyone at the dialogs. One test plays table rows to the summary; the other
 * enters through the parsed command line and looks at the first question.
 */
#include "app/CommandLine.h"
#include "app/Form1.h"
#include "tests/support/FakeScreen.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Plays the line-format sample quizzes in the real window, with mouse clicks, from the
// opening to the summary.
class TestPlayLine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void playSample_data();
    void playSample();
    void sampleNamedOnTheCommandLine();

private:
    bool click(const QString& name);
    WidgetScreen& screen() const { return m_form->quizScreen(); }
    Dialogs& dialogs() const { return m_form->dialogs(); }
    FakeSound m_sound;
    Form1* m_form = nullptr;
    QStringList m_messages;
};

void TestPlayLine::init()
{
    m_messages.clear();
    m_form = new Form1(m_sound);
    dialogs().setMessageBoxHandler([this](const QString& text) { m_messages << text; });
    m_form->show();
    // Clicks and isVisible checks need the window on screen; a failure here in init keeps the test
    // function from running.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestPlayLine::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

// Clicks a shown, enabled button or option; false when it cannot be clicked.
bool TestPlayLine::click(const QString& name)
{
    auto* button = m_form->findChild<QAbstractButton*>(name);
    // An unknown name gives null, and isVisible is also false when a parent is hidden. A true
    // result means the click was sent, not that the window reacted.
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void TestPlayLine::playSample_data()
{
    QTest::addColumn<QString>("file");
    // One option number per question, counted from 1. The list's length sets the number of rounds,
    // so corrections and pictures need as many entries.
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QStringList>("corrections");
    // Per question: 0 no picture, 1 a picture inside the frame, 2 one larger than the frame.
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("pct");

    const QString ok = QStringLiteral("\r\nESATTO");
    // Three of the five corrections are ESATTO: 3 right, 2 wrong, and 3 * 100 / 5 = 60.
    QTest::newRow("animali") << "animali.vlm" << QList<int>{2, 2, 3, 1, 1}
                             << QStringList{ok, "\r\nS\u00ec", ok, "\r\nSei", ok} << "11110" << 3
                             << 2 << 60;
    // Four right of six is 66.67 percent, and the expected figure is 66: cut, not rounded. The
    // correction "&Vero" keeps its ampersand.
    QTest::newRow("storia") << "storia.vlm" << QList<int>{1, 2, 1, 2, 2, 1}
                            << QStringList{ok, ok, "\r\nCristoforo Colombo", ok, "\r\n&Vero", ok}
                            << "120000" << 4 << 2 << 66;
}

void TestPlayLine::playSample()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, choices);
    QFETCH(QStringList, corrections);
    QFETCH(QString, pictures);
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(int, pct);

    const QString path = QStringLiteral(VELMO_EXAMPLES "/") + file;
    dialogs().setFileChooser([path](const QString&) -> std::optional<QString> { return path; });
    // This click runs the chooser set above and opens the file, so the first question is already
    // up when the loop starts.
    QVERIFY(click("Command1"));
    QCOMPARE(m_form->player().state().fileFormat, QStringLiteral("OLD"));

    const auto* picture = m_form->findChild<QLabel*>("Picture1");
    for (int q = 0; q < choices.size(); ++q) {
        const QByteArray where = file.toUtf8() + " question " + QByteArray::number(q + 1);
        QVERIFY2(screen().caption(Control::lblVelmo).startsWith(QStringLiteral("\r\n")), where);
        QCOMPARE(screen().caption(Control::txtAnswer), QString());
        const QChar shown = pictures.at(q);
        QVERIFY2(picture->isVisible() == (shown != u'0'), where);
        if (shown != u'0') {
            QVERIFY2(!picture->pixmap().isNull(), where);
            // Centred in the frame; a larger picture shows its middle part.
            const QRect frame = picture->parentWidget()->rect();
            // Both centres are in the parent's coordinates; the one-pixel tolerance covers the
            // rounding of whole-pixel centres.
            QVERIFY2(qAbs(picture->geometry().center().x() - frame.center().x()) <= 1, where);
            // A centred picture larger both ways starts at negative offsets: 400 pixels in a frame
            // of 300 would start at x = -50. One larger in a single direction counts as 1 here.
            QVERIFY2((picture->x() < 0 && picture->y() < 0) == (shown == u'2'), where);
        }

        if (q == 0) {
            // Confirm before choosing is refused.
            QVERIFY(click("cmdOK"));
            QCOMPARE(m_messages, QStringList{QStringLiteral("Scegli una risposta!")});
            QVERIFY(m_form->findChild<QWidget*>("cmdOK")->isVisible());
        }
        const QString option = QStringLiteral("Option%1").arg(choices.at(q));
        QVERIFY2(click(option), where);
        QVERIFY(m_form->findChild<QRadioButton*>(option)->isChecked());
        QVERIFY(click("cmdOK"));
        QCOMPARE(screen().caption(Control::txtAnswer), corrections.at(q));
        QVERIFY(!m_form->findChild<QWidget*>("cmdOK")->isVisible());
        // After the last question this same click brings the summary, which the checks below the
        // loop read.
        QVERIFY(click("cmdNewVelmo"));
    }

    // The one message is the refusal provoked on the first question; the later rounds must add
    // none.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(screen().caption(Control::Text1), QString::number(right));
    QCOMPARE(screen().caption(Control::Text2), QString::number(wrong));
    QCOMPARE(screen().caption(Control::lblVelmo),
             QStringLiteral("\r\nLE DOMANDE DI QUESTO QUIZ SONO TERMINATE. \n\r"
                            "PERCENTUALE DI RISPOSTE ESATTE: %1%.")
                 .arg(pct));
    QVERIFY(!m_form->findChild<QWidget*>("cmdOK")->isVisible());
    QVERIFY(!m_form->findChild<QWidget*>("cmdNewVelmo")->isVisible());
    QVERIFY(!m_form->player().channel().isOpen());
}

void TestPlayLine::sampleNamedOnTheCommandLine()
{
    // As the program starts on `velmo animali.vlm` in the sample folder: the command line read,
    // the window shown, the file handed to it.
    const QString folder = QDir::currentPath();
    // The bare file name is parsed with the sample folder as current directory, which is restored
    // before openAtStart. The parsed quizFile must therefore still lead to the file from the
    // original folder.
    QVERIFY(QDir::setCurrent(QStringLiteral(VELMO_EXAMPLES)));
    const CommandLine command = parseCommandLine({"velmo", "animali.vlm"});
    QVERIFY(QDir::setCurrent(folder));
    QCOMPARE(command.action, CommandLine::Action::Play);
    m_form->openAtStart(command.quizFile);

    // The first question with its answers and its picture, found beside the quiz.
    QTRY_COMPARE(screen().caption(Control::lblVelmo),
                 QStringLiteral("\r\nQuale animale vedi nella figura?"));
    QCOMPARE(screen().caption(Control::Option1), QStringLiteral("Un gatto"));
    QCOMPARE(screen().caption(Control::Option2), QStringLiteral("Un cane"));
    QCOMPARE(screen().caption(Control::Option3), QStringLiteral("Un cavallo"));
    QVERIFY(!m_form->findChild<QWidget*>("Option4")->isVisible());
    const auto* picture = m_form->findChild<QLabel*>("Picture1");
    QVERIFY(picture->isVisible());
    QCOMPARE(picture->pixmap().size(),
             QImageReader(QStringLiteral(VELMO_EXAMPLES "/Immagini/cane.jpg")).size());
    QVERIFY(m_form->findChild<QWidget*>("cmdOK")->isVisible());
    QVERIFY(!m_form->findChild<QWidget*>("Command1")->isVisible());
    QVERIFY(m_messages.isEmpty());
}

QTEST_MAIN(TestPlayLine)
#include "tst_playline.moc"
