/*
 * Drives a real Form1 window through Qt Test and compares what it shows with fixed expectations.
 * Around each test, and around each row of a data-driven test, init() builds and shows a new
 * window on a fake sound device and cleanup() deletes it, so screen and player state do not carry
 * over. A test acts on the window through captions, clicks, keys, actions or drops, then reads the
 * result from the widgets, from screen() or from the player's state. File choices and message
 * boxes are answered by handlers set through dialogs(), which must be in place before the action
 * that needs them. Tests of the keyboard focus first make the window the active one.
 */
#include "about/frmAbout.h"
#include "app/CaptionControls.h"
#include "app/Form1.h"
#include "app/Translation.h"
#include "app/WindowPlace.h"
#include "display/CaptionText.h"
#include "display/Form1Places.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, and the helpers below stand outside the slots so that they are not
// run as tests.
class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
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
    void accessKeys_data();
    void accessKeys();
    void labelsShowAccessKeys();
    void optionClicks();
    void optionsAreOneGroupAndClearable();
    void arrowKeysCheckTheNextOption_data();
    void arrowKeysCheckTheNextOption();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void focusFollowsTheQuestion_data();
    void focusFollowsTheQuestion();
    void fixedLayout();
    void longQuestionDrawnWhole();
    void longAnswerShowsItsBeginning();
    void spaceOnStartOpensTheDialog();
    void fileDialog();
    void fileDialogShowsNamesWhole();
    void qtDialogsSpeakItalian();
    void esciEndsTheProgram();
    void timerTicks();
    void infoShowsOneAboutBox();
    void aboutBoxOutlivesTheClosedWindow();
    void waitEnds_data();
    void waitEnds();
    void fileGivenAtStart();
    void fileGivenAtStartCannotBeOpened_data();
    void fileGivenAtStartCannotBeOpened();
    void droppedFiles_data();
    void droppedFiles();
    void dropDuringATimedWait();
    void dropsRefused();

private:
    QWidget* child(const char* name) const;
    // Drags `data` onto the window's picture frame and drops it there, as the desktop does;
    // true when the window took the drop.
    bool drop(const QMimeData& data);
    // Both accessors, like child() and drop(), go through m_form unchecked, so they work just
    // between init() and cleanup().
    WidgetScreen& screen() const { return m_form->quizScreen(); }
    Dialogs& dialogs() const { return m_form->dialogs(); }
    // Lives as long as the test object and so outlasts the windows that use it. Nothing here
    // empties its list of calls between tests, so a check should look at the last call and not at
    // the whole list.
    FakeSound m_sound;
    // Owned by this class: made in init(), deleted in cleanup(). Closing the window in a test
    // hides it but must leave the object alive, since the checks after it still read its state.
    Form1* m_form = nullptr;
};

QWidget* TestForm1::child(const char* name) const
{
    // Searches the whole tree below the window by object name. An unknown name gives null, and
    // most callers use the result at once, so a renamed control shows up as a crash unless
    // geometry() has reported it first.
    return m_form->findChild<QWidget*>(QLatin1String(name));
}

bool TestForm1::drop(const QMimeData& data)
{
    // The events are sent to the window itself, so the position must be in its coordinates. Point
    // 100,100 of Frame4 lies within Picture1, which covers 13,51 to 484,342 there, so this is a
    // drop over the start picture.
    const QPoint at = child("Frame4")->mapTo(m_form, QPoint(100, 100));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_form, &enter);
    // A window that refuses the drag when it enters gets no drop from the desktop, so none is sent
    // here either.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_form, &dropped);
    // Tells just that the drop was taken. The file is opened later from the event loop, so callers
    // wait for the effect with QTRY macros.
    return dropped.isAccepted();
}

void TestForm1::initTestCase()
{
    // Qt's file dialogs keep their columns and folders in settings of their own: the tests
    // keep them apart from the user's and start from none.
    QStandardPaths::setTestModeEnabled(true);
    // Comes after the switch to test mode, or the user's own settings could be the ones cleared.
    // Removing the group name removes every key below it, and the temporary QSettings writes the
    // change out as it is destroyed at the end of the statement.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
        .remove(QStringLiteral("FileDialog"));
}

void TestForm1::init()
{
    // A new window for each run means the start state is there again: start button shown, no quiz
    // loaded, nothing chosen.
    m_form = new Form1(m_sound);
    m_form->show();
    // Visibility, focus and grabbed images mean something once the window is on the screen. If
    // this check fails, Qt Test skips the test function itself.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestForm1::cleanup()
{
    // Runs after a failed test too, so a QVERIFY that returns early from a test does not leak the
    // window. Deleting it takes its child widgets along.
    delete m_form;
    m_form = nullptr;
}

void TestForm1::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // Each rectangle is relative to the parent named beside it, as QWidget::geometry() reports it,
    // and not to the window.
    QTest::addColumn<QRect>("rect");
    // The window's layout in pixels at 96 dpi (twips / 15).
    QTest::newRow("Frame1") << "Frame1"
                            << "client" << QRect(1, 1, 294, 526);
    QTest::newRow("lblVelmo") << "lblVelmo"
                              << "Frame1" << QRect(10, 20, 272, 126);
    QTest::newRow("Option1") << "Option1"
                             << "Frame1" << QRect(28, 164, 233, 49);
    QTest::newRow("Option2") << "Option2"
                             << "Frame1" << QRect(28, 217, 233, 49);
    // The 29 is meant: this option stands one pixel right of its neighbours at 28. The arrow key
    // tests rely on that offset to show that Right does not jump to it.
    QTest::newRow("Option3") << "Option3"
                             << "Frame1" << QRect(29, 270, 233, 49);
    QTest::newRow("Option4") << "Option4"
                             << "Frame1" << QRect(28, 323, 233, 49);
    QTest::newRow("Option5") << "Option5"
                             << "Frame1" << QRect(28, 376, 233, 49);
    // The three push buttons lie on top of each other, with cmdNewVelmo one pixel further left, so
    // which of them can be used is decided by visibility alone.
    QTest::newRow("Command1") << "Command1"
                              << "Frame1" << QRect(72, 472, 153, 40);
    QTest::newRow("cmdNewVelmo") << "cmdNewVelmo"
                                 << "Frame1" << QRect(71, 472, 153, 40);
    QTest::newRow("cmdOK") << "cmdOK"
                           << "Frame1" << QRect(72, 472, 153, 40);
    QTest::newRow("Frame2") << "Frame2"
                            << "client" << QRect(296, 1, 309, 109);
    QTest::newRow("txtAnswer") << "txtAnswer"
                               << "Frame2" << QRect(11, 20, 289, 80);
    QTest::newRow("Frame3") << "Frame3"
                            << "client" << QRect(606, 1, 186, 109);
    QTest::newRow("Label1") << "Label1"
                            << "Frame3" << QRect(10, 21, 74, 41);
    QTest::newRow("Label2") << "Label2"
                            << "Frame3" << QRect(101, 20, 74, 41);
    QTest::newRow("Text1") << "Text1"
                           << "Frame3" << QRect(20, 75, 55, 22);
    QTest::newRow("Text2") << "Text2"
                           << "Frame3" << QRect(112, 75, 55, 22);
    QTest::newRow("lblTime") << "lblTime"
                             << "client" << QRect(308, 117, 282, 22);
    QTest::newRow("Frame4") << "Frame4"
                            << "client" << QRect(296, 146, 496, 381);
    QTest::newRow("Picture1") << "Picture1"
                              << "Frame4" << QRect(13, 51, 472, 292);
}

