/*
 * Each test starts from a freshly shown window and compares its live widgets with fixed numbers
 * and texts, so a moved control or a changed default shows up as a failed row or check. The two
 * table-driven tests differ: one looks up real widgets by object name, the other calls the placing
 * function with made-up screen areas and needs no such screen. The sizes used to measure texts
 * outside the window are compared with what the labels really offer. The tests share only the
 * window made by the base class, so they may run in any order.
 */
#include "app/CaptionControls.h"
#include "app/WindowPlace.h"
#include "display/Form1Places.h"
#include "tests/gui/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

// The main window as it opens: the place and size of every control, its captions, colours,
// fonts, keyboard order and menu, and where on the screen the window opens.
class TestWindowLayout : public WindowTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void geometry_data();
    void geometry();
    void textPlacesAsVelmoCheckMeasures();
    void initialState();
    void windowPlace_data();
    void windowPlace();
    void looks();
    void menu();
    void fixedLayout();
};

// Qt Test calls this before every test function and again for each data row, so a caption or size
// changed by one test can't reach the next.
void TestWindowLayout::init()
{
    showWindow();
}

// Runs after each test or row, also when a check in it failed.
void TestWindowLayout::cleanup()
{
    closeWindow();
}

// Each rectangle is relative to the parent named in its row, not to the window. Picture1 at (13,
// 51) in Frame4 at (296, 146) therefore lies at (309, 197) in client.
void TestWindowLayout::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");
    // The window's layout in pixels at 96 dpi (twips / 15).
    // clang-format off
    QTest::newRow("Frame1")      << "Frame1"      << "client" << QRect(  1,   1, 294, 526);
    QTest::newRow("lblVelmo")    << "lblVelmo"    << "Frame1" << QRect( 10,  20, 272, 126);
    // The options follow each other every 53 pixels: 49 of height and a gap of 4. Option3 sits one
    // pixel further right than the others, and the row keeps that.
    QTest::newRow("Option1")     << "Option1"     << "Frame1" << QRect( 28, 164, 233,  49);
    QTest::newRow("Option2")     << "Option2"     << "Frame1" << QRect( 28, 217, 233,  49);
    QTest::newRow("Option3")     << "Option3"     << "Frame1" << QRect( 29, 270, 233,  49);
    QTest::newRow("Option4")     << "Option4"     << "Frame1" << QRect( 28, 323, 233,  49);
    QTest::newRow("Option5")     << "Option5"     << "Frame1" << QRect( 28, 376, 233,  49);
    // The three push buttons lie on top of each other, cmdNewVelmo one pixel to the left, so they
    // can't usefully be visible together; initialState() finds only Command1 shown.
    QTest::newRow("Command1")    << "Command1"    << "Frame1" << QRect( 72, 472, 153,  40);
    QTest::newRow("cmdNewVelmo") << "cmdNewVelmo" << "Frame1" << QRect( 71, 472, 153,  40);
    QTest::newRow("cmdOK")       << "cmdOK"       << "Frame1" << QRect( 72, 472, 153,  40);
    QTest::newRow("Frame2")      << "Frame2"      << "client" << QRect(296,   1, 309, 109);
    QTest::newRow("txtAnswer")   << "txtAnswer"   << "Frame2" << QRect( 11,  20, 289,  80);
    QTest::newRow("Frame3")      << "Frame3"      << "client" << QRect(606,   1, 186, 109);
    QTest::newRow("Label1")      << "Label1"      << "Frame3" << QRect( 10,  21,  74,  41);
    QTest::newRow("Label2")      << "Label2"      << "Frame3" << QRect(101,  20,  74,  41);
    QTest::newRow("Text1")       << "Text1"       << "Frame3" << QRect( 20,  75,  55,  22);
    QTest::newRow("Text2")       << "Text2"       << "Frame3" << QRect(112,  75,  55,  22);
    QTest::newRow("lblTime")     << "lblTime"     << "client" << QRect(308, 117, 282,  22);
    QTest::newRow("Frame4")      << "Frame4"      << "client" << QRect(296, 146, 496, 381);
    QTest::newRow("Picture1")    << "Picture1"    << "Frame4" << QRect( 13,  51, 472, 292);
    // clang-format on
}

void TestWindowLayout::geometry()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    QWidget* w = child(qPrintable(name));
    QVERIFY(w);
    // The parent is checked before the rectangle, because the same numbers under another frame
    // would be another place on screen.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), rect);
}

