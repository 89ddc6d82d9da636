/*
 * Builds the HTML in one pass over the caption, escaping the characters it shows so that a "<" is
 * drawn and not read as a tag.
 */
#include "CaptionText.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QString captionToHtml(const QString& caption)
{
    QString html;
    html.reserve(caption.size() + 32);
    const qsizetype n = caption.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = caption.at(i);
        if (c == u'&') {
            // An "&" that ends the caption or stands before a line end matches neither branch: it
            // vanishes, and the line end still makes its break.
            if (i + 1 < n && caption.at(i + 1) == u'&') {
                html += QStringLiteral("&amp;");
                ++i;
            } else if (i + 1 < n && !isLineEnd(caption.at(i + 1))) {
                html += QStringLiteral("<u>") + QString(caption.at(i + 1)).toHtmlEscaped()
                    + QStringLiteral("</u>");
                ++i;
            }
        } else if (isLineEnd(c)) {
            // Two different line-end characters in a row make one break, two equal ones make two:
            // "\r\n" gives one <br>, "\n\n" gives two.
            if (i + 1 < n && isLineEnd(caption.at(i + 1)) && caption.at(i + 1) != c)
                ++i;
            html += QStringLiteral("<br>");
        } else {
            html += QString(c).toHtmlEscaped();
        }
    }
    return QStringLiteral("<span style=\"white-space: pre-wrap\">") + html
        + QStringLiteral("</span>");
}
