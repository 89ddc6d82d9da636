#include "display/TextFit.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace {

const QChar kEllipsis(0x2026);

// Text reaching less than half a pixel past its place still looks whole when drawn: widths are
// fractional, pixels are not.
constexpr qreal kSlack = 0.5;

struct Layout
{
    QStringList lines;
    QList<int> starts;
    QList<qreal> widths;
    bool tooWide = false;
};

QString withoutTrailingBlanks(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

// Breaks text into lines of at most width pixels in font; paragraphs end at '\n'.
Layout layOut(const QString& text, const QFont& font, qreal width, QTextOption::WrapMode wrap)
{
    Layout result;
    const QFontMetricsF metrics(font);
    const QStringList paragraphs = text.split(u'\n');
    int offset = 0;
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(wrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString lineText = paragraph.mid(line.textStart(), line.textLength());
            // Blanks at the end of a line take no room (wrapping leaves them out already).
            const qreal used = wrap == QTextOption::NoWrap
                                   ? metrics.horizontalAdvance(withoutTrailingBlanks(lineText))
                                   : line.naturalTextWidth();
            result.lines << lineText;
            result.starts << offset + line.textStart();
            result.widths << used;
            if (used > width + kSlack)
                result.tooWide = true;
        }
        layout.endLayout();
        offset += int(paragraph.size()) + 1;
    }
    return result;
}

// Whether a paragraph is drawn as one line the way QFontMetricsF measures it: no tab (laid out
// at tab stops) and no character that breaks or joins lines in a layout of its own.
bool measuresAsOneLine(QStringView paragraph)
{
    for (const QChar c : paragraph) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0x00AD)
            return false;
    }
    return true;
}

// The layout of a text each of whose paragraphs is one line narrower than width, measured in one
// pass without laying anything out; false when one paragraph may need a layout to know. A
// paragraph that comes within a pixel of width is laid out, so that the two measures of widths
// can never disagree on whether a line fits.
// A paragraph longer than this many average characters per pixel of its place is left to the
// layout without measuring it first: measured, then laid out, it would be shaped twice. The
// average is only a guess at a text's width, so only the time depends on it.
constexpr qreal kLikelyTooWide = 1.1;

bool layOutFast(const QString& text, const QFont& font, qreal width, Layout& result)
{
    const QFontMetricsF metrics(font);
    const qreal likelyTooWide = kLikelyTooWide * width / qMax(qreal(1), metrics.averageCharWidth());
    int offset = 0;
    for (const QStringView paragraph : QStringTokenizer(text, u'\n')) {
        if (!measuresAsOneLine(paragraph))
            return false;
        QStringView shown = paragraph;
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        if (qreal(shown.size()) > likelyTooWide)
            return false;
        const qreal used = shown.isEmpty() ? 0 : metrics.horizontalAdvance(shown.toString());
        if (used + 1 > width)
            return false;
        result.lines << paragraph.toString();
        result.starts << offset;
        result.widths << used;
        offset += int(paragraph.size()) + 1;
    }
    return true;
}

int lineHeightOf(const QFont& font)
{
    // Rich-text labels place lines whole pixels apart, rounded up; so do we.
    return int(std::ceil(QFontMetricsF(font).lineSpacing()));
}

// Shortens line, from its end, until it fits width with "…" after it.
QString elide(const QString& line, const QFontMetricsF& metrics, qreal width)
{
    QString kept = withoutTrailingBlanks(line);
    while (!kept.isEmpty() && metrics.horizontalAdvance(kept + kEllipsis) > width)
        kept = withoutTrailingBlanks(kept.chopped(1));
    return kept + kEllipsis;
}

TextFit result(const Layout& layout, qreal pointSize, int lineHeight, int available)
{
    TextFit fit;
    fit.pointSize = pointSize;
    fit.lineHeight = lineHeight;
    fit.lines = layout.lines;
    fit.lineStarts = layout.starts;
    fit.lineWidths = layout.widths;
    fit.linesNeeded = int(layout.lines.size());
    fit.linesAvailable = available;
    return fit;
}

// The sizes to try, largest first. A font given in pixels, or already small, stays as it is.
QList<qreal> sizesToTry(const QFont& font)
{
    QList<qreal> sizes{font.pointSizeF()};
    if (font.pointSizeF() > kSmallestPointSize) {
        for (qreal points = font.pointSizeF() - 0.5; points > kSmallestPointSize; points -= 0.5)
            sizes << points;
        sizes << kSmallestPointSize;
    }
    return sizes;
}