void TestWindowLayout::textPlacesAsVelmoCheckMeasures()
{
    // velmo-check measures the texts in these sizes and fonts: the window must draw them so.
    auto* question = m_form->findChild<CaptionLabel*>("lblVelmo");
    auto* correction = m_form->findChild<CaptionLabel*>("txtAnswer");
    // contentsRect() leaves out the label's frame, so this is smaller than the 272 x 126 that
    // geometry() checks. A thicker frame would pass there and fail here.
    QCOMPARE(question->contentsRect().size(), questionTextSize());
    QCOMPARE(correction->contentsRect().size(), correctionTextSize());
    QCOMPARE(question->font(), windowFont(true));
    QCOMPARE(correction->font(), windowFont(true));
    // An option's text is drawn by a label inside the button, so the size and font are taken from
    // that label and not from the button.
    for (int i = 1; i <= 5; ++i) {
        CaptionLabel* answer =
            m_form->findChild<OptionButton*>(QStringLiteral("Option%1").arg(i))->captionLabel();
        QCOMPARE(answer->contentsRect().size(), answerTextSize());
        QCOMPARE(answer->font(), windowFont());
    }
}

void TestWindowLayout::initialState()
{
    QCOMPARE(m_form->centralWidget()->size(), QSize(792, 554));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("VELMO  2002 - gli autori di VELMO"));
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_form->windowFlags() & Qt::WindowCloseButtonHint);
    // frameGeometry() includes the title bar, so the 15 pixels run to the outer edge. The screen's
    // own top is subtracted because a primary screen needn't start at 0.
    QCOMPARE(m_form->frameGeometry().top() - QGuiApplication::primaryScreen()->geometry().top(),
             15);

    QCOMPARE(screen().caption(Control::Frame1), QStringLiteral("Domanda:"));
    QCOMPARE(screen().caption(Control::Frame2), QStringLiteral("Correzione:"));
    QCOMPARE(screen().caption(Control::Frame3), QString());
    QCOMPARE(screen().caption(Control::Frame4), QStringLiteral("Immagini:"));
    QCOMPARE(screen().caption(Control::Label1), QStringLiteral("Risposte esatte :"));
    QCOMPARE(screen().caption(Control::Label2), QStringLiteral("Risposte errate :"));
    QCOMPARE(screen().caption(Control::Command1), QStringLiteral("&Apri un nuovo quiz"));
    QCOMPARE(screen().caption(Control::cmdNewVelmo), QStringLiteral("&Nuova domanda"));
    QCOMPARE(screen().caption(Control::cmdOK), QStringLiteral("C&onferma la risposta"));
    for (Control c : {Control::lblVelmo, Control::txtAnswer, Control::Text1, Control::Text2,
                      Control::lblTime, Control::Option5})
        QCOMPARE(screen().caption(c), QString());
    // Options 1 to 4 start with a single space, while Option5 above is empty.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(screen().caption(optionControl(i)), QStringLiteral(" "));

    for (const char* name : {"lblTime", "cmdNewVelmo", "cmdOK"})
        QVERIFY2(!child(name)->isVisible(), name);
    for (const char* name : {"lblVelmo", "Option1", "Option2", "Option3", "Option4", "Option5",
                             "Command1", "txtAnswer", "Text1", "Text2", "Picture1"}) {
        QVERIFY2(child(name)->isVisible(), name);
        QVERIFY2(child(name)->isEnabled(), name);
    }
    for (int i = 1; i <= 5; ++i)
        QVERIFY(!m_form->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i))->isChecked());
    QVERIFY(screen().timerEnabled());
    // Qt reports a focus widget only while a window of the program is active, so this check also
    // needs showWindow() to have activated it.
    QCOMPARE(QApplication::focusWidget(), child("Command1"));
    // The picture label holds a pixmap of its full size before any quiz is opened.
    QCOMPARE(m_form->findChild<QLabel*>("Picture1")->pixmap().size(), QSize(472, 292));
    QCOMPARE(screen().picturePlace(), child("Picture1")->pos());
    QVERIFY(!m_form->windowIcon().isNull());
}

// Across, the window is centred: (1024 - 792) / 2 = 116. Down, it moves up if its bottom would
// leave the area: 580 - 576 = 4 instead of 15. Where it doesn't fit at all, the area's left or top
// edge wins, as with 24 for a height of 500.
void TestWindowLayout::windowPlace_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    // The window (792 x 576 pixels) in an area; its top belongs 15 pixels below the area's top.
    // clang-format off
    QTest::newRow("1024x768")             << QRect(    0,  0, 1024,  768) << QPoint(  116, 15);
    QTest::newRow("panel_on_top")         << QRect(    0, 32, 1280,  992) << QPoint(  244, 47);
    QTest::newRow("screen_on_the_left")   << QRect(-1280,  0, 1280, 1024) << QPoint(-1036, 15);
    QTest::newRow("800x600_just_fits")    << QRect(    0,  0,  800,  600) << QPoint(    4, 15);
    QTest::newRow("bottom_pulled_up")     << QRect(    0,  0, 1024,  580) << QPoint(  116,  4);
    QTest::newRow("taller_than_the_area") << QRect(    0, 24, 1024,  500) << QPoint(  116, 24);
    // 1280 x 1024 at scale factor 2: the area is 640 x 512 and the window larger both ways.
    QTest::newRow("1280x1024_at_scale_2") << QRect(    0,  0,  640,  512) << QPoint(    0,  0);
    // The two directions are decided apart: too wide, so it starts at the left edge 1920, yet the
    // height fits and the top keeps its 15 pixels.
    QTest::newRow("wider_than_a_screen")  << QRect( 1920,  0,  640, 1024) << QPoint( 1920, 15);
    // clang-format on
}

