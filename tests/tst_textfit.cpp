#include "display/TextFit.h"

#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

const QChar kEllipsis(0x2026);

// The window's fonts: Verdana where installed, else DejaVu Sans, 12 points.
QFont windowFont(bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(12);
    font.setBold(bold);
    return font;
}

const QString kLongQuestion = QStringLiteral(
    "\nNel 1861, dopo la spedizione dei Mille guidata da Giuseppe Garibaldi e le annessioni dei "
    "ducati dell'Italia centrale, venne proclamato il Regno d'Italia: quale città fu scelta come "
    "prima capitale del nuovo Stato, prima di Firenze, di Roma e di altre?");

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fit_data();
    void fit();
    void lineCountsForWarnings();
    void sameFitWithoutLayout_data();
    void sameFitWithoutLayout();
    void quickFitNeverWrong_data();
    void quickFitNeverWrong();
    void quickFitOnManyTexts();
};

void TestTextFit::initTestCase()
{
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
}

void TestTextFit::fit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("place");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QString>("size"); // "given" 12 points, "smaller" (8 < size < 12), "smallest"
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QStringList>("lines"); // empty: not compared

    // Places of the window: the question (lblVelmo), an answer's caption, a push button.
    const QSize question(270, 124);
    const QSize answer(213, 49);
    const QSize button(145, 40);

    QTest::newRow("short_answer_keeps_its_size")
        << "Sei" << answer << false << true << "given" << false << QStringList{"Sei"};
    QTest::newRow("empty") << "" << answer << false << true << "given" << false << QStringList{};
    QTest::newRow("line_ends_kept")
        << "a\n\nb" << question << true << true << "given" << false << QStringList{"a", "", "b"};
    QTest::newRow("trailing_blanks_take_no_room")
        << "Quanto fa 1+1?" + QString(106, u' ') << question << true << true << "given" << false
        << QStringList{"Quanto fa 1+1?" + QString(106, u' ')};
    QTest::newRow("long_question_shrinks")
        << kLongQuestion << question << true << true << "smaller" << false << QStringList{};
    QTest::newRow("long_answer_cut_at_smallest")
        << kLongQuestion.mid(1).repeated(2) << answer << false << true << "smallest" << true
        << QStringList{};
    QTest::newRow("word_wider_than_place_breaks_at_smallest")
        << "Precipitevolissimevolmente" << QSize(150, 60) << false << true << "smallest" << false
        << QStringList{};
    QTest::newRow("button_caption_shrinks")
        << "Conferma la risposta" << button << false << false << "smaller" << false
        << QStringList{"Conferma la risposta"};
    QTest::newRow("button_caption_blanks_at_end")
        << "Nuova domanda" + QString(40, u' ') << button << false << false << "given" << false
        << QStringList{"Nuova domanda" + QString(40, u' ')};
    QTest::newRow("button_caption_shortened")
        << "Apri un nuovo quiz e leggi bene ogni domanda" << button << false << false << "smallest"
        << true << QStringList{};
    QTest::newRow("unwrapped_lines_cut_below")
        << "uno\ndue\ntre\nquattro" << QSize(100, 40) << false << false << "smallest" << true
        << QStringList{"uno", "due", QStringLiteral("tre…")};
}