void TestForm1::geometry()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    QWidget* w = child(qPrintable(name));
    QVERIFY(w);
    // Checked before the rectangle, because the numbers below are meaningless if the control sits
    // in another container.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), rect);
}

void TestForm1::textPlacesAsVelmoCheckMeasures()
{
    // velmo-check measures the texts in these sizes and fonts: the window must draw them so.
    auto* question = m_form->findChild<CaptionLabel*>("lblVelmo");
    auto* correction = m_form->findChild<CaptionLabel*>("txtAnswer");
    // contentsRect() is what remains inside the frame, so a changed border width or margin fails
    // here even when the outer geometry is still right.
    QCOMPARE(question->contentsRect().size(), questionTextSize());
    QCOMPARE(correction->contentsRect().size(), correctionTextSize());
    QCOMPARE(question->font(), windowFont(true));
    QCOMPARE(correction->font(), windowFont(true));
    // An option's text is drawn by a label of its own inside the button, and that label is what
    // has to match the measured size. Answers use the plain window font, question and correction
    // the one asked for with true, which is bold.
    for (int i = 1; i <= 5; ++i) {
        CaptionLabel* answer =
            m_form->findChild<OptionButton*>(QStringLiteral("Option%1").arg(i))->captionLabel();
        QCOMPARE(answer->contentsRect().size(), answerTextSize());
        QCOMPARE(answer->font(), windowFont());
    }
}

void TestForm1::initialState()
{
    QCOMPARE(m_form->centralWidget()->size(), QSize(792, 554));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("VELMO  2002 - gli autori di VELMO"));
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_form->windowFlags() & Qt::WindowCloseButtonHint);
    // The same 15 pixels that windowPlace() is given as its third argument, seen here on the real
    // window with its frame.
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
    // These start out truly empty, Option5 among them, while the first four options hold one
    // space. The loop below therefore stops at 4.
    for (Control c : {Control::lblVelmo, Control::txtAnswer, Control::Text1, Control::Text2,
                      Control::lblTime, Control::Option5})
        QCOMPARE(screen().caption(c), QString());
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(screen().caption(optionControl(i)), QStringLiteral(" "));

    // isVisible() is true just when the parents are shown as well, so these checks depend on the
    // wait in init().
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
    QCOMPARE(QApplication::focusWidget(), child("Command1"));
    // The start picture has exactly the size of its label, 472 x 292, so it is shown neither
    // scaled nor cropped.
    QCOMPARE(m_form->findChild<QLabel*>("Picture1")->pixmap().size(), QSize(472, 292));
    // The place is counted within Frame4, like pos(): at the start both are 13,51.
    QCOMPARE(screen().picturePlace(), child("Picture1")->pos());
    QVERIFY(!m_form->windowIcon().isNull());
}

void TestForm1::windowPlace_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("place");
    // The window is 792 x 576 pixels; its top belongs 15 pixels below the area's top.
    const QSize window(792, 576);
    // The rows centre the window across the area: (1024 - 792) / 2 = 116. Down the area they leave
    // 15 pixels above it when there is room.
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << window << QPoint(116, 15);
    // The area's own origin is added: 32 + 15 = 47 from the top, and (1280 - 792) / 2 = 244 from
    // the left.
    QTest::newRow("panel_on_top") << QRect(0, 32, 1280, 992) << window << QPoint(244, 47);
    // An area left of the main screen has negative coordinates: -1280 + 244 = -1036. A negative
    // result is right here and must not be clamped to 0.
    QTest::newRow("second_screen_on_the_left")
        << QRect(-1280, 0, 1280, 1024) << window << QPoint(-1036, 15);
    QTest::newRow("800x600_just_fits") << QRect(0, 0, 800, 600) << window << QPoint(4, 15);
    // Just 580 - 576 = 4 pixels are spare, fewer than the 15 wanted, so the window moves up until
    // its bottom edge fits.
    QTest::newRow("bottom_pulled_up") << QRect(0, 0, 1024, 580) << window << QPoint(116, 4);
    // With 500 pixels for 576 the spare height is negative. The window then starts at the area's
    // top, 24, and runs over the bottom, which keeps its title bar on the screen.
    QTest::newRow("taller_than_the_area") << QRect(0, 24, 1024, 500) << window << QPoint(116, 24);
    // 1280 x 1024 at scale factor 2: the area is 640 x 512 and the window larger both ways.
    QTest::newRow("1280x1024_at_scale_2") << QRect(0, 0, 640, 512) << window << QPoint(0, 0);
    // The same rule across: 640 is narrower than 792, so the left edge stays at the area's left,
    // 1920, and does not spill onto the screen beside it.
    QTest::newRow("wider_than_a_second_screen")
        << QRect(1920, 0, 640, 1024) << window << QPoint(1920, 15);
}

void TestForm1::windowPlace()
{
    QFETCH(QRect, area);
    QFETCH(QSize, frame);
    QFETCH(QPoint, place);
    // The leading :: is needed, because inside the class the plain name means this test method and
    // hides the function under test.
    QCOMPARE(::windowPlace(area, frame, 15), place);
}

void TestForm1::looks()
{
    const auto* question = m_form->findChild<CaptionLabel*>("lblVelmo");
    // family() returns the name that was asked for, so this holds on a machine without the font
    // too.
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
    QWidget* w = child("Command1");
    // The focus chain is a ring through all the window's widgets, hidden ones included, so cmdOK
    // and cmdNewVelmo are found although they are not shown yet. Widgets that do not take Tab are
    // stepped over. Eight steps cover the three buttons and the five options.
    for (int i = 0; i < 8; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w && !(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
    }
    QCOMPARE(order, (QStringList{"Command1", "cmdOK", "cmdNewVelmo", "Option2", "Option3",
                                 "Option1", "Option5", "Option4"}));
}

void TestForm1::menu()
{
    const QList<QAction*> bar = m_form->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar.at(0)->text(), QStringLiteral("&File"));
    QVERIFY(bar.at(0)->menu());
    QCOMPARE(bar.at(1)->text(), QStringLiteral("&Info..."));
    // Info has no menu below it: choosing it in the bar acts at once.
    QVERIFY(!bar.at(1)->menu());
    const QList<QAction*> file = bar.at(0)->menu()->actions();
    // A separator is an action too and would be counted here.
    QCOMPARE(file.size(), 2);
    QCOMPARE(file.at(0)->text(), QStringLiteral("&Apri"));
    QCOMPARE(file.at(1)->text(), QStringLiteral("&Esci"));
}

