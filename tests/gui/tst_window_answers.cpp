#include "tests/gui/WindowTest.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <map>
#include <optional>

// Choosing and confirming an answer in the window: option clicks, arrow keys, Enter on the
// focused button, and the focus following the question.
class TestWindowAnswers : public WindowTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void optionClicks();
    void optionsAreOneGroupAndClearable();
    void arrowKeysCheckTheNextOption_data();
    void arrowKeysCheckTheNextOption();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void focusFollowsTheQuestion_data();
    void focusFollowsTheQuestion();
};

void TestWindowAnswers::init()
{
    showWindow();
}

void TestWindowAnswers::cleanup()
{
    closeWindow();
}

void TestWindowAnswers::optionClicks()
{
    auto* option = m_form->findChild<QRadioButton*>("Option3");
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    QVERIFY(option->isChecked());
    QCOMPARE(m_form->player().state().selectedChoice, qint16(3));
    // A click changes nothing else.
    QCOMPARE(screen().caption(Control::txtAnswer), QString());
    QVERIFY(child("Command1")->isVisible());

    // The caption's label passes clicks to its option.
    auto* second = m_form->findChild<QRadioButton*>("Option2");
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(150, second->height() / 2));
    QVERIFY(second->isChecked());
    QVERIFY(!option->isChecked());
    QCOMPARE(m_form->player().state().selectedChoice, qint16(2));
}

void TestWindowAnswers::optionsAreOneGroupAndClearable()
{
    auto* option = m_form->findChild<QRadioButton*>("Option5");
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    QVERIFY(option->isChecked());
    screen().setChecked(Control::Option5, false);
    QVERIFY(!option->isChecked());
    QCOMPARE(m_form->player().state().selectedChoice, qint16(5));
    // Disabled options ignore clicks.
    screen().setEnabled(Control::Option1, false);
    auto* first = m_form->findChild<QRadioButton*>("Option1");
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(8, first->height() / 2));
    QVERIFY(!first->isChecked());
    QCOMPARE(m_form->player().state().selectedChoice, qint16(5));
}

void TestWindowAnswers::arrowKeysCheckTheNextOption_data()
{
    QTest::addColumn<int>("answers");  // options shown, from Option1
    QTest::addColumn<int>("checked");  // option checked first by a click, 0 = none
    QTest::addColumn<int>("focused");  // option with the focus when the keys begin, 0 = Confirm
    QTest::addColumn<QString>("keys"); // U, D, L, R; K = Down on the keypad
    QTest::addColumn<int>("reached");  // option with the focus and checked at the end
    QTest::addColumn<int>("selected"); // the player's choice at the end
    // clang-format off
    QTest::newRow("down_after_a_click")                    << 5 << 1 << 1 << "D"   << 2 << 2;
    QTest::newRow("down_before_any_is_checked")            << 5 << 0 << 1 << "D"   << 2 << 2;
    QTest::newRow("up_before_any_is_checked")              << 5 << 0 << 4 << "U"   << 3 << 3;
    QTest::newRow("down_down_up")                          << 5 << 0 << 2 << "DDU" << 3 << 3;
    QTest::newRow("keypad_down")                           << 5 << 0 << 1 << "K"   << 2 << 2;
    // Option3 stands one pixel right of the others: Right must not jump over Option2.
    QTest::newRow("right_is_the_next_answer")              << 5 << 1 << 1 << "R"   << 2 << 2;
    QTest::newRow("left_is_the_answer_before")             << 5 << 3 << 3 << "L"   << 2 << 2;
    // The first and the last shown answer are the ends; hidden options are never reached.
    QTest::newRow("down_at_the_last_shown_answer")         << 3 << 3 << 3 << "DD"  << 3 << 3;
    QTest::newRow("up_at_the_first")                       << 3 << 0 << 1 << "U"   << 1 << 0;
    // Confirm stands below the answers: Down goes to the first, Up to the last shown.
    QTest::newRow("down_from_confirm")                     << 5 << 0 << 0 << "D"   << 1 << 1;
    QTest::newRow("up_from_confirm")                       << 3 << 0 << 0 << "U"   << 3 << 3;
    QTest::newRow("down_from_confirm_to_a_checked_answer") << 3 << 2 << 0 << "DD"  << 2 << 2;
    // clang-format on
}

