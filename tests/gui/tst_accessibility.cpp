/*
 * Checks what assistive technology gets from the quiz window and the about box, by asking Qt's
 * accessibility interfaces for names, roles, states, descriptions and actions. A new Form1 is
 * shown before each test and each data row and deleted after it, and the tests find its widgets by
 * object name. One update handler, installed at the start, turns accessibility events into text
 * lines in a global list. The tests that look for announcements search that list, and clear it
 * just before the step whose events matter. Those checks need a listening bus; the others query
 * the interfaces directly and run without one.
 */
#include "about/frmAbout.h"
#include "app/CaptionControls.h"
#include "app/Form1.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The accessibility events the window sends, as "event object: name" lines.
QStringList g_events;

// Gives the first word of a recorded line. Event types the tests don't look at give an empty
// string, which recordEvent() takes as the sign to skip them.
QString eventName(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged:
        return QStringLiteral("name");
    case QAccessible::DescriptionChanged:
        return QStringLiteral("description");
    case QAccessible::Focus:
        return QStringLiteral("focus");
    default:
        return QString();
    }
}

// Qt takes a plain function as update handler, with no object to hold data, so the lines go to a
// global list. The text is read while the event is delivered, so a line keeps the name the control
// had at that moment, even if it changes later.
void recordEvent(QAccessibleEvent* event)
{
    const QString type = eventName(event->type());
    QAccessibleInterface* control = event->accessibleInterface();
    // An event can come without an interface or an object, and both are used below.
    if (type.isEmpty() || !control || !event->object())
        return;
    // A description event carries the description, the other two the name: a new picture gives
    // "description Picture1: Cane.png", a focus move "focus Option1: si".
    g_events << type + u' ' + event->object()->objectName() + QStringLiteral(": ") +
                    (event->type() == QAccessible::DescriptionChanged
                         ? control->text(QAccessible::Description)
                         : control->text(QAccessible::Name));
}

// Qt keeps the interface and owns it, so callers must not delete it. It reads the widget anew on
// each query, so a test may hold on to it while the widget changes.
QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each one and around each data row. A slot ending in _data fills the table for the slot of the
// same name without that ending.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void names_data();
    void names();
    void answersAreSingleRadioButtons();
    void pictureDescribedByItsFile();
    void focusShownOnAnswers_data();
    void focusShownOnAnswers();
    void changesAreAnnounced();
    void aboutBox();

private:
    // Searches all levels below the form and gives null when no widget has that object name.
    QWidget* child(const char* name) const { return m_form->findChild<QWidget*>(name); }
    // The form is built with this sound and is deleted in cleanup(), so the sound outlives every
    // form that uses it.
    FakeSound m_sound;
    Form1* m_form = nullptr;
    // One scratch folder serves all tests, so each test writes its quiz under a file name of its
    // own.
    QTemporaryDir m_dir;
    bool m_bus = false;
};

