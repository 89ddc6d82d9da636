/*
 * Turns HTML and Markdown fragments into plain text, and writes and reads back the line of
 * key=value pairs that carries a question's values beside a text format. velmoLine and
 * applyVelmoLine are two halves of one grammar, so a key, escape or number form changed in one
 * must change in the other. The remaining functions judge a question, saying why it cannot be
 * taken in or what a conversion drops, and lay notes out as a report. No state is kept between
 * calls apart from constant tables and patterns.
 */
#include "edit/InterchangeText.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Takes the entity without its & and ;. A null result means unknown, and the caller then keeps the
// entity as written. Names match in exact case: amp gives &, AMP is unknown.
QString entityText(const QString& name)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("egrave"), QStringLiteral("è")},
        {QStringLiteral("eacute"), QStringLiteral("é")},
        {QStringLiteral("agrave"), QStringLiteral("à")},
        {QStringLiteral("igrave"), QStringLiteral("ì")},
        {QStringLiteral("ograve"), QStringLiteral("ò")},
        {QStringLiteral("ugrave"), QStringLiteral("ù")},
        {QStringLiteral("rsquo"), QStringLiteral("’")},
        {QStringLiteral("lsquo"), QStringLiteral("‘")},
        {QStringLiteral("ldquo"), QStringLiteral("“")},
        {QStringLiteral("rdquo"), QStringLiteral("”")},
    };
    if (name.startsWith(u'#')) {
        bool ok = false;
        // Both #xE8 and #232 give è. Trailing characters that are not digits make toUInt clear ok,
        // so #12z is unknown.
        const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        // Zero, the surrogates D800 to DFFF and anything above 10FFFF are not characters that can
        // stand in a text. A code above FFFF becomes two QChars, hence fromUcs4.
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return QString();
    }
    return named.value(name);
}

// The C locale always writes a dot, whatever the user's language, and applyVelmoLine reads with
// the same locale. The shortest form still reads back to the same double: 2.5 is written "2.5".
QString fromNumber(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

QString yesNoText(bool value)
{
    return value ? QStringLiteral("si") : QStringLiteral("no");
}

QString quotedValue(const QString& value)
{
    QString text = value;
    // Backslashes are doubled first; done later, this would also double the ones added for quotes
    // and line ends. Escaped line ends keep the value on a single line.
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    text.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    return u'"' + text + u'"';
}

} // namespace

QString plainFromHtml(const QString& html)
{
    QString text = html;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression breaks(
        QStringLiteral("<\\s*(br\\s*/?|/p|/div|/li|/h[1-6]|/tr)\\s*>"),
        QRegularExpression::CaseInsensitiveOption);
    // The back reference makes a script end at its own closing tag, and the lazy match stops at
    // the nearest one, so text between two scripts survives.
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entity(QStringLiteral("&(#?[A-Za-z0-9]+);"));
    // Scripts and styles go with their content before the tags do, or their code would be left
    // behind as text.
    text.replace(hidden, QString());
    // Line ends in the source are only blanks in HTML. They are flattened before the break tags
    // become real line ends, which would otherwise be flattened too.
    text.replace(blanks, QStringLiteral(" "));
    text.replace(breaks, QStringLiteral("\n"));
    // Tags go before entities are read, so that "&lt;b&gt;" ends as the visible text "<b>" instead
    // of being dropped as a tag.
    text.replace(tags, QString());
    QString decoded;
    qsizetype from = 0;
    // One pass over the text, never over its own output: "&amp;lt;" becomes "&lt;" and is not read
    // again as "<".
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString replacement = entityText(m.captured(1));
        decoded += text.mid(from, m.capturedStart() - from);
        decoded += replacement.isNull() ? m.captured() : replacement;
        from = m.capturedEnd();
    }
    decoded += text.mid(from);
    QStringList lines = decoded.split(u'\n');
    // Trims each line and makes its blanks one, including those that came from entities; lines
    // left empty are then removed.
    for (QString& line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    return lines.join(u'\n');
}

