#include "app/CaptionControls.h"
#include "display/CaptionText.h"
#include "tests/gui/WindowTest.h"

#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>

// Captions as the window shows them: access keys, line ends, and texts too long for their
// place, made smaller or cut.
class TestWindowCaptions : public WindowTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void accessKeys_data();
    void accessKeys();
    void labelsShowAccessKeys();
    void longQuestionDrawnWhole();
    void longAnswerShowsItsBeginning();
};

void TestWindowCaptions::init()
{
    showWindow();
}

void TestWindowCaptions::cleanup()
{
    closeWindow();
}

void TestWindowCaptions::accessKeys_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("html");
    // clang-format off
    QTest::newRow("plain")                   << "abc"          << "abc";
    QTest::newRow("ampersand_between_words") << "Cane & gatto" << "Cane <u> </u>gatto";
    QTest::newRow("double_ampersand")        << "A && B"       << "A &amp; B";
    QTest::newRow("ampersand_at_end")        << "fine&"        << "fine";
    QTest::newRow("markup_is_text")          << "a<b>c"        << "a&lt;b&gt;c";
    QTest::newRow("cr_lf")                   << "\r\nESATTO"   << "<br>ESATTO";
    QTest::newRow("lf_cr_is_one_line_end")   << "a \n\rb"      << "a <br>b";
    QTest::newRow("two_line_ends")           << "a\r\n\r\nb"   << "a<br><br>b";
    QTest::newRow("lone_lf")                 << "a\nb"         << "a<br>b";
    QTest::newRow("two_lfs")                 << "a\n\nb"       << "a<br><br>b";
    // clang-format on
}

void TestWindowCaptions::accessKeys()
{
    QFETCH(QString, caption);
    QFETCH(QString, html);
    QCOMPARE(captionToHtml(caption), QStringLiteral("<span style=\"white-space: pre-wrap\">") +
                                         html + QStringLiteral("</span>"));
}

void TestWindowCaptions::labelsShowAccessKeys()
{
    screen().setCaption(Control::lblVelmo, QStringLiteral("\r\nR&ossi && Bianchi"));
    const auto* label = m_form->findChild<QLabel*>("lblVelmo");
    QCOMPARE(label->textFormat(), Qt::RichText);
    QVERIFY(label->text().contains(QStringLiteral("R<u>o</u>ssi &amp; Bianchi")));
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nR&ossi && Bianchi"));

    // An option's "&" gives it its access key.
    screen().setCaption(Control::Option3, QStringLiteral("&Terzo"));
    auto* option = m_form->findChild<QRadioButton*>("Option3");
    QCOMPARE(option->shortcut(), QKeySequence(QKeySequence::mnemonic(QStringLiteral("&Terzo"))));
    QVERIFY(!option->shortcut().isEmpty());
}

namespace {

// Pixels of text (dark on the light backgrounds of the window) in rows [top, bottom) of area.
int inkIn(const QImage& image, const QRect& area, int top, int bottom)
{
    int ink = 0;
    for (int y = qMax(top, area.top()); y < qMin(bottom, area.bottom() + 1); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

} // namespace

void TestWindowCaptions::longQuestionDrawnWhole()
{
    const QString question = QStringLiteral(
        "Nel 1861, dopo la spedizione dei Mille guidata da Giuseppe Garibaldi e le annessioni "
        "dei ducati dell'Italia centrale, venne proclamato il Regno d'Italia: quale città fu "
        "scelta come prima capitale del nuovo Stato, prima di Firenze, di Roma e di altre?");
    QCOMPARE(question.size(), 250);
    screen().setCaption(Control::lblVelmo, QStringLiteral("\r\n") + question);
    auto* label = m_form->findChild<CaptionLabel*>("lblVelmo");

    // Smaller than 12 points, and every word of it is drawn.
    const TextFit& fit = label->shownText();
    QVERIFY(!fit.cut);
    QVERIFY(fit.pointSize >= kSmallestPointSize && fit.pointSize < 12);
    QCOMPARE(fit.lines.join(QString()), question);

    // The last line is drawn and nothing is cut off below it.
    const QImage image = label->grab().toImage();
    const QRect area = label->contentsRect();
    const int end = area.top() + int(fit.lines.size()) * fit.lineHeight;
    QVERIFY(inkIn(image, area, end - fit.lineHeight, end) > 0);
    QCOMPARE(inkIn(image, area, end, area.bottom() + 1), 0);

    // The push buttons follow the same rule.
    const TextFit& button = m_form->findChild<CaptionButton*>("cmdOK")->shownText();
    QCOMPARE(button.lines, QStringList{QStringLiteral("Conferma la risposta")});
    QVERIFY(button.pointSize < 12);
}

void TestWindowCaptions::longAnswerShowsItsBeginning()
{
    const QString answer = QStringLiteral(
        "Torino, la città sabauda che era già stata capitale del Regno di Sardegna e sede del "
        "primo Parlamento italiano, dove il re Vittorio Emanuele II aveva la sua corte");
    screen().setCaption(Control::Option1, answer);
    screen().setCaption(Control::Option2,
                        answer + QStringLiteral(", e molto altro ancora").repeated(8));
    CaptionLabel* first = m_form->findChild<OptionButton*>("Option1")->captionLabel();
    CaptionLabel* second = m_form->findChild<OptionButton*>("Option2")->captionLabel();

    // Cut at the smallest size: its first words on the top line, "…" at the end of the last.
    const TextFit& fit = first->shownText();
    QVERIFY(fit.cut);
    QCOMPARE(fit.pointSize, kSmallestPointSize);
    QCOMPARE(fit.lineStarts.first(), 0);
    QVERIFY(fit.lines.first().startsWith(QStringLiteral("Torino, la città")));
    QVERIFY(fit.lines.last().endsWith(QChar(0x2026)));

    // What follows the shown part changes nothing on screen: a centred text would move.
    const QImage shown = first->grab().toImage();
    QVERIFY(inkIn(shown, first->contentsRect(), 0, fit.lineHeight) > 0);
    QCOMPARE(shown, second->grab().toImage());
}

QTEST_MAIN(TestWindowCaptions)
#include "tst_window_captions.moc"