void TestAccessibility::initTestCase()
{
    // A failure in initTestCase() keeps all the tests from running, so they may rely on the
    // folder.
    QVERIFY(m_dir.isValid());
    QAccessible::installUpdateHandler(recordEvent);
    // Qt sends accessibility events only while a bus listens (tests/CMakeLists.txt runs this
    // test a second time under tests/support/with_accessibility_bus.sh); it switches on
    // shortly after start.
    m_bus = qEnvironmentVariableIsSet("VELMO_ACCESSIBILITY_BUS");
    if (m_bus)
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void TestAccessibility::init()
{
    // The list outlives the form, so lines left by the previous test are dropped before the new
    // window sends its own.
    g_events.clear();
    m_form = new Form1(m_sound);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Keyboard focus only goes to widgets of the active window, and the focus tests depend on it.
    QApplication::setActiveWindow(m_form);
    m_form->dialogs().setMessageBoxHandler([](const QString&) {});
}

void TestAccessibility::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestAccessibility::names_data()
{
    // Each row streams its values in the order of these columns. The role is stored as an int, so
    // the enum needs no registration as a metatype.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption"); // as the program sets it; "-" keeps the first one
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    const int label = QAccessible::StaticText;
    const QString padding(100, u' ');
    // Texts as shown, without access-key marks, the line end in front or the padding.
    QTest::newRow("question") << "lblVelmo"
                              << "\r\nQuanto fa 1+1?" + padding << "Quanto fa 1+1?" << label;
    // The break in front and the spaces before the inner line end are dropped, and the inner
    // "\r\n" becomes one "\n".
    QTest::newRow("question_of_two_lines") << "lblVelmo"
                                           << "\r\nPrima riga   \r\nseconda riga"
                                           << "Prima riga\nseconda riga" << label;
    // Here the line end is "\n\r", the other way round, and still counts as one break: "TERMINATE.
    // \n\r" gives "TERMINATE.\n", with no empty line between.
    QTest::newRow("summary") << "lblVelmo"
                             << "\r\nLE DOMANDE DI QUESTO QUIZ SONO TERMINATE. \n\r"
                                "PERCENTUALE DI RISPOSTE ESATTE: 50%."
                             << "LE DOMANDE DI QUESTO QUIZ SONO TERMINATE.\n"
                                "PERCENTUALE DI RISPOSTE ESATTE: 50%."
                             << label;
    QTest::newRow("correction") << "txtAnswer"
                                << "\r\nRISPOSTA ESATTA"
                                << "RISPOSTA ESATTA" << label;
    // 4 letters and 44 spaces make 48 characters, as many as the blank answer below has.
    QTest::newRow("answer_padded")
        << "Option1"
        << "Roma" + QString(44, u' ') << "Roma" << int(QAccessible::RadioButton);
    // The outer spaces go, "&&" becomes "&" and the single "&" before "pepe" disappears.
    QTest::newRow("answer_with_access_key") << "Option3"
                                            << " Sale && &pepe "
                                            << "Sale & pepe" << int(QAccessible::RadioButton);
    // A blank answer is named by its number, not left without a name.
    QTest::newRow("empty_answer") << "Option5"
                                  << ""
                                  << "Risposta 5, vuota" << int(QAccessible::RadioButton);
    QTest::newRow("blank_answer") << "Option4" << QString(48, u' ') << "Risposta 4, vuota"
                                  << int(QAccessible::RadioButton);
    // Tallies and the countdown by their captions, the value after them.
    QTest::newRow("right_tally") << "Text1"
                                 << "2"
                                 << "Risposte esatte: 2" << label;
    QTest::newRow("wrong_tally") << "Text2"
                                 << "1"
                                 << "Risposte errate: 1" << label;
    // Without a value the name is the bare caption, with no colon left hanging.
    QTest::newRow("tally_before_a_quiz") << "Text1"
                                         << ""
                                         << "Risposte esatte" << label;
    QTest::newRow("countdown") << "lblTime"
                               << "12"
                               << "Tempo: 12" << label;
    QTest::newRow("countdown_fraction") << "lblTime"
                                        << "7,5"
                                        << "Tempo: 7,5" << label;
    // The visible caption keeps its own " :", while the tally beside it is named "Risposte esatte:
    // 2", with the space before the colon removed.
    QTest::newRow("tally_caption") << "Label1"
                                   << "-"
                                   << "Risposte esatte :" << label;
    // The frame of the tallies has no caption on screen, but a name.
    QTest::newRow("tally_frame") << "Frame3"
                                 << "-"
                                 << "Punteggio" << int(QAccessible::Grouping);
    // Buttons keep their captions.
    QTest::newRow("open") << "Command1"
                          << "-"
                          << "Apri un nuovo quiz" << int(QAccessible::Button);
    QTest::newRow("confirm") << "cmdOK"
                             << "-"
                             << "Conferma la risposta" << int(QAccessible::Button);
    QTest::newRow("next") << "cmdNewVelmo"
                          << "-"
                          << "Nuova domanda" << int(QAccessible::Button);
}

void TestAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(int, role);
    QWidget* widget = child(qPrintable(control));
    QVERIFY(widget);
    // A row with a caption must name a CaptionLabel or an OptionButton, because the second cast is
    // used without a check. Other kinds of control take "-".
    if (caption != u"-") {
        if (auto* label = qobject_cast<CaptionLabel*>(widget))
            label->setCaption(caption);
        else
            qobject_cast<OptionButton*>(widget)->setCaption(caption);
    }
    QAccessibleInterface* iface = accessible(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
}

void TestAccessibility::answersAreSingleRadioButtons()
{
    // The second line of a question is the place of its picture, left blank here. Three answers
    // follow, and "#1" marks the first as right.
    const QString quiz = writeFile(m_dir.filePath("capitali.vlm"),
                                   "Capitale d'Italia?\r\n\r\nRoma\r\nMilano\r\nTorino\r\n#1\r\n");
    QVERIFY(m_form->player().openQuiz(quiz));
    auto* option = qobject_cast<OptionButton*>(child("Option2"));
    QAccessibleInterface* iface = accessible(option);
    // One node, no unnamed label inside it; checkable, and checked through its action.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Milano"));
    QCOMPARE(iface->childCount(), 0);
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    QVERIFY(iface->state().focusable);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press goes through the accessibility action, not a mouse click, and must have the same
    // effect on the button and on the player.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(option->isChecked());
    QVERIFY(iface->state().checked);
    // Choices count from 1, so Option2 gives 2. The cast gives both sides the same type, which
    // QCOMPARE requires.
    QCOMPARE(m_form->player().state().selectedChoice, qint16(2));
    // The frame's child list holds the answers, not their drawing labels.
    QAccessibleInterface* frame = accessible(child("Frame1"));
    // A CaptionLabel may be in the list in its own right. The check fails only for one whose
    // parent is an OptionButton, since that text would be read twice.
    for (int i = 0; i < frame->childCount(); ++i) {
        QObject* object = frame->child(i)->object();
        QVERIFY2(!qobject_cast<CaptionLabel*>(object) ||
                     !qobject_cast<OptionButton*>(object->parent()),
                 qPrintable(object->objectName()));
    }
    // A disabled answer has no action a screen reader could press.
    child("Option4")->setEnabled(false);
    QVERIFY(!accessible(child("Option4"))
                 ->actionInterface()
                 ->actionNames()
                 .contains(QAccessibleActionInterface::pressAction()));
}

void TestAccessibility::pictureDescribedByItsFile()
{
    // Taken before a quiz is open and queried again afterwards, so the same interface must follow
    // the change of picture.
    QAccessibleInterface* picture = accessible(child("Picture1"));
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Immagine"));
    QCOMPARE(picture->text(QAccessible::Description),
             QStringLiteral("Immagine di apertura di VELMO"));
    // The picture lies beside the quiz file, which names it without a folder.
    writePicture(m_dir.filePath("Cane.png"), QSize(40, 30), Qt::blue);
    const QString quiz = writeFile(m_dir.filePath("animali.vlm"),
                                   "Chi abbaia?\r\n#Cane.png\r\nil cane\r\nil gatto\r\n#1\r\n"
                                   "Chi miagola?\r\n\r\nil cane\r\nil gatto\r\n#2\r\n");
    QVERIFY(m_form->player().openQuiz(quiz));
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Immagine"));
    // The description is the picture's file name; the name "Immagine" stays the same for every
    // picture.
    QCOMPARE(picture->text(QAccessible::Description), QStringLiteral("Cane.png"));
    if (m_bus)
        QVERIFY(g_events.contains(QStringLiteral("description Picture1: Cane.png")));
}

void TestAccessibility::focusShownOnAnswers_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("from"); // the control that has the focus before the key
    QTest::addColumn<int>("key");
    QTest::newRow("tab") << "Roma"
                         << "Command1" << int(Qt::Key_Tab);
    // Long enough to wrap, so the frame has to take in both lines of the caption.
    QTest::newRow("tab_to_two_lines") << "Una risposta che occupa due righe del suo posto"
                                      << "Command1" << int(Qt::Key_Tab);
    QTest::newRow("arrow") << "Milano"
                           << "Option1" << int(Qt::Key_Down);
}