void TestTextFit::fit()
{
    QFETCH(QString, text);
    QFETCH(QSize, place);
    QFETCH(bool, bold);
    QFETCH(bool, wordWrap);
    QFETCH(QString, size);
    QFETCH(bool, cut);
    QFETCH(QStringList, lines);

    const QFont base = windowFont(bold);
    const TextFit fit = fitText(text, base, place, wordWrap);

    if (size == u"given")
        QCOMPARE(fit.pointSize, 12.0);
    else if (size == u"smallest")
        QCOMPARE(fit.pointSize, kSmallestPointSize);
    else
        QVERIFY2(fit.pointSize > kSmallestPointSize && fit.pointSize < 12.0,
                 qPrintable(QString::number(fit.pointSize)));
    QCOMPARE(std::fmod(fit.pointSize, 0.5), 0.0);
    QCOMPARE(fit.cut, cut);
    if (!lines.isEmpty() || text.isEmpty())
        QCOMPARE(fit.lines, lines);

    // What is drawn lies inside the place.
    const QFont drawn = fit.font(base);
    QCOMPARE(drawn.pointSizeF(), fit.pointSize);
    QCOMPARE(fit.lineHeight, int(std::ceil(QFontMetricsF(drawn).lineSpacing())));
    QCOMPARE(fit.linesAvailable, qMax(1, place.height() / fit.lineHeight));
    QCOMPARE(fit.lineStarts.size(), fit.lines.size());
    QCOMPARE(fit.lineWidths.size(), fit.lines.size());
    QVERIFY(fit.lines.size() <= fit.linesAvailable);
    const QFontMetricsF metrics(drawn);
    for (qsizetype i = 0; i < fit.lines.size(); ++i) {
        QVERIFY2(fit.lineWidths.at(i) <= place.width() + 0.5, qPrintable(fit.lines.at(i)));
        const QString ink =
            QString(fit.lines.at(i)).remove(QRegularExpression(QStringLiteral("\\s+$")));
        QVERIFY(metrics.horizontalAdvance(ink) <= place.width() + 0.5);
    }

    if (cut) {
        QVERIFY(fit.lines.last().endsWith(kEllipsis));
        QVERIFY(fit.lines.last().size() > 1 || fit.lines.size() == 1);
        QCOMPARE(fit.lineStarts.first(), 0);
        return;
    }

    // Uncut, the lines are the whole text in order, broken only at line ends or between them.
    QCOMPARE(fit.linesNeeded, int(fit.lines.size()));
    int at = 0;
    for (qsizetype i = 0; i < fit.lines.size(); ++i) {
        if (i > 0 && fit.lineStarts.at(i) == at + 1 && text.at(at) == u'\n')
            ++at;
        QCOMPARE(fit.lineStarts.at(i), at);
        QCOMPARE(text.mid(at, fit.lines.at(i).size()), fit.lines.at(i));
        at += int(fit.lines.at(i).size());
    }
    QCOMPARE(at, int(text.size()));

    // The size is the largest that holds the text: half a point more would not.
    if (fit.pointSize < 12.0 && size != u"smallest") {
        QFont larger = base;
        larger.setPointSizeF(fit.pointSize + 0.5);
        QVERIFY(fitText(text, larger, place, wordWrap).pointSize < larger.pointSizeF());
    }
}

void TestTextFit::lineCountsForWarnings()
{
    // A teacher is told how many lines a text needs and how many its place holds.
    const TextFit fit = fitText(kLongQuestion.repeated(3), windowFont(true), {270, 124}, true);
    QVERIFY(fit.cut);
    QCOMPARE(fit.pointSize, kSmallestPointSize);
    QCOMPARE(fit.linesAvailable, 124 / fit.lineHeight);
    QCOMPARE(fit.lines.size(), fit.linesAvailable);
    QVERIFY(fit.linesNeeded > fit.linesAvailable);
    // The count includes the lines that are not drawn, all of them at the smallest size.
    QFont smallest = windowFont(true);
    smallest.setPointSizeF(kSmallestPointSize);
    const TextFit once = fitText(kLongQuestion, smallest, {270, 10000}, true);
    QVERIFY(!once.cut);
    QCOMPARE(fit.linesNeeded, 1 + 3 * (once.linesNeeded - 1)); // one empty line first
}