void TestWindowLayout::windowPlace()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    // The leading :: is needed, since this test's own name hides the free function inside the
    // class.
    QCOMPARE(::windowPlace(area, QSize(792, 576), 15), place);
}

void TestWindowLayout::looks()
{
    const auto* question = m_form->findChild<CaptionLabel*>("lblVelmo");
    QCOMPARE(question->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(question->font().pointSize(), 12);
    QVERIFY(question->font().bold());
    QVERIFY(question->alignment() & Qt::AlignHCenter);
    QCOMPARE(question->palette().color(QPalette::Window), QColor(255, 255, 192));
    QCOMPARE(question->frameShape(), QFrame::Box);
    QCOMPARE(m_form->findChild<CaptionLabel*>("txtAnswer")->palette().color(QPalette::Window),
             QColor(128, 255, 255));
    QCOMPARE(m_form->findChild<CaptionLabel*>("Text1")->palette().color(QPalette::Window),
             QColor(128, 255, 128));
    QCOMPARE(m_form->findChild<CaptionLabel*>("Text2")->palette().color(QPalette::Window),
             QColor(255, 128, 128));
    QCOMPARE(m_form->findChild<QPushButton*>("cmdNewVelmo")->palette().color(QPalette::Button),
             QColor(255, 255, 192));
    QCOMPARE(m_form->findChild<QPushButton*>("cmdOK")->palette().color(QPalette::Button),
             QColor(128, 255, 255));
    QVERIFY(!m_form->findChild<CaptionLabel*>("Label1")->font().bold());
    QCOMPARE(m_form->findChild<CaptionLabel*>("Label1")->frameShape(), QFrame::NoFrame);

    // Keyboard order: the three buttons, then the options 2, 3, 1, 5, 4.
    QStringList order;
    // The focus chain also holds frames, labels and hidden widgets. Those that don't take Tab are
    // skipped; hidden buttons stay in the list, so cmdOK and cmdNewVelmo are counted though not
    // shown yet.
    QWidget* w = child("Command1");
    for (int i = 0; i < 8; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w && !(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
    }
    QCOMPARE(order, (QStringList{"Command1", "cmdOK", "cmdNewVelmo", "Option2", "Option3",
                                 "Option1", "Option5", "Option4"}));
}

void TestWindowLayout::menu()
{
    const QList<QAction*> bar = m_form->menuBar()->actions();
    // A failed QCOMPARE leaves the test at once, so the at() calls below never go past the end of
    // the list.
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar.at(0)->text(), QStringLiteral("&File"));
    QVERIFY(bar.at(0)->menu());
    QCOMPARE(bar.at(1)->text(), QStringLiteral("&Info..."));
    QVERIFY(!bar.at(1)->menu());
    const QList<QAction*> file = bar.at(0)->menu()->actions();
    QCOMPARE(file.size(), 2);
    QCOMPARE(file.at(0)->text(), QStringLiteral("&Apri"));
    QCOMPARE(file.at(1)->text(), QStringLiteral("&Esci"));
}

void TestWindowLayout::fixedLayout()
{
    // A long question does not make the label grow; a larger window keeps the layout.
    auto* question = m_form->findChild<QLabel*>("lblVelmo");
    // Thirty words of 40 letters, each with a space, make 1230 characters after the line end.
    screen().setCaption(Control::lblVelmo,
                        QStringLiteral("\r\n") + QString(40, u'x').append(u' ').repeated(30));
    QCOMPARE(question->geometry(), QRect(10, 20, 272, 126));
    m_form->resize(1100, 800);
    // The new size may reach the central widget only through the event loop, so the test waits for
    // it before looking at the controls.
    QTRY_COMPARE(m_form->centralWidget()->width(), 1100);
    QCOMPARE(child("Frame4")->geometry(), QRect(296, 146, 496, 381));
    QCOMPARE(question->geometry(), QRect(10, 20, 272, 126));
}

QTEST_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