QString plainFromMarkdown(const QString& markdown)
{
    QString text = markdown;
    // Keeps the text in square brackets, for pictures too: "[Roma](a.html)" becomes "Roma".
    static const QRegularExpression link(QStringLiteral("!?\\[([^\\]]*)\\]\\([^)]*\\)"));
    // Without the multiline option ^ matches only at the start of the text, so later headings are
    // found by the line end before them, which the replacement puts back.
    static const QRegularExpression heading(QStringLiteral("(^|\\n)#{1,6}\\s+"));
    // A single underscore is left alone, so a_b stays whole; a doubled one is dropped.
    static const QRegularExpression emphasis(QStringLiteral("(\\*\\*|__|\\*|`)"));
    text.replace(link, QStringLiteral("\\1"));
    text.replace(heading, QStringLiteral("\\1"));
    text.replace(emphasis, QString());
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    return lines.join(u'\n');
}

QString velmoLine(const QuizQuestion& q)
{
    QStringList parts;
    if (q.picture)
        parts << QStringLiteral("immagine=") + quotedValue(*q.picture);
    if (q.sound)
        parts << QStringLiteral("suono=") + quotedValue(*q.sound);
    // Only what differs from a new question is written.
    const QuizQuestion fresh;
    if (q.mode != fresh.mode)
        parts << QStringLiteral("modo=") + quotedValue(q.mode);
    if (q.judged != fresh.judged)
        parts << QStringLiteral("giudicata=") + yesNoText(q.judged);
    // Switch and seconds are written together when either is set, so that seconds kept while the
    // timing is off are not lost.
    if (q.pictureTimed || q.pictureSeconds != 0)
        parts << QStringLiteral("tempo-immagine=") + yesNoText(q.pictureTimed)
              << QStringLiteral("secondi-immagine=") + fromNumber(q.pictureSeconds);
    if (q.answerTimed || q.answerSeconds != 0)
        parts << QStringLiteral("tempo-risposta=") + yesNoText(q.answerTimed)
              << QStringLiteral("secondi-risposta=") + fromNumber(q.answerSeconds);
    // Only a number that names none of the answers is written: with three answers, 0 and 4 are, 2
    // is not.
    if (q.right < 1 || q.right > q.answers.size())
        parts << QStringLiteral("giusta=") + QString::number(q.right);
    // With no parts the trim leaves "// velmo:", whose empty rest applyVelmoLine accepts as no
    // change.
    return (QStringLiteral("// velmo: ") + parts.join(u' ')).trimmed();
}

