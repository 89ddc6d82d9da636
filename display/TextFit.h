#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QSize>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// How a text is drawn in its place: the size chosen and the lines as drawn.
struct TextFit
{
    qreal pointSize = 0;     // the font's size for this text
    int lineHeight = 0;      // pixels from the top of one line to the top of the next
    QStringList lines;       // the lines as drawn; when cut, the last one ends with "…"
    QList<int> lineStarts;   // where each line starts in the text
    QList<qreal> lineWidths; // pixels each line takes, blanks at its end left out
    int linesNeeded = 0;     // lines the whole text takes at pointSize
    int linesAvailable = 0;  // lines of pointSize that the place holds (at least 1)
    bool cut = false;        // part of the text is not drawn

    // The font to draw the lines in.
    QFont font(const QFont& base) const;
};

// Texts are never drawn smaller than this.
inline constexpr qreal kSmallestPointSize = 8.0;

// Fits text (plain text, '\n' starts a new line; see shownCaption for captions) into a place of
// size pixels. A text that fits in the font as given keeps it; otherwise the largest size, in
// steps of half a point down to kSmallestPointSize, at which every line fits the width and all
// lines fit the height. With wordWrap lines break at word boundaries; at the smallest size a word
// wider than the place is broken inside. When even the smallest size does not hold the text, it
// is drawn in that size from its first line down to the last line that fits whole, and that
// line ends with "…"; without wordWrap a line too wide is shortened the same way.
// Needs only a QGuiApplication (the offscreen platform will do), no widget.
// A text each of whose lines is narrower than its place is measured, not laid out.
TextFit fitText(const QString& text, const QFont& font, QSize size, bool wordWrap);

// The same fit, every text laid out line by line: what fitText's short way must give, for tests
// and benchmarks.
TextFit fitTextByLayout(const QString& text, const QFont& font, QSize size, bool wordWrap);

// Tells, for many texts in one font, that fitText keeps a word-wrapped text whole at the font's
// size without laying the text out. Each word is measured once and remembered, a number (digits
// and the marks . , : ; ! ? %) as the sum of its characters and the kerning of each pair of
// them, since numbers are seldom repeated; a text is said
// to fit only when it fits even if every word took the most room it can take beside its
// neighbours (a space kerned against it, a glyph reaching past its advance) and each line kept
// a pixel to spare. Since a line breaker that finds words wider can only need more lines, such a
// text fits in the layout too. What this cannot decide is left to fitText: texts near the edge of
// their place, words wider than it, and characters other than the ordinary space, printable
// ASCII and the Latin letters up to U+024F (tabs, other spaces, soft hyphens, combining marks,
// other scripts).
class QuickFit
{
public:
    explicit QuickFit(const QFont& font);

    const QFont& font() const { return m_font; }

    // True only when fitText(text, font(), size, true) draws the text at the font's own size and
    // cuts nothing; false when that is not known without fitting the text.
    bool fitsWhole(const QString& text, QSize size);

private:
    struct Word
    {
        qreal width = 0;    // its advance, with what a space beside it can add
        qreal overhang = 0; // the most any of its glyphs reaches past its advance
    };
    struct Glyph
    {
        bool known = false;
        qreal advance = 0;
        qreal spaceKern = 0; // what a space before or after it can add, both sides together
        qreal overhang = 0;
    };

    // The word's measure; false when it holds a character this cannot decide for.
    bool word(QStringView text, Word& measure);
    const Glyph& glyph(char16_t c);
    // What the characters a, b of a number next to each other add to their two advances.
    qreal numberKern(int a, int b);

    QFont m_font;
    QFontMetricsF m_metrics;
    qreal m_space = 0; // one more space in a run of spaces
    int m_lineHeight = 0;
    QHash<QString, Word> m_words;
    std::vector<Glyph> m_glyphs;
    std::array<std::optional<qreal>, std::size_t{17} * 17>
        m_numberKerns; // the 17 characters of numbers
};