void TestForm1::accessKeys_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("html");
    QTest::newRow("plain") << "abc"
                           << "abc";
    // The character after a single "&" is underlined, whatever it is. Here that is the space, so
    // the ampersand itself disappears from the text.
    QTest::newRow("ampersand_between_words") << "Cane & gatto"
                                             << "Cane <u> </u>gatto";
    QTest::newRow("double_ampersand") << "A && B"
                                      << "A &amp; B";
    // With no character left to underline, the "&" is dropped and no empty tag is written.
    QTest::newRow("ampersand_at_end") << "fine&"
                                      << "fine";
    QTest::newRow("markup_is_text") << "a<b>c"
                                    << "a&lt;b&gt;c";
    QTest::newRow("cr_lf") << "\r\nESATTO"
                           << "<br>ESATTO";
    // A carriage return and a line feed next to each other make one line end in either order, so
    // "\n\r" gives one <br> and not two.
    QTest::newRow("lf_cr_is_one_line_end") << "a \n\rb"
                                           << "a <br>b";
    // The pairs are taken from the left: "\r\n" and "\r\n" make two line ends. Treating "\n\r" in
    // the middle as a pair would break this row.
    QTest::newRow("two_line_ends") << "a\r\n\r\nb"
                                   << "a<br><br>b";
    QTest::newRow("lone_lf") << "a\nb"
                             << "a<br>b";
}

void TestForm1::accessKeys()
{
    QFETCH(QString, caption);
    QFETCH(QString, html);
    // HTML folds runs of spaces into one, and pre-wrap keeps those of the quiz while still
    // wrapping long lines.
    QCOMPARE(captionToHtml(caption), QStringLiteral("<span style=\"white-space: pre-wrap\">") +
                                         html + QStringLiteral("</span>"));
}

void TestForm1::labelsShowAccessKeys()
{
    screen().setCaption(Control::lblVelmo, QStringLiteral("\r\nR&ossi && Bianchi"));
    const auto* label = m_form->findChild<QLabel*>("lblVelmo");
    QCOMPARE(label->textFormat(), Qt::RichText);
    // Read in one pass: the first "&" underlines the "o" after it, while "&&" stands for one
    // ampersand, which HTML needs written as &amp;.
    QVERIFY(label->text().contains(QStringLiteral("R<u>o</u>ssi &amp; Bianchi")));
    // The screen hands back the caption as it was set, access key marks and line ends included,
    // and not the HTML made from it.
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nR&ossi && Bianchi"));

    // An option's "&" gives it its access key.
    screen().setCaption(Control::Option3, QStringLiteral("&Terzo"));
    auto* option = m_form->findChild<QRadioButton*>("Option3");
    QCOMPARE(option->shortcut(), QKeySequence(QKeySequence::mnemonic(QStringLiteral("&Terzo"))));
    // Two empty key sequences would be equal as well, so the comparison above proves something
    // just when this holds.
    QVERIFY(!option->shortcut().isEmpty());
}

void TestForm1::optionClicks()
{
    auto* option = m_form->findChild<QRadioButton*>("Option3");
    // At x = 8 and half the height of 49 the click lands near the left edge, where a radio button
    // has its circle.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    QVERIFY(option->isChecked());
    // QCOMPARE wants the same type on both sides, hence the qint16 around the expected number.
    QCOMPARE(m_form->player().state().selectedChoice, qint16(3));
    // A click changes nothing else.
    QCOMPARE(screen().caption(Control::txtAnswer), QString());
    QVERIFY(child("Command1")->isVisible());

    // The caption's label passes clicks to its option.
    auto* second = m_form->findChild<QRadioButton*>("Option2");
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(150, second->height() / 2));
    QVERIFY(second->isChecked());
    // The options form one group: checking the second has to uncheck the third.
    QVERIFY(!option->isChecked());
    QCOMPARE(m_form->player().state().selectedChoice, qint16(2));
}

void TestForm1::optionsAreOneGroupAndClearable()
{
    auto* option = m_form->findChild<QRadioButton*>("Option5");
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    QVERIFY(option->isChecked());
    // Qt refuses to uncheck the checked button of an exclusive group through a plain
    // setChecked(false), so the screen has to do more than pass the call on.
    screen().setChecked(Control::Option5, false);
    QVERIFY(!option->isChecked());
    // Clearing the button on the screen is no choice by the pupil: the player keeps 5 until
    // something on its own side changes it.
    QCOMPARE(m_form->player().state().selectedChoice, qint16(5));
    // Disabled options ignore clicks.
    screen().setEnabled(Control::Option1, false);
    auto* first = m_form->findChild<QRadioButton*>("Option1");
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(8, first->height() / 2));
    QVERIFY(!first->isChecked());
    // Still 5 and not 1: the click on the disabled option reached neither the button nor the
    // player.
    QCOMPARE(m_form->player().state().selectedChoice, qint16(5));
}

void TestForm1::arrowKeysCheckTheNextOption_data()
{
    // Each row first sets up what is shown, checked and focused, then presses the keys in turn,
    // and the last two columns are the end state.
    QTest::addColumn<int>("answers");  // options shown, from Option1
    QTest::addColumn<int>("checked");  // option checked first by a click, 0 = none
    QTest::addColumn<int>("focused");  // option with the focus when the keys begin, 0 = Confirm
    QTest::addColumn<QString>("keys"); // U, D, L, R; K = Down on the keypad
    QTest::addColumn<int>("reached");  // option with the focus and checked at the end
    QTest::addColumn<int>("selected"); // the player's choice at the end
    QTest::newRow("down_after_a_click") << 5 << 1 << 1 << "D" << 2 << 2;
    // Down leaves Option1 unchecked and checks Option2: the step starts from the option with the
    // focus, not from a checked one.
    QTest::newRow("down_before_any_is_checked") << 5 << 0 << 1 << "D" << 2 << 2;
    QTest::newRow("up_before_any_is_checked") << 5 << 0 << 4 << "U" << 3 << 3;
    // From Option2 the steps are 3, 4 and back to 3, and each one moves the check mark along with
    // the focus.
    QTest::newRow("down_down_up") << 5 << 0 << 2 << "DDU" << 3 << 3;
    QTest::newRow("keypad_down") << 5 << 0 << 1 << "K" << 2 << 2;
    // Option3 stands one pixel right of the others: Right must not jump over Option2.
    QTest::newRow("right_is_the_next_answer") << 5 << 1 << 1 << "R" << 2 << 2;
    QTest::newRow("left_is_the_answer_before") << 5 << 3 << 3 << "L" << 2 << 2;
    // The first and the last shown answer are the ends; hidden options are never reached.
    QTest::newRow("down_at_the_last_shown_answer") << 3 << 3 << 3 << "DD" << 3 << 3;
    // There is no option above, so the key does nothing. The focused option stays unchecked too,
    // hence 1 reached but 0 selected.
    QTest::newRow("up_at_the_first") << 3 << 0 << 1 << "U" << 1 << 0;
    // Confirm stands below the answers: Down goes to the first, Up to the last shown.
    QTest::newRow("down_from_confirm") << 5 << 0 << 0 << "D" << 1 << 1;
    QTest::newRow("up_from_confirm") << 3 << 0 << 0 << "U" << 3 << 3;
    // The first Down goes to Option1 although Option2 is checked, and the second goes on to
    // Option2. Had the first gone to the checked option, the row would end at 3.
    QTest::newRow("down_from_confirm_to_a_checked_answer") << 3 << 2 << 0 << "DD" << 2 << 2;
}

