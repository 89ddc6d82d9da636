#include "about/frmAbout.h"
#include "tests/gui/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

// Timer1's tick, the about box opened from the window, and the ways the program ends: File >
// Esci and the window closed, also in the middle of a timed wait.
class TestWindowEnding : public WindowTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void esciEndsTheProgram();
    void timerTicks();
    void infoShowsOneAboutBox();
    void aboutBoxOutlivesTheClosedWindow();
    void waitEnds_data();
    void waitEnds();
};

void TestWindowEnding::init()
{
    showWindow();
}

void TestWindowEnding::cleanup()
{
    closeWindow();
}

void TestWindowEnding::esciEndsTheProgram()
{
    QSignalSpy closed(m_form, &QObject::destroyed);
    auto* esci = m_form->findChild<QAction*>("mnuEsci");
    QVERIFY(esci);
    esci->trigger();
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->player().isEnding());
    QCOMPARE(m_sound.calls.last(), QStringLiteral("Command=close"));
}

void TestWindowEnding::timerTicks()
{
    // Timer1 is on from the start, ticks once a second and each tick counts a second. The tick
    // is handed to the timer as the event loop hands it, without waiting for it.
    auto* timer = m_form->findChild<QTimer*>("Timer1");
    QVERIFY(timer);
    QVERIFY(screen().timerEnabled());
    QCOMPARE(timer->interval(), 1000);
    const qint16 before = m_form->player().state().elapsedSeconds;
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
    QVERIFY(m_form->player().state().elapsedSeconds > before);
    screen().setTimerEnabled(false);
    QVERIFY(!screen().timerEnabled());
}

void TestWindowEnding::infoShowsOneAboutBox()
{
    auto* info = m_form->findChild<QAction*>("mnuInfo");
    info->trigger();
    frmAbout* box = m_form->aboutBox().box();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    info->trigger();
    QCOMPARE(m_form->aboutBox().box(), box);
    QCOMPARE(m_form->findChildren<frmAbout*>().size(), 1);

    // File > Esci ends the program with the box open: both windows go.
    QPointer<frmAbout> watched(box);
    m_form->findChild<QAction*>("mnuEsci")->trigger();
    QVERIFY(!m_form->isVisible());
    QVERIFY(!watched || !watched->isVisible());
}

void TestWindowEnding::aboutBoxOutlivesTheClosedWindow()
{
    m_form->mnuInfo_Click();
    QPointer<frmAbout> box(m_form->aboutBox().box());
    QVERIFY(box);
    m_form->close();
    QVERIFY(!m_form->isVisible());
    QVERIFY(box->isVisible());
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    box->close();
    QTRY_VERIFY(!box);
    QApplication::setQuitOnLastWindowClosed(true);
}

void TestWindowEnding::waitEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("window_closed") << "close";
    QTest::newRow("esci") << "esci";
}

void TestWindowEnding::waitEnds()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("attesa.vlm"), timedRecordQuiz());
    dialogs().setFileChooser([&](const QString&) { return std::optional<QString>(file); });

    // The program is told to end at the first event handled once the wait has begun, that is
    // once the countdown shows.
    QTimer whenWaiting;
    connect(&whenWaiting, &QTimer::timeout, m_form, [&] {
        if (!child("lblTime")->isVisible())
            return;
        whenWaiting.stop();
        if (how == u"close")
            m_form->close();
        else
            m_form->findChild<QAction*>("mnuEsci")->trigger();
    });
    whenWaiting.start(0);
    QElapsedTimer elapsed;
    elapsed.start();
    m_form->mnuApri_Click();
    QVERIFY2(elapsed.elapsed() < 5000, "the wait went on after the program was told to end");
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->player().isEnding());
    // The interrupted question was not judged.
    QCOMPARE(m_form->player().state().wrongCount, qint16(0));
    QCOMPARE(screen().caption(Control::txtAnswer), QString());
}

QTEST_MAIN(TestWindowEnding)
#include "tst_window_ending.moc"