bool applyVelmoLine(QStringView text, QuizQuestion* question, QString* error)
{
    // Values collect in a copy that replaces *question only after the last pair, so a fault
    // halfway changes nothing. Keys not named keep their present value, and a repeated key takes
    // its last one.
    QuizQuestion q = *question;
    qsizetype i = 0;
    const auto fault = [error](const QString& what) {
        *error = QStringLiteral("riga velmo illeggibile: %1").arg(what);
        return false;
    };
    const auto yesNo = [](const QString& v, bool* out) {
        if (v != u"si" && v != u"no")
            return false;
        *out = v == u"si";
        return true;
    };
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        // The key is everything up to the next equals sign, blanks included, so a stray word
        // before a key ends up in it and is refused as unknown.
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            return fault(QStringLiteral("manca «=» dopo «%1»").arg(text.mid(i).toString()));
        const QString key = text.mid(i, eq - i).toString();
        i = eq + 1;
        QString value;
        if (i < text.size() && text.at(i) == u'"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const QChar c = text.at(i++);
                if (c == u'"') {
                    closed = true;
                    break;
                }
                // Undoes quotedValue: n and r after a backslash are line ends, any other character
                // stands for itself. An escaped quote is consumed here and so does not close the
                // value.
                if (c == u'\\' && i < text.size()) {
                    const QChar e = text.at(i++);
                    value += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e;
                } else {
                    value += c;
                }
            }
            if (!closed)
                return fault(QStringLiteral("virgolette non chiuse dopo «%1=»").arg(key));
        } else {
            // A bare value ends at the first blank, so a name with blanks needs quotes.
            while (i < text.size() && !text.at(i).isSpace())
                value += text.at(i++);
        }
        bool ok = true;
        if (key == u"immagine")
            q.picture = value;
        else if (key == u"suono")
            q.sound = value;
        else if (key == u"modo") {
            ok = value.isEmpty() || value == u"A" || value == u"Y" || value == u"N";
            q.mode = value;
        } else if (key == u"giudicata")
            ok = yesNo(value, &q.judged);
        else if (key == u"tempo-immagine")
            ok = yesNo(value, &q.pictureTimed);
        else if (key == u"tempo-risposta")
            ok = yesNo(value, &q.answerTimed);
        else if (key == u"secondi-immagine")
            q.pictureSeconds = QLocale::c().toDouble(value, &ok);
        else if (key == u"secondi-risposta")
            q.answerSeconds = QLocale::c().toDouble(value, &ok);
        else if (key == u"giusta") {
            // The range is that of qint16, so 40000 is refused instead of wrapping to a negative
            // number.
            const int right = value.toInt(&ok);
            ok = ok && right >= -32768 && right <= 32767;
            if (ok)
                q.right = qint16(right);
        } else
            return fault(QStringLiteral("chiave sconosciuta «%1»").arg(key));
        if (!ok)
            return fault(QStringLiteral("valore «%1» non valido per «%2»").arg(value, key));
    }
    *question = q;
    return true;
}

// Gives the first problem only, so the answer count is already known to be 2 to 5 when single
// answers are looked at. Texts made only of blanks count as empty.
QString importedQuestionProblem(const QuizQuestion& q)
{
    if (q.question.trimmed().isEmpty())
        return QStringLiteral("la domanda non ha testo");
    if (q.answers.size() < 2)
        return QStringLiteral("la domanda ha %1 risposte: ne servono almeno 2")
            .arg(q.answers.size());
    if (q.answers.size() > 5)
        return QStringLiteral("la domanda ha %1 risposte: un quiz di VELMO ne tiene al più 5")
            .arg(q.answers.size());
    for (qsizetype i = 0; i < q.answers.size(); ++i) {
        if (q.answers.at(i).trimmed().isEmpty())
            return QStringLiteral("la risposta %1 è vuota").arg(i + 1);
    }
    return QString();
}

QStringList recordOnlyLosses(const QuizQuestion& q)
{
    QStringList losses;
    // A timer without a picture has nothing to show, so it is no loss.
    if (q.pictureTimed && q.picture)
        losses << QStringLiteral("l'immagine a tempo (%1 secondi) resta sempre visibile")
                      .arg(fromNumber(q.pictureSeconds));
    if (q.answerTimed)
        losses << QStringLiteral("il tempo per rispondere (%1 secondi) si perde")
                      .arg(fromNumber(q.answerSeconds));
    if (q.sound)
        losses << QStringLiteral("il suono «%1» si perde").arg(*q.sound);
    if (q.mode != u"A")
        losses << QStringLiteral("il modo di giudizio «%1» si perde").arg(q.mode);
    if (!q.judged)
        losses << QStringLiteral("le risposte non giudicate diventano giudicate");
    return losses;
}

QStringList interchangeReportLines(const QString& fileName, QList<DocumentNote> report)
{
    // Sorts its own copy of the list. Being stable, it keeps notes on the same line in the order
    // they were made.
    std::stable_sort(report.begin(), report.end(),
                     [](const DocumentNote& a, const DocumentNote& b) { return a.line < b.line; });
    QStringList lines;
    for (const DocumentNote& note : report)
        lines << QStringLiteral("%1:%2: %3").arg(fileName).arg(note.line).arg(note.message);
    return lines;
}