void TestWindowAnswers::arrowKeysCheckTheNextOption()
{
    QFETCH(int, answers);
    QFETCH(int, checked);
    QFETCH(int, focused);
    QFETCH(QString, keys);
    QFETCH(int, reached);
    QFETCH(int, selected);
    QApplication::setActiveWindow(m_form);
    QAbstractButton* options[6] = {m_form->findChild<QPushButton*>("cmdOK")};
    screen().setVisible(Control::cmdOK, true);
    for (int i = 1; i <= 5; ++i) {
        options[i] = m_form->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i));
        screen().setVisible(optionControl(i), i <= answers);
    }
    if (checked > 0)
        QTest::mouseClick(options[checked], Qt::LeftButton, {}, QPoint(8, 20));
    options[focused]->setFocus();
    QTRY_VERIFY(options[focused]->hasFocus());
    const std::map<QChar, Qt::Key> names = {{u'U', Qt::Key_Up},
                                            {u'D', Qt::Key_Down},
                                            {u'L', Qt::Key_Left},
                                            {u'R', Qt::Key_Right},
                                            {u'K', Qt::Key_Down}};
    for (QChar key : keys) {
        QTest::keyClick(QApplication::focusWidget(), names.at(key),
                        key == u'K' ? Qt::KeypadModifier : Qt::NoModifier);
    }
    QCOMPARE(QApplication::focusWidget(), options[reached]);
    QCOMPARE(options[reached]->isChecked(), selected != 0);
    QCOMPARE(int(m_form->player().state().selectedChoice), selected);
}

void TestWindowAnswers::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad_enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestWindowAnswers::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QTemporaryDir dir;
    const QString quiz = writeFile(dir.filePath("quiz.vlm"), kTwoQuestions);
    int uses = 0;
    dialogs().setFileChooser([&](const QString&) -> std::optional<QString> {
        ++uses;
        return quiz;
    });
    QStringList messages;
    dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    QApplication::setActiveWindow(m_form);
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
    QCOMPARE(messages, QStringList{"Scegli una risposta!"});
    m_form->findChild<QRadioButton*>("Option1")->click();
    press("cmdOK");
    QCOMPARE(screen().caption(Control::txtAnswer), QStringLiteral("\r\nESATTO"));
    press("cmdNewVelmo");
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nDue?"));
}

void TestWindowAnswers::focusFollowsTheQuestion_data()
{
    QTest::addColumn<QByteArray>("quiz");
    RecordText record;
    record.answers = QStringList{"Uno", "Due"};
    record.question = "Quanto fa 1+1?";
    record.rightAnswer = "2";
    // Two questions each.
    QTest::newRow("line_format") << QByteArray("Quanto fa 1+1?\r\n\r\nUno\r\nDue\r\n#2\r\n"
                                               "Quanto fa 1+1?\r\n\r\nUno\r\nDue\r\n#2\r\n");
    QTest::newRow("record_format") << recordQuiz({{"1", record.text()}, {"2", record.text()}});
}

void TestWindowAnswers::focusFollowsTheQuestion()
{
    QFETCH(QByteArray, quiz);
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("quiz.vlm"), quiz);
    dialogs().setFileChooser([&](const QString&) { return std::optional<QString>(file); });
    QStringList messages;
    dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    QApplication::setActiveWindow(m_form);
    m_form->mnuApri_Click();

    // The question on screen, its first answer has the focus, still unchecked.
    auto* first = m_form->findChild<QRadioButton*>("Option1");
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QVERIFY(!first->isChecked());
    QCOMPARE(m_form->player().state().selectedChoice, qint16(0));
    // Space checks it, Down goes on to the next answer and checks that; the access key of
    // Confirm judges it: the focus stays on the answer until the judgement moves it on.
    QTest::keyClick(first, Qt::Key_Space);
    QVERIFY(first->isChecked());
    QTest::keyClick(first, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option2"));
    QCOMPARE(m_form->player().state().selectedChoice, qint16(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(!screen().caption(Control::txtAnswer).isEmpty());
    QVERIFY(messages.isEmpty());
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
    QCOMPARE(QApplication::focusWidget(), child("lblVelmo"));
}

QTEST_MAIN(TestWindowAnswers)
#include "tst_window_answers.moc"