void TestForm1::arrowKeysCheckTheNextOption()
{
    QFETCH(int, answers);
    QFETCH(int, checked);
    QFETCH(int, focused);
    QFETCH(QString, keys);
    QFETCH(int, reached);
    QFETCH(int, selected);
    QApplication::setActiveWindow(m_form);
    // Index 0 is Confirm and 1 to 5 are the options, so the row's numbers can be used as indexes
    // directly. The common base class lets one array hold both kinds of button.
    QAbstractButton* options[6] = {m_form->findChild<QPushButton*>("cmdOK")};
    // Confirm is hidden at the start, and a hidden widget cannot take the focus.
    screen().setVisible(Control::cmdOK, true);
    for (int i = 1; i <= 5; ++i) {
        options[i] = m_form->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i));
        screen().setVisible(optionControl(i), i <= answers);
    }
    // A click, and not setChecked(), so that the player learns of the choice as well. It comes
    // before setFocus(), as a click may move the focus itself.
    if (checked > 0)
        QTest::mouseClick(options[checked], Qt::LeftButton, {}, QPoint(8, 20));
    options[focused]->setFocus();
    QTRY_VERIFY(options[focused]->hasFocus());
    const std::map<QChar, Qt::Key> names = {{u'U', Qt::Key_Up},
                                            {u'D', Qt::Key_Down},
                                            {u'L', Qt::Key_Left},
                                            {u'R', Qt::Key_Right},
                                            {u'K', Qt::Key_Down}};
    // Each key goes to whichever widget has the focus by then, since the key before may have moved
    // it. A letter missing from the map makes at() throw.
    for (QChar key : keys) {
        QTest::keyClick(QApplication::focusWidget(), names.at(key),
                        key == u'K' ? Qt::KeypadModifier : Qt::NoModifier);
    }
    QCOMPARE(QApplication::focusWidget(), options[reached]);
    // The option reached is checked just when a choice is expected: in the row "up_at_the_first"
    // it must have the focus and yet be unchecked.
    QCOMPARE(options[reached]->isChecked(), selected != 0);
    QCOMPARE(int(m_form->player().state().selectedChoice), selected);
}

void TestForm1::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter with a
    // modifier, so code that handles one can miss the other.
    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad_enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestForm1::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QTemporaryDir dir;
    // Two questions in the line format: the text, an empty line, the answers, then "#" with the
    // number of the right one. "Uno?" is answered right by 1, "Due?" by 2.
    const QString quiz = writeFile(dir.filePath("quiz.vlm"),
                                   "Uno?\r\n\r\nsi\r\nno\r\n#1\r\nDue?\r\n\r\nsi\r\nno\r\n#2\r\n");
    int uses = 0;
    // Takes the place of the file dialog: a path means a file was chosen, std::nullopt that the
    // dialog was cancelled. The handler refers to local variables, so nothing may ask for a file
    // once the test has returned.
    dialogs().setFileChooser([&](const QString&) -> std::optional<QString> {
        ++uses;
        return quiz;
    });
    QStringList messages;
    dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    QApplication::setActiveWindow(m_form);
    // A hidden button gets no focus, so this also checks that the button is shown. A failed check
    // inside the lambda leaves just the lambda: the failure is recorded, but the test goes on.
    auto press = [&](const char* name) {
        auto* button = m_form->findChild<QPushButton*>(name);
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };

    // "&Apri un nuovo quiz" has the focus at start.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(uses, 1);
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
    // Confirm without an answer warns, as a click does.
    press("cmdOK");
    // Exactly one message: the question stays open and can still be answered by the lines that
    // follow.
    QCOMPARE(messages, QStringList{"Scegli una risposta!"});
    // The right answer to "Uno?" is the first, which is why the correction below begins with
    // ESATTO.
    m_form->findChild<QRadioButton*>("Option1")->click();
    press("cmdOK");
    QCOMPARE(screen().caption(Control::txtAnswer), QStringLiteral("\r\nESATTO"));
    press("cmdNewVelmo");
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nDue?"));
}

void TestForm1::focusFollowsTheQuestion_data()
{
    QTest::addColumn<QByteArray>("quiz");
    RecordText record;
    record.answers = QStringList{"Uno", "Due"};
    record.question = "Quanto fa 1+1?";
    record.rightAnswer = "2";
    // Two questions each.
    QTest::newRow("line_format") << QByteArray("Quanto fa 1+1?\r\n\r\nUno\r\nDue\r\n#2\r\n"
                                               "Quanto fa 1+1?\r\n\r\nUno\r\nDue\r\n#2\r\n");
    // The same question in the record format, twice, under the keys 1 and 2. In both rows the
    // right answer is the second, so the test can walk them alike.
    QTest::newRow("record_format") << recordQuiz({{"1", record.text()}, {"2", record.text()}});
}

