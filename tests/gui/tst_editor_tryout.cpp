// "Prova" in the editor: the question is played in the player's own window, modal, from the text
// in the editor (typed and not yet saved), without reading or writing the quiz file; closing that
// window returns to the editor with its document as it was, and ends nothing else.
#include "about/frmAbout.h"
#include "app/Form1.h"
#include "edit/EditorWindow.h"
#include "edit/QuestionForm.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

namespace {

// A copy of a sample in a scratch folder.
QString copyOf(const QTemporaryDir& dir, const QString& sample)
{
    const QString path = dir.filePath(sample);
    QFile::remove(path);
    QFile::copy(QStringLiteral(VELMO_EXAMPLES "/") + sample, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QAction* action(const QWidget& window, const char* name)
{
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

// Types into a field and leaves the focus there: the text is typed, not yet reported.
void typeWithoutLeaving(EditorWindow& window, QuizField field, const QString& text)
{
    QLineEdit* edit = window.form().textField(field);
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The try-out window on screen with a question (or the summary) in it, or null.
Form1* shownTryOut()
{
    auto* form = qobject_cast<Form1*>(QApplication::activeModalWidget());
    if (!form || form->quizScreen().caption(Control::lblVelmo).isEmpty())
        return nullptr;
    return form;
}

// Runs `act` on the try-out window once it shows a question, from inside its event loop; the
// window is closed after 20 seconds at the latest, so that a failure never leaves the test
// waiting.
class WhenShown : public QObject
{
public:
    explicit WhenShown(std::function<void(Form1&)> act) : m_act(std::move(act))
    {
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (Form1* form = shownTryOut()) {
                m_poll.stop();
                m_ran = true;
                m_act(*form);
                if (form->isVisible()) // the checks failed before closing it
                    form->close();
            } else if (m_elapsed.elapsed() > 20000) {
                m_poll.stop();
                if (auto* form = qobject_cast<Form1*>(QApplication::activeModalWidget()))
                    form->close();
            }
        });
        m_elapsed.start();
        m_poll.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void(Form1&)> m_act;
    QTimer m_poll;
    QElapsedTimer m_elapsed;
    bool m_ran = false;
};

} // namespace

class TestEditorTryOut : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    }

    void playsTheUnsavedText_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("actionName");
        QTest::newRow("line question") << "storia.vlm" << 1 << "actionTryQuestion";
        QTest::newRow("line from question") << "storia.vlm" << 1 << "actionTryFrom";
        QTest::newRow("record question") << "verifica.vlm" << 0 << "actionTryQuestion";
        QTest::newRow("record from question") << "verifica.vlm" << 3 << "actionTryFrom";
    }

