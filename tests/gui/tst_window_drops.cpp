#include "tests/gui/WindowTest.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <optional>

// Files dropped on the window: which one is opened, what is refused, and a drop during a
// timed wait.
class TestWindowDrops : public WindowTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void droppedFiles_data();
    void droppedFiles();
    void dropDuringATimedWait();
    void dropsRefused();
};

void TestWindowDrops::init()
{
    showWindow();
}

void TestWindowDrops::cleanup()
{
    closeWindow();
}

void TestWindowDrops::droppedFiles_data()
{
    QTest::addColumn<QStringList>("dropped"); // names in the test folder; "http:" ones are not
    QTest::addColumn<QString>("opened");      // the file opened and remembered for the dialog
    QTest::addColumn<QString>("question");    // the question on screen after the drop
    QTest::addColumn<QStringList>("messages");
    const QString onlyTheFirst = QStringLiteral(
        "Si gioca un quiz alla volta: dei file trascinati si apre solo il primo, «uno.vlm».");
    const QString empty = QStringLiteral("Il file «vuoto.vlm» è vuoto.");
    // clang-format off
    QTest::newRow("one_quiz")       << QStringList{"uno.vlm"}
                                    << "uno.vlm"   << "\r\nUno?"   << QStringList{};
    QTest::newRow("three_files")    << QStringList{"uno.vlm", "altro.vlm", "note.txt"}
                                    << "uno.vlm"   << "\r\nUno?"   << QStringList{onlyTheFirst};
    // Only local files count: a link from a web page is not a file.
    QTest::newRow("link_then_quiz") << QStringList{"http://example.org/a.vlm", "altro.vlm"}
                                    << "altro.vlm" << "\r\nAltro?" << QStringList{};
    // The same checks as for a file chosen in the dialog.
    QTest::newRow("not_a_quiz")     << QStringList{"vuoto.vlm"}
                                    << "vuoto.vlm" << QString()    << QStringList{empty};
    // clang-format on
}

void TestWindowDrops::droppedFiles()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, opened);
    QFETCH(QString, question);
    QFETCH(QStringList, messages);
    QTemporaryDir dir;
    writeFile(dir.filePath("uno.vlm"), kTwoQuestions);
    writeFile(dir.filePath("altro.vlm"), "Altro?\r\n\r\nsi\r\nno\r\n#1\r\n");
    writeFile(dir.filePath("vuoto.vlm"), QByteArray());
    QStringList shown;
    dialogs().setMessageBoxHandler([&shown](const QString& text) { shown << text; });
    QList<QUrl> urls;
    for (const QString& name : dropped)
        urls << (name.startsWith(u"http:") ? QUrl(name) : QUrl::fromLocalFile(dir.filePath(name)));
    QMimeData data;
    data.setUrls(urls);
    QVERIFY(drop(data));

    // Opened after the drop is over, as File > Apri opens a choice.
    QTRY_VERIFY(!child("Command1")->isVisible());
    QCOMPARE(m_form->player().state().fileName, dir.filePath(opened));
    QCOMPARE(screen().caption(Control::lblVelmo), question);
    QCOMPARE(shown, messages);
    QCOMPARE(child("cmdOK")->isVisible(), !question.isEmpty());
    QString offered;
    dialogs().setFileChooser([&offered](const QString& last) -> std::optional<QString> {
        offered = last;
        return std::nullopt;
    });
    m_form->mnuApri_Click();
    QCOMPARE(offered, dir.filePath(opened));
}

void TestWindowDrops::dropDuringATimedWait()
{
    // A record quiz whose first question waits 30 seconds for its answer.
    QTemporaryDir dir;
    const QString timed = writeFile(dir.filePath("attesa.vlm"), timedRecordQuiz());
    const QString other = writeFile(dir.filePath("uno.vlm"), kTwoQuestions);
    dialogs().setFileChooser([&](const QString&) { return std::optional<QString>(timed); });

    // Another quiz is dropped at the first event handled once the countdown shows.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(other)});
    bool taken = false;
    QTimer whenWaiting;
    connect(&whenWaiting, &QTimer::timeout, m_form, [&] {
        if (!child("lblTime")->isVisible())
            return;
        whenWaiting.stop();
        taken = drop(data);
    });
    whenWaiting.start(0);
    QElapsedTimer elapsed;
    elapsed.start();
    m_form->mnuApri_Click();

    // The wait ended for the dropped quiz; the interrupted question was not judged.
    QVERIFY(taken);
    QVERIFY2(elapsed.elapsed() < 5000, "the wait went on after another quiz was dropped");
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
    QCOMPARE(m_form->player().state().fileName, other);
    QCOMPARE(m_form->player().state().wrongCount, qint16(0));
    QVERIFY(!child("lblTime")->isVisible());
}

void TestWindowDrops::dropsRefused()
{
    QTemporaryDir dir;
    const QString quiz = writeFile(dir.filePath("uno.vlm"), kTwoQuestions);
    QMimeData text;
    text.setText(quiz);
    QVERIFY(!drop(text));
    QMimeData link;
    link.setUrls({QUrl("https://example.org/uno.vlm")});
    QVERIFY(!drop(link));

    // While a modal box is open the window takes nothing, as it takes no click.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(quiz)});
    QDialog box(m_form);
    box.setModal(true);
    box.show();
    QTRY_COMPARE(QApplication::activeModalWidget(), &box);
    QVERIFY(!drop(file));
    box.close();
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCoreApplication::processEvents();
    QVERIFY(child("Command1")->isVisible());
    QCOMPARE(screen().caption(Control::lblVelmo), QString());
    QVERIFY(drop(file));
    QTRY_COMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
}

QTEST_MAIN(TestWindowDrops)
#include "tst_window_drops.moc"
