#include "app/Form1.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

// The correction after Confirm stays on screen when the pupil double-clicks Confirm or presses
// Enter twice: "Nuova domanda" appears where Confirm was and would take the second press. The
// presses are sent with the times the window system gives them, as double clicks are told.
class TestCorrection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondPressOfADoublePress_data();
    void secondPressOfADoublePress();
    void nextQuestionAtOnceAfterATimeOut();

private:
    QPushButton* button(const char* name) const { return m_form->findChild<QPushButton*>(name); }
    QString question() const
    {
        return m_form->quizScreen().caption(Control::lblVelmo).mid(2).trimmed();
    }
    void open(const QByteArray& quiz);

    FakeSound m_sound;
    Form1* m_form = nullptr;
    QTemporaryDir m_dir;
};

namespace {

enum class Press { Mouse, Enter, Space };

void send(QWidget* to, QInputEvent&& event, quint64 at)
{
    event.setTimestamp(at);
    QCoreApplication::sendEvent(to, &event);
}

// A press and release of the button at time `at` (milliseconds); a mouse press that follows
// another one closely comes, as from the window system, as a press and a double click.
void press(QPushButton* button, Press how, quint64 at, bool second = false)
{
    QVERIFY(button->isVisible() && button->isEnabled());
    const QPointF pos = button->rect().center();
    const QPointF global = button->mapToGlobal(pos);
    const auto mouse = [&](QEvent::Type type, Qt::MouseButtons held) {
        return QMouseEvent(type, pos, global, Qt::LeftButton, held, Qt::NoModifier);
    };
    switch (how) {
    case Press::Mouse:
        send(button, mouse(QEvent::MouseButtonPress, Qt::LeftButton), at);
        if (second)
            send(button, mouse(QEvent::MouseButtonDblClick, Qt::LeftButton), at);
        send(button, mouse(QEvent::MouseButtonRelease, Qt::NoButton), at + 60);
        break;
    case Press::Enter:
    case Press::Space: {
        const int key = how == Press::Enter ? Qt::Key_Return : Qt::Key_Space;
        const QString text = how == Press::Enter ? QStringLiteral("\r") : QStringLiteral(" ");
        send(button, QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text), at);
        send(button, QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text), at + 60);
        break;
    }
    }
}

QByteArray twoQuestions(const QString& answerTimed = QStringLiteral("N"))
{
    RecordText first;
    first.question = QStringLiteral("Prima?");
    first.answerTimed = answerTimed;
    first.answerTime = QStringLiteral("   1");
    RecordText second;
    second.question = QStringLiteral("Seconda?");
    return recordQuiz({{QStringLiteral("1"), first.text()}, {QStringLiteral("2"), second.text()}});
}

} // namespace

void TestCorrection::init()
{
    QVERIFY(m_dir.isValid());
    m_form = new Form1(m_sound);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_form->dialogs().setMessageBoxHandler([](const QString& text) { QFAIL(qPrintable(text)); });
}

void TestCorrection::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestCorrection::open(const QByteArray& quiz)
{
    const QString path = writeFile(m_dir.filePath("quiz.vlm"), quiz);
    m_form->dialogs().setFileChooser([path](const QString&) { return std::optional(path); });
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
}

void TestCorrection::secondPressOfADoublePress_data()
{
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("gap"); // milliseconds from the first press to the second
    QTest::addColumn<bool>("ignored");
    QTest::newRow("double click") << int(Press::Mouse) << int(Press::Mouse) << 150 << true;
    QTest::newRow("Enter twice") << int(Press::Enter) << int(Press::Enter) << 120 << true;
    QTest::newRow("click, then Space") << int(Press::Mouse) << int(Press::Space) << 200 << true;
    QTest::newRow("Space, then a click") << int(Press::Space) << int(Press::Mouse) << 200 << true;
    QTest::newRow("second click at the interval")
        << int(Press::Mouse) << int(Press::Mouse) << interval << false;
    QTest::newRow("Enter after the interval")
        << int(Press::Enter) << int(Press::Enter) << interval + 300 << false;
}

void TestCorrection::secondPressOfADoublePress()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, gap);
    QFETCH(bool, ignored);
    const quint64 start = 5000000;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    open(twoQuestions());
    QCOMPARE(question(), QStringLiteral("Prima?"));
    QTest::mouseClick(m_form->findChild<QRadioButton*>("Option1"), Qt::LeftButton);

    press(button("cmdOK"), Press(first), start);
    QPushButton* next = button("cmdNewVelmo");
    QVERIFY(next->isVisible() && next->hasFocus());
    press(next, Press(second), start + quint64(gap), true);
    if (!ignored) {
        QCOMPARE(question(), QStringLiteral("Seconda?"));
        return;
    }
    // The verdict stays, the answer counted once, and "Nuova domanda" still offered.
    QCOMPARE(question(), QStringLiteral("Prima?"));
    QCOMPARE(m_form->quizScreen().caption(Control::txtAnswer),
             QStringLiteral("\r\nRISPOSTA ESATTA"));
    QCOMPARE(m_form->quizScreen().caption(Control::Text1), QStringLiteral("1"));
    QVERIFY(next->isVisible() && next->hasFocus());
    // The next press, once the interval is over, goes on.
    press(next, Press(second), start + quint64(interval) + 400);
    QCOMPARE(question(), QStringLiteral("Seconda?"));
    QCOMPARE(m_form->quizScreen().caption(Control::txtAnswer), QString());
}

void TestCorrection::nextQuestionAtOnceAfterATimeOut()
{
    // The first answer is timed; nobody answers it, and the time-out judges it.
    m_form->setTimeFactor(0.2);
    open(twoQuestions(QStringLiteral("Y")));
    QCOMPARE(m_form->quizScreen().caption(Control::txtAnswer),
             QStringLiteral("\r\nIL TEMPO E' SCADUTO"));
    QTest::mouseClick(button("cmdNewVelmo"), Qt::LeftButton);
    QCOMPARE(question(), QStringLiteral("Seconda?"));
}

QTEST_MAIN(TestCorrection)
#include "tst_correction.moc"