void TestForm1::focusFollowsTheQuestion()
{
    QFETCH(QByteArray, quiz);
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("quiz.vlm"), quiz);
    dialogs().setFileChooser([&](const QString&) { return std::optional<QString>(file); });
    QStringList messages;
    dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    QApplication::setActiveWindow(m_form);
    // Opens the quiz through the handler above, as File > Apri does.
    m_form->mnuApri_Click();

    // The question on screen, its first answer has the focus, still unchecked.
    auto* first = m_form->findChild<QRadioButton*>("Option1");
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Having the focus must not count as choosing: neither the button nor the player has an answer
    // yet.
    QVERIFY(!first->isChecked());
    QCOMPARE(m_form->player().state().selectedChoice, qint16(0));
    // Space checks it, Down goes on to the next answer and checks that; the access key of
    // Confirm judges it: the focus stays on the answer until the judgement moves it on.
    QTest::keyClick(first, Qt::Key_Space);
    QVERIFY(first->isChecked());
    QTest::keyClick(first, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option2"));
    QCOMPARE(m_form->player().state().selectedChoice, qint16(2));
    // Alt+O is the access key in "C&onferma la risposta". It works from the answer, without the
    // focus moving to Confirm first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(!screen().caption(Control::txtAnswer).isEmpty());
    QVERIFY(messages.isEmpty());
    // Down had moved the choice from 1 to 2, the right answer, so one correct answer is counted.
    QCOMPARE(m_form->player().state().correctCount, qint16(1));
    auto* next = m_form->findChild<QPushButton*>("cmdNewVelmo");
    QVERIFY(next->isVisible());
    QCOMPARE(QApplication::focusWidget(), next);

    // Enter there: the next question, and the focus on its first answer again; Tab reaches
    // Confirm in the keyboard order.
    QTest::keyClick(next, Qt::Key_Return);
    QCOMPARE(screen().caption(Control::txtAnswer), QString());
    auto* confirm = m_form->findChild<QPushButton*>("cmdOK");
    QVERIFY(confirm->isVisible());
    QCOMPARE(QApplication::focusWidget(), first);
    QVERIFY(!first->isChecked());
    // Bounded by the eight controls in the keyboard order: if Confirm cannot be reached, the loop
    // ends and the comparison below fails, where an open loop would hang.
    for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != confirm; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), confirm);

    // The last answer judged, then the summary: no button is left, and the summary has the
    // focus, where a screen reader reads it.
    QTest::keyClick(confirm, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), next);
    QTest::keyClick(next, Qt::Key_Return);
    QTRY_VERIFY(screen().caption(Control::lblVelmo).contains(QStringLiteral("TERMINATE")));
    QVERIFY(!next->isVisible() && !confirm->isVisible());
    // A label does not normally take the focus, so the summary has to be given it on purpose.
    QCOMPARE(QApplication::focusWidget(), child("lblVelmo"));
}

void TestForm1::fixedLayout()
{
    // A long question does not make the label grow; a larger window keeps the layout.
    auto* question = m_form->findChild<QLabel*>("lblVelmo");
    // The repeat covers the 40 letters together with the space appended to them: 30 words, 41 x 30
    // = 1230 characters, far more than the label can show at its usual size.
    screen().setCaption(Control::lblVelmo,
                        QStringLiteral("\r\n") + QString(40, u'x').append(u' ').repeated(30));
    QCOMPARE(question->geometry(), QRect(10, 20, 272, 126));
    m_form->resize(1100, 800);
    // The new size may arrive a little later from the window system, so it is waited for before
    // the frames are measured.
    QTRY_COMPARE(m_form->centralWidget()->width(), 1100);
    QCOMPARE(child("Frame4")->geometry(), QRect(296, 146, 496, 381));
    QCOMPARE(question->geometry(), QRect(10, 20, 272, 126));
}

namespace {

// Pixels of text (dark on the light backgrounds of the window) in rows [top, bottom) of area.
int inkIn(const QImage& image, const QRect& area, int top, int bottom)
{
    int ink = 0;
    // bottom is exclusive, while QRect::bottom() is the last row inside the rectangle, hence the +
    // 1. The clamping to area keeps pixel() within the image as long as area lies in it. Black
    // text is far below the limit of 128 and the question's background, 255,255,192, far above it
    // at 245.
    for (int y = qMax(top, area.top()); y < qMin(bottom, area.bottom() + 1); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

} // namespace

void TestForm1::longQuestionDrawnWhole()
{
    const QString question = QStringLiteral(
        "Nel 1861, dopo la spedizione dei Mille guidata da Giuseppe Garibaldi e le annessioni "
        "dei ducati dell'Italia centrale, venne proclamato il Regno d'Italia: quale città fu "
        "scelta come prima capitale del nuovo Stato, prima di Firenze, di Roma e di altre?");
    // Holds the example at the length the test is about, so an edit of the text cannot quietly
    // turn it into an easier case.
    QCOMPARE(question.size(), 250);
    screen().setCaption(Control::lblVelmo, QStringLiteral("\r\n") + question);
    auto* label = m_form->findChild<CaptionLabel*>("lblVelmo");

    // Smaller than 12 points, and every word of it is drawn.
    const TextFit& fit = label->shownText();
    // cut tells whether text had to be left out. Here the font must shrink, but not below the
    // smallest size, and that must be enough.
    QVERIFY(!fit.cut);
    QVERIFY(fit.pointSize >= kSmallestPointSize && fit.pointSize < 12);
    // The lines keep the spaces at which they were broken, so joining them with nothing between
    // gives the question back. A word lost at a line break would show here.
    QCOMPARE(fit.lines.join(QString()), question);

    // The last line is drawn and nothing is cut off below it.
    const QImage image = label->grab().toImage();
    const QRect area = label->contentsRect();
    // The row just below the last line, counting from the top of the contents: number of lines
    // times line height.
    const int end = area.top() + int(fit.lines.size()) * fit.lineHeight;
    // The last line must have dark pixels and the rows below it none. The first check catches a
    // line that is missing, the second one that runs further down than was measured.
    QVERIFY(inkIn(image, area, end - fit.lineHeight, end) > 0);
    QCOMPARE(inkIn(image, area, end, area.bottom() + 1), 0);

    // The push buttons follow the same rule.
    const TextFit& button = m_form->findChild<CaptionButton*>("cmdOK")->shownText();
    // The access key mark is not part of the drawn text, and the caption stays on one line because
    // its font is reduced.
    QCOMPARE(button.lines, QStringList{QStringLiteral("Conferma la risposta")});
    QVERIFY(button.pointSize < 12);
}

void TestForm1::longAnswerShowsItsBeginning()
{
    const QString answer = QStringLiteral(
        "Torino, la città sabauda che era già stata capitale del Regno di Sardegna e sede del "
        "primo Parlamento italiano, dove il re Vittorio Emanuele II aveva la sua corte");
    screen().setCaption(Control::Option1, answer);
    // The same beginning with 8 x 22 = 176 more characters behind it. Both answers are too long,
    // so the difference lies entirely in the part that is cut off.
    screen().setCaption(Control::Option2,
                        answer + QStringLiteral(", e molto altro ancora").repeated(8));
    CaptionLabel* first = m_form->findChild<OptionButton*>("Option1")->captionLabel();
    CaptionLabel* second = m_form->findChild<OptionButton*>("Option2")->captionLabel();

    // Cut at the smallest size: its first words on the top line, "…" at the end of the last.
    const TextFit& fit = first->shownText();
    // Cutting is the last resort: it happens at the smallest point size, after shrinking alone has
    // not been enough.
    QVERIFY(fit.cut);
    QCOMPARE(fit.pointSize, kSmallestPointSize);
    QCOMPARE(fit.lineStarts.first(), 0);
    QVERIFY(fit.lines.first().startsWith(QStringLiteral("Torino, la città")));
    QVERIFY(fit.lines.last().endsWith(QChar(0x2026)));

    // What follows the shown part changes nothing on screen: a centred text would move.
    const QImage shown = first->grab().toImage();
    // Needed for the comparison below, because two blank labels would be equal too.
    QVERIFY(inkIn(shown, first->contentsRect(), 0, fit.lineHeight) > 0);
    QCOMPARE(shown, second->grab().toImage());
}

void TestForm1::spaceOnStartOpensTheDialog()
{
    int uses = 0;
    dialogs().setFileChooser([&uses](const QString&) -> std::optional<QString> {
        ++uses;
        return std::nullopt;
    });
    QApplication::setActiveWindow(m_form);
    // The start button has the focus in a new window, so the key needs no click before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(uses, 1);
    // The start button goes away even though the dialog was cancelled.
    QVERIFY(!child("Command1")->isVisible());
}

void TestForm1::fileDialog()
{
    QTemporaryDir dir;
    for (const char* name : {"LEGGIMI", "quiz.vlm", "VECCHIO.VLM", "note.txt"})
        writeFile(dir.filePath(name), QByteArray());
    // The caller owns the dialog. The 3 counts filters from 1, so it is the entry at index 2 of
    // the type list.
    std::unique_ptr<QFileDialog> dialog(
        dialogs().makeFileDialog(QuizPlayer::kFilters, 3, dir.filePath("quiz.vlm")));
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    QCOMPARE(shown,
             (QStringList{"Tutti i file (*.*)", "File di testo(*.txt)", "File VELMO (*.vlm)"}));
    QCOMPARE(types->currentIndex(), 2);

    // What each filter lists: "*.*" takes names without a dot too, and Windows capitals count.
    const QStringList filters = dialog->nameFilters();
    // Takes the patterns out of the last pair of brackets, so "... (*.txt)" gives "*.txt", and
    // lets QDir apply them. Matching is case sensitive, so VECCHIO.VLM is found just when the
    // filter itself has a pattern for capitals, although the list above shows "(*.vlm)".
    auto listed = [&](int index) {
        const QString inner = filters.at(index).section(u'(', -1).chopped(1);
        return QDir(dir.path())
            .entryList(inner.split(u' '), QDir::Files | QDir::CaseSensitive, QDir::Name);
    };
    // Sorted by name with case counting, which puts the capitals first.
    QCOMPARE(listed(0), (QStringList{"LEGGIMI", "VECCHIO.VLM", "note.txt", "quiz.vlm"}));
    QCOMPARE(listed(1), (QStringList{"note.txt"}));
    QCOMPARE(listed(2), (QStringList{"VECCHIO.VLM", "quiz.vlm"}));
}

void TestForm1::fileDialogShowsNamesWhole()
{
    QTemporaryDir dir;
    const QString longName = QStringLiteral("Verifica di storia - il Risorgimento, classe 3B.vlm");
    // Two files with different sizes and one folder make the three rows expected below, and the
    // long name needs a wide first column.
    writeFile(dir.filePath(longName), QByteArray(2500, 'x'));
    const QString last = writeFile(dir.filePath("quiz.vlm"), QByteArray(100, 'x'));
    QVERIFY(QDir(dir.path()).mkpath("Immagini"));
    std::unique_ptr<QFileDialog> dialog(dialogs().makeFileDialog(QuizPlayer::kFilters, 3, last));

    // In the folder of the quiz chosen last, with its name ready.
    QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), QStringLiteral("quiz.vlm"));

