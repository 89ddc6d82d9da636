/*
 * Builds Form1 windows on a FakeSound and reads back what they expose: the accessible names of the
 * answer buttons once a quiz is open, and the window title once a time factor is set. Each test
 * makes its own form, so no window state passes from one to the next.
 */
#include "app/Form1.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"

#include <QAccessible>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// What the window tells beyond the quiz itself: names of blank answers for screen readers, and
// a changed time in the title.
class TestWindowTexts : public QObject
{
    Q_OBJECT
private slots:
    void blankAnswersShownAreNamed();
    void changedTimeInTheTitle_data();
    void changedTimeInTheTitle();
};

void TestWindowTexts::blankAnswersShownAreNamed()
{
    // Answers 4 and 5 are blanks but marked present, so they are shown.
    RecordText record;
    // Two kinds of blank, 48 spaces and an empty string: a name given only to empty texts would
    // miss answer 4.
    record.answers = QStringList{QStringLiteral("Roma"), QStringLiteral("Milano"),
                                 QStringLiteral("Torino"), QString(48, u' '), QString()};
    QTemporaryDir dir;
    const QString quiz =
        writeFile(dir.filePath("vuote.vlm"), recordQuiz({{QStringLiteral("1"), record.text()}}));
    // Declared before the form built on it, so it is destroyed after it.
    FakeSound sound;
    Form1 form(sound);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.player().openQuiz(quiz));

    const QStringList expected{QStringLiteral("Roma"), QStringLiteral("Milano"),
                               QStringLiteral("Torino"), QStringLiteral("Risposta 4, vuota"),
                               QStringLiteral("Risposta 5, vuota")};
    for (int i = 1; i <= 5; ++i) {
        auto* option = form.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i));
        QVERIFY(option->isVisible());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(option);
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        // The options count from 1 and the list from 0: Option4 is compared with expected.at(3),
        // "Risposta 4, vuota".
        QCOMPARE(iface->text(QAccessible::Name), expected.at(i - 1));
    }
}

void TestWindowTexts::changedTimeInTheTitle_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("title");
    // The other rows append to this text, and a factor of 1 must leave it bare.
    const QString plain = QStringLiteral("VELMO  2002 - gli autori di VELMO");
    QTest::newRow("time as written") << 1.0 << plain;
    QTest::newRow("double") << 2.0 << plain + QStringLiteral(" (tempo ×2)");
    // The factor is written with a decimal comma and no needless zeros: 2.0 gives "×2", 1.5 gives
    // "×1,5".
    QTest::newRow("fraction with comma") << 1.5 << plain + QStringLiteral(" (tempo ×1,5)");
    QTest::newRow("less time") << 0.75 << plain + QStringLiteral(" (tempo ×0,75)");
}

void TestWindowTexts::changedTimeInTheTitle()
{
    QFETCH(double, factor);
    QFETCH(QString, title);
    FakeSound sound;
    Form1 form(sound);
    form.setTimeFactor(factor);
    QCOMPARE(form.windowTitle(), title);
    QCOMPARE(form.player().timeFactor(), factor);
}

QTEST_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