void TestAccessibility::focusShownOnAnswers()
{
    // A keyboard user sees which answer has the focus, also before any is checked: the
    // caption is framed (the style would frame the button's own text, which is empty).
    QFETCH(QString, caption);
    QFETCH(QString, from);
    QFETCH(int, key);
    // Option2 comes first after the start button in the tab order, and after Option1 on screen.
    auto* option = qobject_cast<OptionButton*>(child("Option2"));
    // Set before the first image is taken, so the two images differ by the focus and not by the
    // text.
    option->setCaption(caption);
    QWidget* before = child(qPrintable(from));
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    const QImage without = option->grab().toImage();
    QTest::keyClick(before, Qt::Key(key));
    QTRY_VERIFY(option->hasFocus());
    const QImage with = option->grab().toImage();
    QCOMPARE(with.size(), without.size());
    // Grows into the smallest rectangle around all differing pixels. Pixels (3,2) and (10,8) alone
    // would give 8x7 at (3,2).
    QRect changed;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    const CaptionLabel* label = option->captionLabel();
    // The label reports the rectangle in its own coordinates, while the images show the whole
    // button, so it is moved by the label's position.
    const QRect text = label->shownTextRect().translated(label->pos());
    QVERIFY(!text.isEmpty());
    // One pixel is added left and right: a text at x 10 and 40 wide asks for a change from x 9, 42
    // wide. A frame that cuts into the sides of the text therefore fails.
    QVERIFY2(changed.contains(text.adjusted(-1, 0, 1, 0)),
             qPrintable(QStringLiteral("changed: %1,%2 %3x%4, the caption: %5,%6 %7x%8")
                            .arg(changed.x())
                            .arg(changed.y())
                            .arg(changed.width())
                            .arg(changed.height())
                            .arg(text.x())
                            .arg(text.y())
                            .arg(text.width())
                            .arg(text.height())));
}