    // Names, sizes and dates are as wide as what they show; the type is hidden.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto* files = dialog->findChild<QTreeView*>("treeView");
    QVERIFY(files);
    const QModelIndex folder = files->rootIndex();
    // The model reads the folder in the background. First the rows must be there, then the date in
    // the last one, or the widths would be measured on cells that are still empty.
    QTRY_COMPARE(files->model()->rowCount(folder), 3);
    QTRY_VERIFY(!files->model()->index(2, 3, folder).data().toString().isEmpty());
    QHeaderView* header = files->header();
    // What a column's contents need, as the view measures them.
    auto needs = [](const QAbstractItemView* view, int column) {
        return view->sizeHintForColumn(column);
    };
    // The columns of Qt's file model: 0 name, 1 size, 2 type, 3 date. Column 2 is left out, as it
    // is hidden.
    for (int column : {0, 1, 3}) {
        const QString name = files->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(!header->isSectionHidden(column), qPrintable(name));
        QTRY_VERIFY2(header->sectionSize(column) >= needs(files, column),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(name)
                                    .arg(header->sectionSize(column))
                                    .arg(needs(files, column))));
    }
    QVERIFY(header->isSectionHidden(2));
    // The last column ends inside the visible part, so nobody has to scroll sideways to read the
    // dates.
    QVERIFY(header->sectionPosition(3) + header->sectionSize(3) <= files->viewport()->width());
    // The places at the left are whole too, and the dialog fits on the screen.
    auto* places = dialog->findChild<QListView*>("sidebar");
    QVERIFY(places->viewport()->width() >= needs(places, 0));
    // boundedTo() takes the smaller width and the smaller height. If the result is still the
    // dialog's own size, neither is larger than the free part of the screen.
    QVERIFY(dialog->screen()->availableGeometry().size().boundedTo(dialog->size()) ==
            dialog->size());

    // Other programs' Qt dialogs read the columns this one leaves in Qt's shared settings:
    // those are as a Qt dialog has them.
    dialog.reset();
    QFileDialog plain;
    // A native dialog has no Qt widgets inside, and the lookup of treeView below would find
    // nothing.
    plain.setOption(QFileDialog::DontUseNativeDialog);
    QHeaderView* columns = plain.findChild<QTreeView*>("treeView")->header();
    QVERIFY(!columns->isSectionHidden(2));
    for (int column = 0; column < 4; ++column)
        QCOMPARE(columns->sectionResizeMode(column), QHeaderView::Interactive);

    // A folder that is gone: the dialog opens where it can.
    std::unique_ptr<QFileDialog> elsewhere(
        dialogs().makeFileDialog(QuizPlayer::kFilters, 3, dir.filePath("sparita/quiz.vlm")));
    QVERIFY(elsewhere->directory().exists());
}

void TestForm1::qtDialogsSpeakItalian()
{
    QVERIFY(installItalianTranslation());
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    // A style or a translation may put an access key mark in a button's text, so it is removed
    // before the words are compared.
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'),
             QStringLiteral("Annulla"));
    QCOMPARE(buttons.button(QDialogButtonBox::Open)->text().remove(u'&'), QStringLiteral("Apri"));
}

void TestForm1::esciEndsTheProgram()
{
    QSignalSpy closed(m_form, &QObject::destroyed);
    auto* esci = m_form->findChild<QAction*>("mnuEsci");
    QVERIFY(esci);
    esci->trigger();
    // The window is hidden, not deleted, so its player can still be asked. cleanup() deletes it as
    // usual.
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->player().isEnding());
    // The last thing the player sends to the sound device as it ends is the command to close it.
    QCOMPARE(m_sound.calls.last(), QStringLiteral("Command=close"));
}

