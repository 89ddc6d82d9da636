#pragma once

#include <QFont>
#include <QList>
#include <QSize>
#include <QStringList>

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
