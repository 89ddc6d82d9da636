#pragma once

#include <QList>
#include <QString>

// A caption as shown: "&" underlines the next character and is not shown, "&&" shows one "&",
// any line end (CR LF, LF CR, CR, LF) becomes one '\n', and blanks are kept as they are.
struct ShownCaption
{
    QString text;          // the characters shown, '\n' between lines
    QList<int> underlined; // positions in text of the access-key characters, ascending
};

// The caption as the program holds it, turned into what is shown.
ShownCaption shownCaption(const QString& caption);

// The same, as rich text for a QLabel: underlines as <u>, line ends as <br>, blanks kept.
QString captionToHtml(const QString& caption);

// The caption as a screen reader gets it: as shown, without the blanks that pad it at the end
// of each line, and without blank lines or blanks before and after the text.
QString accessibleText(const QString& caption);