// The font at the given point size; a size of 0 or less (a font given in pixels) keeps it.
QFont resized(const QFont& font, qreal points)
{
    QFont sized = font;
    if (points > 0)
        sized.setPointSizeF(points);
    return sized;
}

// Cuts a fit at the smallest size to what its place shows: the lines that fit the height, the
// last of them ending with "…", and every line too wide shortened the same way.
void cut(TextFit& fit, const QFontMetricsF& metrics, qreal width)
{
    fit.cut = true;
    const bool shortened = fit.linesNeeded > fit.linesAvailable;
    if (shortened) {
        fit.lines.resize(fit.linesAvailable);
        fit.lineStarts.resize(fit.linesAvailable);
        fit.lineWidths.resize(fit.linesAvailable);
    }
    for (qsizetype i = 0; i < fit.lines.size(); ++i) {
        const bool last = i == fit.lines.size() - 1;
        if ((shortened && last) || fit.lineWidths.at(i) > width + kSlack) {
            fit.lines[i] = elide(fit.lines.at(i), metrics, width);
            fit.lineWidths[i] = metrics.horizontalAdvance(fit.lines.at(i));
        }
    }
}

} // namespace

QFont TextFit::font(const QFont& base) const
{
    return resized(base, pointSize);
}

namespace {

// Fits text as fitText does; with `fast`, a text whose paragraphs each fit on one line is
// measured rather than laid out.
TextFit fit(const QString& text, const QFont& font, QSize size, bool wordWrap, bool fast)
{
    const qreal width = qMax(0, size.width());
    const QTextOption::WrapMode wrap = wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap;
    // A place lower than one line still shows one line, clipped.
    auto room = [&size](int lineHeight) { return qMax(1, size.height() / qMax(1, lineHeight)); };
    const QList<qreal> sizes = sizesToTry(font);

    if (text.isEmpty()) {
        TextFit fit;
        fit.pointSize = sizes.first();
        fit.lineHeight = lineHeightOf(font);
        fit.linesAvailable = room(fit.lineHeight);
        return fit;
    }

    for (qreal points : sizes) {
        const QFont sized = resized(font, points);
        const int lineHeight = lineHeightOf(sized);
        Layout layout;
        if (!fast || !layOutFast(text, sized, width, layout))
            layout = layOut(text, sized, width, wrap);
        if (!layout.tooWide && layout.lines.size() <= room(lineHeight))
            return result(layout, points, lineHeight, room(lineHeight));
    }

    // Not even the smallest size holds the text: words wider than the place break inside, and
    // what is still too much is cut.
    const qreal smallest = sizes.last();
    const QFont sized = resized(font, smallest);
    const int lineHeight = lineHeightOf(sized);
    const Layout layout =
        layOut(text, sized, width, wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : wrap);
    TextFit fit = result(layout, smallest, lineHeight, room(lineHeight));
    if (layout.tooWide || fit.linesNeeded > fit.linesAvailable)
        cut(fit, QFontMetricsF(sized), width);
    return fit;
}

} // namespace

TextFit fitText(const QString& text, const QFont& font, QSize size, bool wordWrap)
{
    return fit(text, font, size, wordWrap, true);
}

TextFit fitTextByLayout(const QString& text, const QFont& font, QSize size, bool wordWrap)
{
    return fit(text, font, size, wordWrap, false);
}

namespace {

// The characters QuickFit measures by words: printable ASCII and the Latin letters, signs and
// punctuation up to U+024F, without the no-break space and the soft hyphen (which a layout
// treats apart). In them a line breaks only at spaces or inside a word, never in a way that
// makes a line wider than its words.
constexpr char16_t kLastPlain = 0x024F;

bool isPlain(char16_t c)
{
    return (c > 0x20 && c < 0x7F) || (c > 0xA0 && c <= kLastPlain && c != 0xAD);
}

// The characters of numbers ("12345", "3,14", "1861:", "50%"), which QuickFit sums.
constexpr std::array<char16_t, 17> kNumberChars{u'0', u'1', u'2', u'3', u'4', u'5',
                                                u'6', u'7', u'8', u'9', u'.', u',',
                                                u':', u';', u'!', u'?', u'%'};

// The place of c in kNumberChars, or -1.
int numberChar(char16_t c)
{
    for (size_t i = 0; i < kNumberChars.size(); ++i) {
        if (kNumberChars[i] == c)
            return int(i);
    }
    return -1;
}

// What QuickFit keeps free at the end of each line, so that a width it measured by words, exact
// up to rounding, is never taken for one the layout finds within the place.
constexpr qreal kSpare = 1.0;

// Words remembered before the table starts again: enough for the words shared by the texts of
// many questions, bounded whatever the file.
constexpr qsizetype kMostWords = 8192;

} // namespace

