/*
 * Parses access-key marks and mixed line ends out of a caption, then offers the result as rich
 * text or as plain text for a screen reader. Both captionToHtml() and accessibleText() start from
 * shownCaption(), so they agree on which characters appear.
 */
#include "display/CaptionText.h"

#include <QStringList>

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

ShownCaption shownCaption(const QString& caption)
{
    ShownCaption shown;
    // Without an access-key mark or a carriage return every character shows as it is.
    if (!caption.contains(u'&') && !caption.contains(u'\r')) {
        shown.text = caption;
        return shown;
    }
    shown.text.reserve(caption.size());
    const qsizetype n = caption.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = caption.at(i);
        if (c == u'&') {
            // Tested before the single mark, or the second "&" would be underlined. A mark at the
            // end of a line or of the caption matches neither branch and is dropped.
            if (i + 1 < n && caption.at(i + 1) == u'&') {
                shown.text += u'&';
                ++i;
            } else if (i + 1 < n && !isLineEnd(caption.at(i + 1))) {
                // The position counts shown characters: "A&&&B" becomes "A&B" with 2 underlined.
                shown.underlined.append(int(shown.text.size()));
                shown.text += caption.at(i + 1);
                ++i;
            }
        } else if (isLineEnd(c)) {
            // Only two different line-end characters pair up, so CR LF is one break but LF LF
            // stays two.
            if (i + 1 < n && isLineEnd(caption.at(i + 1)) && caption.at(i + 1) != c)
                ++i;
            shown.text += u'\n';
        } else {
            shown.text += c;
        }
    }
    return shown;
}

QString captionToHtml(const QString& caption)
{
    const ShownCaption shown = shownCaption(caption);
    QString html;
    html.reserve(shown.text.size() + 32);
    // One forward pass suffices because the positions ascend.
    qsizetype next = 0; // index into shown.underlined
    for (qsizetype i = 0; i < shown.text.size(); ++i) {
        const QChar c = shown.text.at(i);
        if (c == u'\n') {
            html += QStringLiteral("<br>");
        } else if (next < shown.underlined.size() && shown.underlined.at(next) == i) {
            html += QStringLiteral("<u>") + QString(c).toHtmlEscaped() + QStringLiteral("</u>");
            ++next;
        } else {
            html += QString(c).toHtmlEscaped();
        }
    }
    // Without pre-wrap, rich text would collapse runs of blanks.
    return QStringLiteral("<span style=\"white-space: pre-wrap\">") + html +
           QStringLiteral("</span>");
}

QString accessibleText(const QString& caption)
{
    QStringList lines = shownCaption(caption).text.split(u'\n');
    for (QString& line : lines) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
    }
    return lines.join(u'\n').trimmed();
}