void TestForm1::timerTicks()
{
    // Timer1 is on from the start, ticks once a second and each tick counts a second. The tick
    // is handed to the timer as the event loop hands it, without waiting for it.
    auto* timer = m_form->findChild<QTimer*>("Timer1");
    QVERIFY(timer);
    QVERIFY(screen().timerEnabled());
    QCOMPARE(timer->interval(), 1000);
    // Read here and not taken to be 0: a real tick may have come while the window was being shown.
    const qint16 before = m_form->player().state().elapsedSeconds;
    // QTimer reacts just to an event that carries its own id, hence timerId(). The event is
    // handled before sendEvent() returns, so the count can be read straight after.
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
    QVERIFY(m_form->player().state().elapsedSeconds > before);
    screen().setTimerEnabled(false);
    QVERIFY(!screen().timerEnabled());
}

void TestForm1::infoShowsOneAboutBox()
{
    auto* info = m_form->findChild<QAction*>("mnuInfo");
    info->trigger();
    frmAbout* box = m_form->aboutBox().box();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // Not modal, so the quiz can go on while the box is open, and Info can be chosen a second
    // time.
    QVERIFY(!box->isModal());
    info->trigger();
    // The second choice must find the open box again and not make another one.
    QCOMPARE(m_form->aboutBox().box(), box);
    QCOMPARE(m_form->findChildren<frmAbout*>().size(), 1);

    // File > Esci ends the program with the box open: both windows go.
    QPointer<frmAbout> watched(box);
    m_form->findChild<QAction*>("mnuEsci")->trigger();
    QVERIFY(!m_form->isVisible());
    QVERIFY(!watched || !watched->isVisible());
}

void TestForm1::aboutBoxOutlivesTheClosedWindow()
{
    m_form->mnuInfo_Click();
    // Watched by a QPointer, because the box is expected to delete itself once it is closed, and a
    // plain pointer would then dangle.
    QPointer<frmAbout> box(m_form->aboutBox().box());
    QVERIFY(box);
    m_form->close();
    QVERIFY(!m_form->isVisible());
    QVERIFY(box->isVisible());
    // Closing the quiz window has to switch this off, so that its going does not end the program
    // under the open box.
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    box->close();
    // The deletion waits for the event loop, so it is not yet done when close() returns.
    QTRY_VERIFY(!box);
    // The setting belongs to the whole application and not to the window, so it is put back for
    // the tests that follow.
    QApplication::setQuitOnLastWindowClosed(true);
}

void TestForm1::waitEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("window_closed") << "close";
    QTest::newRow("esci") << "esci";
}

void TestForm1::waitEnds()
{
    // A record quiz whose first question waits 30 seconds for its answer.
    QFETCH(QString, how);
    RecordText record;
    record.answerTimed = "Y";
    record.answerTime = "  30";
    record.answers = QStringList{"Uno", "Due"};
    record.question = "Quanto fa 1+1?";
    record.rightAnswer = "2";
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("attesa.vlm"), recordQuiz({{"1", record.text()}}));
    dialogs().setFileChooser([&](const QString&) { return std::optional<QString>(file); });

    // The program is told to end at the first event handled once the wait has begun, that is
    // once the countdown shows.
    QTimer whenWaiting;
    // The wait runs inside mnuApri_Click(), which handles events meanwhile, and this timer fires
    // from there. Before the countdown shows it returns and tries again at the next pass, then it
    // stops itself so that the program is told to end once.
    connect(&whenWaiting, &QTimer::timeout, m_form, [&] {
        if (!child("lblTime")->isVisible())
            return;
        whenWaiting.stop();
        if (how == u"close")
            m_form->close();
        else
            m_form->findChild<QAction*>("mnuEsci")->trigger();
    });
    // An interval of 0 fires at each pass of the event loop, so the end comes almost as soon as
    // the countdown appears.
    whenWaiting.start(0);
    QElapsedTimer elapsed;
    elapsed.start();
    m_form->mnuApri_Click();
    // A wait that ignored the end would take its full 30 seconds, so 5 seconds tell the two cases
    // apart and still leave room for a slow machine.
    QVERIFY2(elapsed.elapsed() < 5000, "the wait went on after the program was told to end");
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->player().isEnding());
    // The interrupted question was not judged.
    QCOMPARE(m_form->player().state().wrongCount, qint16(0));
    QCOMPARE(screen().caption(Control::txtAnswer), QString());
}

namespace {

const QByteArray kTwoQuestions = "Uno?\r\n\r\nsi\r\nno\r\n#1\r\nDue?\r\n\r\nsi\r\nno\r\n#2\r\n";

} // namespace

void TestForm1::fileGivenAtStart()
{
    // As the program starts with a file: the window is shown, then given the file.
    QTemporaryDir dir;
    const QString quiz = writeFile(dir.filePath("quiz.vlm"), kTwoQuestions);
    QStringList messages;
    dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    m_form->openAtStart(quiz);

    // The first question, as after File > Apri: the start button and picture are gone.
    QTRY_COMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
    QVERIFY(!child("Command1")->isVisible());
    QVERIFY(!child("Picture1")->isVisible());
    QVERIFY(child("cmdOK")->isVisible());
    QVERIFY(messages.isEmpty());

    // It is the name last chosen: the dialog starts from it, and Cancel plays it again.
    m_form->findChild<QRadioButton*>("Option1")->click();
    m_form->findChild<QPushButton*>("cmdOK")->click();
    // One right answer is on the score, so the check at the end can tell whether starting again
    // really clears it.
    QCOMPARE(screen().caption(Control::Text1), QStringLiteral("1"));
    QString offered;
    // Cancels, but first keeps the name the dialog was asked to start from.
    dialogs().setFileChooser([&offered](const QString& last) -> std::optional<QString> {
        offered = last;
        return std::nullopt;
    });
    m_form->mnuApri_Click();
    QCOMPARE(offered, quiz);
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
    // The quiz begins afresh: the score of 1 is gone and the field is empty, as in a new window.
    QCOMPARE(screen().caption(Control::Text1), QString());
}

void TestForm1::fileGivenAtStartCannotBeOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // This file is never created, while the test makes the folder and the picture for the other
    // two rows.
    QTest::newRow("missing") << "manca.vlm"
                             << "Il file «manca.vlm» non esiste.";
    QTest::newRow("folder") << "cartella"
                            << "«cartella» è una cartella, non un quiz.";
    QTest::newRow("picture") << "cane.jpg"
                             << "Il file «cane.jpg» non è un quiz: è un'immagine JPEG. Salvalo "
                                "come testo (.txt) per usarlo come quiz.";
}