QuickFit::QuickFit(const QFont& font)
    : m_font(font), m_metrics(font), m_lineHeight(lineHeightOf(font)), m_glyphs(kLastPlain + 1)
{
    const qreal one = m_metrics.horizontalAdvance(QStringLiteral(" "));
    m_space = qMax(one, m_metrics.horizontalAdvance(QStringLiteral("  ")) - one);
}

const QuickFit::Glyph& QuickFit::glyph(char16_t c)
{
    Glyph& g = m_glyphs[c];
    if (!g.known) {
        const QString alone(QChar{c});
        const qreal advance = m_metrics.horizontalAdvance(alone);
        g.advance = advance;
        const qreal space = m_metrics.horizontalAdvance(QStringLiteral(" "));
        const qreal after = m_metrics.horizontalAdvance(alone + u' ') - advance - space;
        const qreal before = m_metrics.horizontalAdvance(u' ' + alone) - space - advance;
        g.spaceKern = qMax(qreal(0), after) + qMax(qreal(0), before);
        g.overhang = qMax(qreal(0), -m_metrics.rightBearing(QChar{c}));
        g.known = true;
    }
    return g;
}

qreal QuickFit::numberKern(int a, int b)
{
    std::optional<qreal>& kern = m_numberKerns[size_t(a * kNumberChars.size() + b)];
    if (!kern) {
        const QChar pair[2] = {QChar{kNumberChars[a]}, QChar{kNumberChars[b]}};
        kern = m_metrics.horizontalAdvance(QString(pair, 2)) - glyph(kNumberChars[a]).advance -
               glyph(kNumberChars[b]).advance;
    }
    return *kern;
}

bool QuickFit::word(QStringView text, Word& measure)
{
    const QString key = QString::fromRawData(text.data(), text.size());
    const auto found = m_words.constFind(key);
    if (found != m_words.cend()) {
        measure = found.value();
        return true;
    }
    Word w;
    bool number = true;
    for (const QChar c : text) {
        if (!isPlain(c.unicode()))
            return false;
        w.overhang = qMax(w.overhang, glyph(c.unicode()).overhang);
        number = number && numberChar(c.unicode()) >= 0;
    }
    const char16_t first = text.front().unicode();
    const char16_t last = text.back().unicode();
    const qreal edges = glyph(first).spaceKern + glyph(last).spaceKern;
    if (number) {
        // A number is seldom met twice: it is summed from its characters, not kept.
        w.width = edges;
        int before = -1;
        for (const QChar c : text) {
            const int at = numberChar(c.unicode());
            w.width += glyph(c.unicode()).advance + (before >= 0 ? numberKern(before, at) : 0);
            before = at;
        }
        measure = w;
        return true;
    }
    w.width = m_metrics.horizontalAdvance(key) + edges;
    if (m_words.size() >= kMostWords)
        m_words.clear();
    m_words.insert(QString(text.data(), text.size()), w);
    measure = w;
    return true;
}

bool QuickFit::fitsWhole(const QString& text, QSize size)
{
    // A font given in pixels is fitted by the layout alone.
    if (m_font.pointSizeF() <= 0)
        return false;
    const qreal width = size.width();
    const int room = qMax(1, size.height() / qMax(1, m_lineHeight));
    int lines = 0;
    for (const QStringView paragraph : QStringTokenizer(text, u'\n')) {
        if (++lines > room)
            return false;
        // A wrapped line leaves the spaces before its first word on the line above, where they
        // take no room; the first line of a paragraph keeps them.
        qreal used = 0;
        bool lineEmpty = true;
        const qsizetype n = paragraph.size();
        qsizetype i = 0;
        while (i < n) {
            qsizetype spaces = 0;
            for (; i < n && paragraph[i] == u' '; ++i)
                ++spaces;
            if (i == n)
                break; // blanks at the end of a line take no room
            const qsizetype start = i;
            while (i < n && paragraph[i] != u' ')
                ++i;
            Word w;
            if (!word(paragraph.mid(start, i - start), w))
                return false;
            qreal reach = used + qreal(spaces) * m_space + w.width;
            if (!lineEmpty && reach + w.overhang + kSpare > width) {
                if (++lines > room)
                    return false;
                reach = w.width;
            }
            if (reach + w.overhang + kSpare > width)
                return false; // a word too wide for a line of its own, or close to it
            used = reach;
            lineEmpty = false;
        }
        // A paragraph of blanks alone is left to the layout.
        if (lineEmpty && n > 0)
            return false;
    }
    return true;
}