void TestTextFit::sameFitWithoutLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wordWrap");

    // Texts that fit on one line are measured, not laid out: the fit must be the
    // one a layout gives, also near the edge of the place and for what a layout treats apart.
    const QString answer = QStringLiteral("Nessuna delle precedenti");
    const qreal answerWidth = QFontMetricsF(windowFont(false)).horizontalAdvance(answer);
    QTest::newRow("short") << "Sei" << 213 << true;
    QTest::newRow("blank_first_line") << "\nQuanto fa 2+2?" << 270 << true;
    QTest::newRow("paragraphs") << "Prima riga\nseconda\n\nquarta" << 213 << true;
    QTest::newRow("trailing_blanks") << "Vero      " << 60 << true;
    QTest::newRow("unwrapped") << "Prima riga\nseconda" << 145 << false;
    QTest::newRow("just_wide_enough") << answer << int(std::ceil(answerWidth)) << true;
    QTest::newRow("half_a_pixel_short") << answer << int(std::ceil(answerWidth - 0.5)) << true;
    QTest::newRow("a_pixel_short") << answer << int(answerWidth) - 1 << false;
    QTest::newRow("tab") << "Risposta\tA" << 213 << true;
    QTest::newRow("line_separator") << QStringLiteral("Riga\u2028altra") << 213 << true;
    QTest::newRow("soft_hyphen") << QStringLiteral("capo\u00ADstazione") << 213 << true;
    QTest::newRow("arabic_and_latin")
        << QStringLiteral("\u0645\u0631\u062D\u0628\u0627 ciao") << 213 << true;
    QTest::newRow("combining_marks") << QStringLiteral("perche\u0300 cosi\u0300") << 213 << true;
    QTest::newRow("too_wide_wraps") << kLongQuestion << 270 << true;
}

void TestTextFit::sameFitWithoutLayout()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, wordWrap);
    for (const bool bold : {false, true}) {
        const QFont font = windowFont(bold);
        const QSize place(width, 124);
        const TextFit laidOut = fitTextByLayout(text, font, place, wordWrap);
        {
            const TextFit fit = fitText(text, font, place, wordWrap);
            QCOMPARE(fit.pointSize, laidOut.pointSize);
            QCOMPARE(fit.lines, laidOut.lines);
            QCOMPARE(fit.lineStarts, laidOut.lineStarts);
            QCOMPARE(fit.lineWidths, laidOut.lineWidths);
            QCOMPARE(fit.linesNeeded, laidOut.linesNeeded);
            QCOMPARE(fit.linesAvailable, laidOut.linesAvailable);
            QCOMPARE(fit.cut, laidOut.cut);
        }
    }
}

namespace {

// Whether fitText, laying the text out, keeps it whole at the font's size.
bool laidOutWhole(const QString& text, const QFont& font, QSize place)
{
    const TextFit fit = fitTextByLayout(text, font, place, true);
    return fit.pointSize == font.pointSizeF() && !fit.cut;
}

// The heights of the window's places: an answer, the correction, the question, and one line.
const int kHeights[] = {49, 79, 124, 16};

// Tries text in every width up to 320 pixels and in each height: wherever `quick` says the text
// fits, the layout must say so too. Returns how many places it decided.
int checkedDecisions(QuickFit& quick, const QString& text)
{
    int decided = 0;
    for (const int height : kHeights) {
        for (int width = 1; width <= 320; ++width) {
            const QSize place(width, height);
            if (!quick.fitsWhole(text, place))
                continue;
            ++decided;
            if (!laidOutWhole(text, quick.font(), place)) {
                qWarning() << "said to fit, but the layout does not:" << text << place
                           << quick.font().bold();
                return -1;
            }
        }
    }
    return decided;
}

} // namespace