void TestForm1::fileGivenAtStartCannotBeOpened()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("cartella"));
    // The length is given because the data holds zero bytes: without it the text would end at the
    // first of them, after four bytes.
    writeFile(dir.filePath("cane.jpg"), QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11));
    QStringList messages;
    dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    m_form->openAtStart(dir.filePath(name));
    // The whole list is compared, so a second message for the same file would fail as well.
    QTRY_COMPARE(messages, QStringList{message});

    // The window stays as at start-up, so the pupil can choose another quiz.
    for (const char* shown : {"Command1", "Picture1", "Option1", "Option5"}) {
        QVERIFY2(child(shown)->isVisible(), shown);
        QVERIFY2(child(shown)->isEnabled(), shown);
    }
    QCOMPARE(m_form->findChild<QLabel*>("Picture1")->pixmap().size(), QSize(472, 292));
    QCOMPARE(screen().caption(Control::Option1), QStringLiteral(" "));
    QVERIFY(!child("cmdOK")->isVisible());
    QVERIFY(!child("cmdNewVelmo")->isVisible());
    QCOMPARE(QApplication::focusWidget(), child("Command1"));

    // The start button offers the dialog in the folder of the file given.
    const QString other = writeFile(dir.filePath("altro.vlm"), kTwoQuestions);
    QString offered;
    dialogs().setFileChooser([&](const QString& last) -> std::optional<QString> {
        offered = last;
        return other;
    });
    m_form->findChild<QPushButton*>("Command1")->click();
    // The path is remembered although it could not be opened, even for a file that does not exist.
    QCOMPARE(offered, dir.filePath(name));
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
    // Still the one message from the start: opening the good quiz adds none.
    QCOMPARE(messages.size(), 1);
}

void TestForm1::droppedFiles_data()
{
    // The columns opened and question differ on purpose in the last row: a file that cannot be
    // played is still the name remembered, but puts no question on the screen.
    QTest::addColumn<QStringList>("dropped"); // names in the test folder; "http:" ones are not
    QTest::addColumn<QString>("opened");      // the file opened and remembered for the dialog
    QTest::addColumn<QString>("question");    // the question on screen after the drop
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("one_quiz") << QStringList{"uno.vlm"} << "uno.vlm"
                              << "\r\nUno?" << QStringList{};
    // The first file dropped is the one played, and the message names it. The order of the list
    // decides, not the names.
    QTest::newRow("three_files")
        << QStringList{"uno.vlm", "altro.vlm", "note.txt"} << "uno.vlm"
        << "\r\nUno?"
        << QStringList{"Si gioca un quiz alla volta: dei file trascinati si apre solo il "
                       "primo, «uno.vlm»."};
    // Only local files count: a link from a web page is not a file.
    QTest::newRow("link_then_quiz")
        << QStringList{"http://example.org/a.vlm", "altro.vlm"} << "altro.vlm"
        << "\r\nAltro?" << QStringList{};
    // The same checks as for a file chosen in the dialog.
    QTest::newRow("not_a_quiz") << QStringList{"vuoto.vlm"} << "vuoto.vlm" << QString()
                                << QStringList{"Il file «vuoto.vlm» è vuoto."};
}

void TestForm1::droppedFiles()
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
    // Web addresses are passed on as they stand, and the other names become local files in the
    // test folder, which is how a file manager hands them over.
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
    // Confirm appears together with a question. After the empty file there is none, so the button
    // must stay hidden.
    QCOMPARE(child("cmdOK")->isVisible(), !question.isEmpty());
    QString offered;
    dialogs().setFileChooser([&offered](const QString& last) -> std::optional<QString> {
        offered = last;
        return std::nullopt;
    });
    m_form->mnuApri_Click();
    // The dialog starts from the dropped file, just as if it had been chosen there.
    QCOMPARE(offered, dir.filePath(opened));
}

void TestForm1::dropDuringATimedWait()
{
    // A record quiz whose first question waits 30 seconds for its answer.
    RecordText record;
    record.answerTimed = "Y";
    record.answerTime = "  30";
    record.answers = QStringList{"Uno", "Due"};
    record.question = "Quanto fa 1+1?";
    record.rightAnswer = "2";
    QTemporaryDir dir;
    const QString timed = writeFile(dir.filePath("attesa.vlm"), recordQuiz({{"1", record.text()}}));
    const QString other = writeFile(dir.filePath("uno.vlm"), kTwoQuestions);
    dialogs().setFileChooser([&](const QString&) { return std::optional<QString>(timed); });

    // Another quiz is dropped at the first event handled once the countdown shows.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(other)});
    // Kept in a variable and checked after the wait, because a QVERIFY inside the lambda would
    // leave the lambda and not the test.
    bool taken = false;
    QTimer whenWaiting;
    connect(&whenWaiting, &QTimer::timeout, m_form, [&] {
        if (!child("lblTime")->isVisible())
            return;
        whenWaiting.stop();
        // The drop arrives while mnuApri_Click() is still inside the wait of the first quiz, so
        // the player has to leave that wait before it can start another file.
        taken = drop(data);
    });
    whenWaiting.start(0);
    QElapsedTimer elapsed;
    elapsed.start();
    m_form->mnuApri_Click();

    // The wait ended for the dropped quiz; the interrupted question was not judged.
    QVERIFY(taken);
    QVERIFY2(elapsed.elapsed() < 5000, "the wait went on after another quiz was dropped");
    // Compared without waiting: by the time the call returns, the dropped quiz must already be on
    // the screen.
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
    QCOMPARE(m_form->player().state().fileName, other);
    QCOMPARE(m_form->player().state().wrongCount, qint16(0));
    QVERIFY(!child("lblTime")->isVisible());
}

void TestForm1::dropsRefused()
{
    QTemporaryDir dir;
    const QString quiz = writeFile(dir.filePath("uno.vlm"), kTwoQuestions);
    QMimeData text;
    // The path as plain text is not a file: the window looks at the URLs in the data.
    text.setText(quiz);
    QVERIFY(!drop(text));
    QMimeData link;
    link.setUrls({QUrl("https://example.org/uno.vlm")});
    QVERIFY(!drop(link));

    // While a modal box is open the window takes nothing, as it takes no click.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(quiz)});
    // Declared after the data and destroyed at the end of the test, before cleanup() deletes its
    // parent, so it is not deleted twice.
    QDialog box(m_form);
    box.setModal(true);
    box.show();
    // The drop has to come while Qt really counts the box as the active modal window, or the
    // refusal would prove nothing.
    QTRY_COMPARE(QApplication::activeModalWidget(), &box);
    QVERIFY(!drop(file));
    box.close();
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // Gives a file that was wrongly accepted above the chance to open, so that the two checks
    // below would notice it.
    QCoreApplication::processEvents();
    QVERIFY(child("Command1")->isVisible());
    QCOMPARE(screen().caption(Control::lblVelmo), QString());
    // The same data is taken now, so the refusal before was due to the open box and not to the
    // file.
    QVERIFY(drop(file));
    QTRY_COMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
}

// Provides main() with the application object that widgets need, and runs the tests. Since the
// class is declared in a .cpp, the code moc generates for it has to be included below, where the
// class is already known.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
