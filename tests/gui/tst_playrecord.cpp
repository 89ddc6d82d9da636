/*
 * Runs one long test on a single Form1: it opens the sample, answers its six questions and checks
 * captions, shown options, tallies and sound commands on the way to the summary. The steps must
 * stay in order, because the tallies build up from question to question. In timed phases the click
 * on the next button does not return until the wait is over, so single-shot timers set beforehand
 * look at the window, or answer, from inside that click.
 */
#include "app/Form1.h"
#include "tests/support/FakeScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

// Plays the sample record-format quiz on the real main window, with real timed waits.
class TestPlayRecord : public QObject
{
    Q_OBJECT
private slots:
    void playsTheSampleToItsSummary();
};

namespace {

// Clicks near the left edge at half height. A failed check marks the test as failed but returns
// from this helper alone, so the caller goes on.
void click(QAbstractButton* button)
{
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Option texts of this format arrive filled with spaces to a fixed width: "Roma" at 48 is followed
// by 44 spaces. Longer text is not cut.
QString padded(const QString& text, int width)
{
    return text.leftJustified(width, u' ');
}

} // namespace

void TestPlayRecord::playsTheSampleToItsSummary()
{
    FakeSound sound;
    Form1 form(sound);
    WidgetScreen& screen = form.quizScreen();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList messages;
    form.dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    const QString quiz = QStringLiteral(VELMO_EXAMPLES "/verifica.vlm");
    form.dialogs().setFileChooser([&quiz](const QString&) { return std::optional<QString>(quiz); });

    auto* cmdOK = form.findChild<QPushButton*>("cmdOK");
    auto* next = form.findChild<QPushButton*>("cmdNewVelmo");
    auto* picture = form.findChild<QLabel*>("Picture1");
    auto* countdown = form.findChild<QLabel*>("lblTime");
    // Index 0 stays null so that options[i] is the button named Option i.
    QRadioButton* options[6] = {};
    for (int i = 1; i <= 5; ++i)
        options[i] = form.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i));
    const auto answer = [&](int number) {
        click(options[number]);
        click(cmdOK);
    };
    // Drops the leading line break, two characters, and the padding around the text.
    const auto question = [&] { return screen.caption(Control::lblVelmo).mid(2).trimmed(); };
    const auto shownOptions = [&] {
        QString numbers;
        for (int i = 1; i <= 5; ++i)
            numbers += options[i]->isVisible() ? QString::number(i) : QString();
        return numbers;
    };
    const auto tallies = [&] {
        return screen.caption(Control::Text1) + u'/' + screen.caption(Control::Text2);
    };

    // 1: mode "Y", with a wave sound.
    click(form.findChild<QPushButton*>("Command1"));
    QCOMPARE(form.player().state().fileFormat, QStringLiteral("NEW"));
    QCOMPARE(question(), QStringLiteral("Qual è la capitale d'Italia?"));
    QCOMPARE(shownOptions(), QStringLiteral("12345"));
    QCOMPARE(screen.caption(Control::Option2), padded("Roma", 48));
    QVERIFY(sound.calls.contains("DeviceType=WaveAudio"));
    QVERIFY(sound.fileName.endsWith("campana.wav", Qt::CaseInsensitive));
    answer(2);
    QCOMPARE(screen.caption(Control::txtAnswer), QStringLiteral("\r\nRISPOSTA ESATTA"));
    QCOMPARE(tallies(), QStringLiteral("1/0"));

    // 2: the picture alone for two seconds with its countdown, then the answers; mode "A".
    bool exposed = false;
    QSize pictureSize;
    QString countdownText;
    // Must be set before the click. At 1.5 seconds it falls inside the two-second picture phase
    // and stores what it sees, since the picture is hidden again by the time the click returns.
    QTimer::singleShot(1500, &form, [&] {
        exposed = picture->isVisible() && countdown->isVisible() && !options[1]->isEnabled() &&
                  !cmdOK->isVisible();
        pictureSize = picture->pixmap().size();
        countdownText = countdown->text();
    });
    click(next);
    QVERIFY(exposed);
    QCOMPARE(pictureSize, QSize(400, 250));
    QVERIFY(countdownText.contains(u'2'));
    QVERIFY(!picture->isVisible());
    QVERIFY(!countdown->isVisible());
    QCOMPARE(question(), QStringLiteral("Guarda bene l'immagine: quanti cerchi c'erano?"));
    QCOMPARE(shownOptions(), QStringLiteral("1234"));
    answer(4);
    // A wrong choice in this mode shows the text of the right answer, padding included, and adds
    // one to the wrong tally.
    QCOMPARE(screen.caption(Control::txtAnswer), QStringLiteral("\r\n") + padded("Tre", 48));
    QCOMPARE(tallies(), QStringLiteral("1/1"));

    // 3: a timed answer with a MIDI sound, answered half a second into its fifteen seconds.
    bool countingDown = false;
    // The answer has to come from the timer: click(next) is still waiting on the countdown then,
    // and an answer placed after it would come too late.
    QTimer::singleShot(500, &form, [&] {
        countingDown = countdown->isVisible() && screen.timerEnabled();
        answer(2);
    });
    click(next);
    QVERIFY(countingDown);
    QCOMPARE(question(), QStringLiteral("Quanto fa 7 × 8? Hai 15 secondi per rispondere!"));
    QCOMPARE(shownOptions(), QStringLiteral("123"));
    QCOMPARE(sound.deviceType, QStringLiteral("Sequencer"));
    QVERIFY(sound.fileName.endsWith("melodia.mid", Qt::CaseInsensitive));
    QCOMPARE(screen.caption(Control::txtAnswer), QStringLiteral("\r\nRISPOSTA ESATTA"));
    QCOMPARE(tallies(), QStringLiteral("2/1"));
    QVERIFY(!countdown->isVisible());
    QVERIFY(!screen.timerEnabled());

    // 4: mode "N" counts the answer without showing anything.
    click(next);
    QCOMPARE(question(), QStringLiteral("In quale continente si trova il Kenya?"));
    answer(1);
    QCOMPARE(screen.caption(Control::txtAnswer), QString());
    // The tally on screen stays at 2/1 although this answer is counted; the next question brings
    // it to light.
    QCOMPARE(tallies(), QStringLiteral("2/1"));

    // 5: mode "A", right.
    click(next);
    QCOMPARE(question(), QStringLiteral("Chi ha scritto la Divina Commedia?"));
    answer(3);
    QCOMPARE(screen.caption(Control::txtAnswer), QStringLiteral("\r\nRISPOSTA ESATTA"));
    // Rises by two from 2/1: one for this answer and one for the question before, whose result was
    // held back.
    QCOMPARE(tallies(), QStringLiteral("4/1"));

    // 6: not judged.
    click(next);
    QCOMPARE(question(),
             QStringLiteral("Ti è piaciuta questa verifica? (Questa risposta non ha voto.)"));
    QCOMPARE(shownOptions(), QStringLiteral("123"));
    answer(3);
    QCOMPARE(screen.caption(Control::txtAnswer), QString());
    // An answer without a mark leaves both tallies alone, so the total judged stays at five and
    // the summary gives 4 * 100 / 5 = 80.
    QCOMPARE(tallies(), QStringLiteral("4/1"));

    // Four right out of five judged.
    click(next);
    QCOMPARE(screen.caption(Control::lblVelmo),
             QStringLiteral("\r\nLE DOMANDE DI QUESTO QUIZ SONO TERMINATE. \n\r"
                            "PERCENTUALE DI RISPOSTE ESATTE: 80%."));
    QVERIFY(!cmdOK->isVisible());
    QVERIFY(!next->isVisible());
    QVERIFY(messages.isEmpty());
    // Counts the close commands of the whole run, opening and summary included, so it has to come
    // last.
    QCOMPARE(sound.count("Command=close"), 7);
}

QTEST_MAIN(TestPlayRecord)
#include "tst_playrecord.moc"