    // The typed text is played, from question 1 of the quiz played; the file, gone before the
    // try-out, is neither read nor written, and the document is the same afterwards.
    void playsTheUnsavedText()
    {
        QFETCH(QString, sample);
        QFETCH(int, question);
        QFETCH(QString, actionName);
        EditorWindow window;
        QStringList asked;
        window.dialogs().message = [&](const QString& text) { asked << text; };
        window.dialogs().askReload = [&](const QString& name) {
            asked << name;
            return false;
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString path = copyOf(m_dir, sample);
        QVERIFY(window.openFile(path));
        window.selectQuestion(question);
        // The next question the pupil meets after answering; none: the summary.
        const QString next = actionName == u"actionTryFrom"
                                 ? window.document().question(question + 1).question.trimmed()
                                 : QString();
        typeWithoutLeaving(window, QuizField::Question, QStringLiteral("Domanda provata?"));
        QVERIFY(QFile::remove(path));

        QString shownFirst;
        QString shownNext;
        QString title;
        qint16 number = -1;
        WhenShown whenShown([&](Form1& form) {
            title = form.windowTitle();
            shownFirst = form.quizScreen().caption(Control::lblVelmo);
            number = form.player().state().questionNumber;
            form.player().Option_Click(1);
            form.player().cmdOK_Click();
            form.player().cmdNewVelmo_Click();
            shownNext = form.quizScreen().caption(Control::lblVelmo);
            form.close();
        });
        action(window, qPrintable(actionName))->trigger();

        QVERIFY(whenShown.ran());
        QCOMPARE(shownFirst.trimmed(), QStringLiteral("Domanda provata?"));
        QVERIFY2(title.contains(sample) && title.contains(QString::number(question + 1)),
                 qPrintable(title));
        if (sample == u"verifica.vlm")
            QCOMPARE(number, qint16(1));
        if (next.isEmpty())
            QVERIFY2(shownNext.contains(u"TERMINATE"), qPrintable(shownNext));
        else
            QCOMPARE(shownNext.trimmed(), next);

        // Back in the editor: the typed text is in the document, as one change not yet saved.
        QCOMPARE(window.document().question(question).question.trimmed(),
                 QStringLiteral("Domanda provata?"));
        QCOMPARE(window.undoStack().count(), 1);
        QVERIFY(window.isVisible());
        QVERIFY(window.findChildren<Form1*>().isEmpty());
        QVERIFY(!QFile::exists(path));
        QVERIFY(QApplication::quitOnLastWindowClosed());
        // What was asked of the teacher concerns the file removed, never the try-out.
        for (const QString& text : std::as_const(asked))
            QVERIFY2(!text.contains(u"Domanda provata"), qPrintable(text));
    }

    void endsOnlyItsWindow_data()
    {
        QTest::addColumn<bool>("esci");
        QTest::newRow("esci") << true;
        QTest::newRow("close box") << false;
    }

    // A timed question shows its countdown; Esci or the close box end the wait at once and close
    // the try-out window only, its about box with it, and the program goes on. The window opens no
    // file: no File > Apri, no start button, no drops.
    void endsOnlyItsWindow()
    {
        QFETCH(bool, esci);
        EditorWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.openFile(copyOf(m_dir, QStringLiteral("verifica.vlm"))));
        window.selectQuestion(2); // 15 seconds to answer
        const QByteArray before = window.document().bytes();

        bool counting = false;
        bool timerStopped = false;
        bool opensNoFile = false;
        QPointer<Form1> tryOutWindow;
        QPointer<QWidget> aboutBox;
        bool aboutShown = false;
        WhenShown whenShown([&](Form1& form) {
            tryOutWindow = &form;
            opensNoFile = !action(form, "mnuApri") && !form.acceptDrops() &&
                          !form.findChild<QWidget*>(QStringLiteral("Command1"))->isVisible();
            QTRY_VERIFY(form.findChild<QWidget*>(QStringLiteral("lblTime"))->isVisible());
            counting = !form.quizScreen().caption(Control::lblTime).isEmpty();
            form.mnuInfo_Click();
            aboutBox = form.aboutBox().box();
            aboutShown = aboutBox && aboutBox->isVisible();
            if (esci)
                action(form, "mnuEsci")->trigger();
            else
                form.close();
            timerStopped = !form.quizScreen().timerEnabled();
        });
        QElapsedTimer elapsed;
        elapsed.start();
        action(window, "actionTryQuestion")->trigger();
        QVERIFY2(elapsed.elapsed() < 10000, "the wait went on after the window was closed");

        QVERIFY(whenShown.ran());
        QVERIFY(opensNoFile);
        QVERIFY(counting);
        QVERIFY(timerStopped);
        QVERIFY(!tryOutWindow);
        QVERIFY(aboutShown);
        QVERIFY(!aboutBox || !aboutBox->isVisible());
        QVERIFY(QApplication::quitOnLastWindowClosed());
        QVERIFY(window.isVisible());
        QCOMPARE(window.document().bytes(), before);
        QVERIFY(window.undoStack().isClean());
    }

    // What cannot be played alone is said, and nothing is shown; without a question, nothing
    // happens but a word in the status bar.
    void refusals()
    {
        EditorWindow window;
        QStringList said;
        window.dialogs().message = [&](const QString& text) { said << text; };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        action(window, "actionTryQuestion")->trigger();
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("Non c'è una domanda da provare."));

        // A one-character question would make a quiz of its own read as a record quiz.
        const QString path = m_dir.filePath(QStringLiteral("breve.vlm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Prima?\r\n\r\nA\r\nB\r\n#1\r\nx\r\n\r\nC\r\nD\r\n#2\r\n");
        file.close();
        QVERIFY(window.openFile(path));
        window.selectQuestion(1);
        action(window, "actionTryQuestion")->trigger();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.constFirst().contains(
                     u"Domanda 2, testo della domanda: un testo di un solo carattere"),
                 qPrintable(said.constFirst()));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestEditorTryOut)
#include "tst_editor_tryout.moc"