void TestAccessibility::changesAreAnnounced()
{
    if (!m_bus)
        QSKIP("Qt sends these events only to a listening bus: see tst_accessibility_bus");
    const QString quiz = writeFile(m_dir.filePath("quiz.vlm"),
                                   "Uno?\r\n\r\nsi\r\nno\r\n#1\r\nDue?\r\n\r\nsi\r\nno\r\n#1\r\n");
    // Answers with the path at once, in place of a file dialog.
    m_form->dialogs().setFileChooser([&](const QString&) { return std::optional<QString>(quiz); });
    g_events.clear();
    m_form->mnuApri_Click();
    // The question and its answers are named, then the first answer takes the focus.
    QVERIFY2(g_events.contains(QStringLiteral("name lblVelmo: Uno?")),
             qPrintable(g_events.join('\n')));
    QVERIFY(g_events.contains(QStringLiteral("name Option1: si")));
    // (Qt may pass the focus on through other controls while the start button is hidden.)
    QCOMPARE(g_events.filter(QStringLiteral("focus")).value(-1 + g_events.filter("focus").size()),
             QStringLiteral("focus Option1: si"));
    // indexOf() gives -1 for a missing line, which would pass as "earlier"; the contains() check
    // above rules that out.
    QVERIFY(g_events.indexOf(QStringLiteral("name lblVelmo: Uno?")) <
            g_events.indexOf(QStringLiteral("focus Option1: si")));

    // The verdict and the tally are announced, the focus goes to "Nuova domanda".
    g_events.clear();
    qobject_cast<QRadioButton*>(child("Option1"))->click();
    qobject_cast<QPushButton*>(child("cmdOK"))->click();
    QVERIFY2(g_events.contains(QStringLiteral("name txtAnswer: ESATTO")),
             qPrintable(g_events.join('\n')));
    QVERIFY(g_events.contains(QStringLiteral("name Text1: Risposte esatte: 1")));
    // Joining all focus lines proves there was exactly one move, straight to the button.
    QCOMPARE(g_events.filter(QStringLiteral("focus")).join(u'|'),
             QStringLiteral("focus cmdNewVelmo: Nuova domanda"));

    // The next question, then the summary once the quiz has no more.
    qobject_cast<QPushButton*>(child("cmdNewVelmo"))->click();
    // The right answer is the first, so this one is wrong: one right out of two gives the 50% in
    // the summary.
    qobject_cast<QRadioButton*>(child("Option2"))->click();
    qobject_cast<QPushButton*>(child("cmdOK"))->click();
    g_events.clear();
    qobject_cast<QPushButton*>(child("cmdNewVelmo"))->click();
    QVERIFY2(g_events.contains(QStringLiteral("name lblVelmo: LE DOMANDE DI QUESTO QUIZ SONO "
                                              "TERMINATE.\nPERCENTUALE DI RISPOSTE ESATTE: 50%.")),
             qPrintable(g_events.join('\n')));
}

void TestAccessibility::aboutBox()
{
    // The form is the parent, but the box lives on the stack and is gone before cleanup() deletes
    // the form, so it is not deleted twice.
    frmAbout box(m_form);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Searches from the box, because the main window has a "cmdOK" of its own.
    auto nameOf = [&box](const char* name) {
        return accessible(box.findChild<QWidget*>(name))->text(QAccessible::Name);
    };
    QCOMPARE(nameOf("cmdOK"), QStringLiteral("OK"));
    QCOMPARE(nameOf("cmdSysInfo"), QStringLiteral("Informazioni di sistema"));
    QCOMPARE(nameOf("lblVersion"), QStringLiteral("Versione %1").arg(VELMO_EXPECTED_VERSION));
    QCOMPARE(nameOf("picIcon"), QStringLiteral("Icona di VELMO"));
    QCOMPARE(accessible(box.findChild<QWidget*>("picIcon"))->role(), QAccessible::Graphic);
    const QStringList credits = nameOf("lblDescription").split(u'\n');
    // value() gives an empty string for a line that isn't there, so a short text fails the
    // comparison and does not read past the end.
    QCOMPARE(credits.value(0), QStringLiteral("Realizzazione: gli autori di VELMO"));
    QCOMPARE(credits.value(1), QStringLiteral("Licenza: GPL-3.0-or-later"));
    QVERIFY(!nameOf("lblTitle").isEmpty());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