void TestTextFit::quickFitNeverWrong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decides"); // a text the short way must decide somewhere

    QTest::newRow("answer") << "Risposta 3 della domanda 12345" << true;
    QTest::newRow("question") << "\nDomanda numero 12345: quale risposta è giusta?" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("one_letter") << "W" << true;
    QTest::newRow("numbers")
        << "1 22 333 1234567890 2718281828459045 3,14159 1861: 0,5 50% 12:30 ?! ..." << true;
    QTest::newRow("long_word") << "Precipitevolissimevolmente e basta" << true;
    QTest::newRow("very_long_word") << QString(40, u'M') << false;
    QTest::newRow("runs_of_spaces") << "uno    due     tre  quattro" << true;
    QTest::newRow("leading_spaces") << "      rientrato rispetto agli altri" << true;
    QTest::newRow("trailing_spaces") << "Vero" + QString(60, u' ') << true;
    QTest::newRow("blank_paragraphs") << "\n\nprima\n\nseconda\n" << true;
    QTest::newRow("only_blanks") << "     " << false;
    QTest::newRow("hyphens") << "anti-infiammatorio non-steroideo a-b-c-d-e-f-g-h-i-l-m" << true;
    QTest::newRow("punctuation_without_spaces") << "sì!no?forse;mai:(vero)/falso,«boh»" << true;
    QTest::newRow("kerned_pairs") << "AVATAR LTAV T. Y, V. To Wa Ty AV" << true;
    QTest::newRow("latin_extended") << "Ærø ŁÓDŹ ȘȚATE ƒƒƒ ¿qué? ½ x²" << true;
    QTest::newRow("ligature_letters") << "fiori affliggere ffl fi fl" << true;
    QTest::newRow("tab") << "Risposta\tA" << false;
    QTest::newRow("no_break_space") << QStringLiteral("10\u00A0km di strada") << false;
    QTest::newRow("soft_hyphen") << QStringLiteral("capo\u00ADstazione centrale") << false;
    QTest::newRow("combining_marks") << QStringLiteral("perche\u0300 cosi\u0300") << false;
    QTest::newRow("cyrillic") << QStringLiteral("Привет мир") << false;
    QTest::newRow("greek") << QStringLiteral("καλημέρα κόσμε") << false;
    QTest::newRow("arabic_and_latin")
        << QStringLiteral("\u0645\u0631\u062D\u0628\u0627 ciao") << false;
    QTest::newRow("cjk_without_spaces") << QStringLiteral("漢字かな交じり文の例です") << false;
    QTest::newRow("ligature_character") << QStringLiteral("\uFB01ore") << false;
}

void TestTextFit::quickFitNeverWrong()
{
    QFETCH(QString, text);
    QFETCH(bool, decides);
    // One measure for all the places, as a checker keeps one for all its texts.
    for (const bool bold : {false, true}) {
        QuickFit quick(windowFont(bold));
        const int decided = checkedDecisions(quick, text);
        QVERIFY2(decided >= 0, "the short way said a text fits that does not");
        QCOMPARE(decided > 0, decides);
    }
}

void TestTextFit::quickFitOnManyTexts()
{
    // Texts of words that kern, hyphenate and come near the edges of the places, measured again
    // and again in one QuickFit (as in velmo-check), against the layout. And the short way must
    // be of use: a plain text that the layout fits with pixels to spare, breaking its lines at
    // spaces, it decides itself (lines broken inside a word, at a hyphen say, are left to the
    // layout).
    const QStringList words{
        "a",   "è",      "Roma",   "della", "domanda", "Risposta", "l'Italia", "anti-infiammatorio",
        "e/o", "(vero)", "falso?", "12345", "1861,",   "W",        "MMMM",     "iiii",
        "Ærø", "AVATAR", "T.",     "fiori", "---",     "Tàyò"};
    const QStringList blanks{" ", " ", " ", "  ", "-", ""};
    QRandomGenerator random(27);
    for (const bool bold : {false, true}) {
        QuickFit quick(windowFont(bold));
        int clear = 0;
        for (int i = 0; i < 150; ++i) {
            QString text;
            const int length = random.bounded(1, 90);
            while (text.size() < length)
                text += words.at(random.bounded(int(words.size()))) +
                        blanks.at(random.bounded(int(blanks.size())));
            QVERIFY2(checkedDecisions(quick, text) >= 0, qPrintable(text));
            const QSize answer(213, 49);
            const TextFit spare = fitTextByLayout(text, quick.font(), answer - QSize(8, 0), true);
            const bool atSpaces =
                std::all_of(spare.lineStarts.cbegin(), spare.lineStarts.cend(), [&text](int start) {
                    return start == 0 || text.at(start - 1) == u' ';
                });
            if (atSpaces && spare.pointSize == quick.font().pointSizeF() && !spare.cut) {
                ++clear;
                QVERIFY2(quick.fitsWhole(text, answer), qPrintable(text));
            }
        }
        QVERIFY(clear > 20);
    }
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
