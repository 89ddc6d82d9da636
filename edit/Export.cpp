// Writing questions as GIFT, Aiken, Moodle XML and CSV, with what each format cannot carry.
#include "edit/Interchange.h"
#include "edit/InterchangeText.h"

#include "quiz/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamWriter>

namespace {

// `right` counts from 1, so with three answers 1 to 3 pass and 0 or 4 mean that no answer is
// right. A question without answers fails too. The Aiken, Moodle and CSV writers skip a question
// that fails here; GIFT still writes it.
bool hasRightAnswer(const QuizQuestion& q)
{
    return q.right >= 1 && q.right <= q.answers.size();
}

// Cuts only at the end: blanks at the start stay, closing line breaks go as well, and a text of
// nothing but blanks becomes empty.
QString withoutEndBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Puts a backslash before each character GIFT reads as syntax, the same set that hideEscapes()
// undoes on import. A line break is written as the two characters \n, so a blank line inside a
// text cannot end the question early. Dropping the carriage return makes a CR LF pair one \n.
QString giftEscaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\r')
            continue;
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (QStringLiteral("~=#{}:\\").contains(c))
            out += u'\\' + QString(c);
        else
            out += c;
    }
    return out;
}

QString oneLine(const QString& text)
{
    QString t = text;
    // The pair goes first; replaced one by one, CR LF would leave two blanks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\n', u' ').replace(u'\r', u' ');
    return t.trimmed();
}

// Takes no report, because every question is written. The velmo line goes before its question,
// where importGift() looks for it. With `right` at 0 no answer matches i + 1 and all get a tilde;
// importGift() accepts such a question only when the velmo line also gives no valid right answer.
QByteArray exportGift(const QList<SourcedQuestion>& questions)
{
    QString text;
    int n = 0;
    for (const SourcedQuestion& s : questions) {
        const QuizQuestion& q = s.question;
        text += velmoLine(q) + u'\n';
        text += QStringLiteral("::Domanda %1:: ").arg(++n) + giftEscaped(q.question) +
                QStringLiteral(" {\n");
        for (qsizetype i = 0; i < q.answers.size(); ++i)
            text += (i + 1 == q.right ? QStringLiteral("\t=") : QStringLiteral("\t~")) +
                    giftEscaped(q.answers.at(i)) + u'\n';
        // The empty line is what ends a question for importGift().
        text += QStringLiteral("}\n\n");
    }
    return text.toUtf8();
}

// A question without a right answer is left out, as every Aiken question closes with an ANSWER
// line. The other losses are only noted and the question is still written.
QByteArray exportAiken(const QList<SourcedQuestion>& questions, QList<DocumentNote>* report)
{
    QString text;
    for (const SourcedQuestion& s : questions) {
        const QuizQuestion& q = s.question;
        if (!hasRightAnswer(q)) {
            report->append({s.line, QStringLiteral("domanda non esportata: nessuna risposta è "
                                                   "giusta, e Aiken ne vuole una")});
            continue;
        }
        if (q.picture)
            report->append({s.line, QStringLiteral("l'immagine «%1» si perde").arg(*q.picture)});
        if (q.question.contains(u'\n') || q.question.contains(u'\r'))
            report->append({s.line, QStringLiteral("il testo su più righe diventa una riga")});
        for (const QString& loss : recordOnlyLosses(q))
            report->append({s.line, loss});
        text += oneLine(q.question) + u'\n';
        // Letters follow the position: the first answer gets A, the third C. The ANSWER line uses
        // the same count from 1, so `right` 3 gives 'A' + 3 - 1, which is C.
        for (qsizetype i = 0; i < q.answers.size(); ++i)
            text +=
                QChar(char16_t(u'A' + i)) + QStringLiteral(". ") + oneLine(q.answers.at(i)) + u'\n';
        text += QStringLiteral("ANSWER: ") + QChar(char16_t(u'A' + q.right - 1)) +
                QStringLiteral("\n\n");
    }
    return text.toUtf8();
}

// XML 1.0 cannot hold control characters other than tab and the line ends.
QString xmlSafe(const QString& text, bool* changed)
{
    // `changed` is only ever set to true, never cleared, so a caller can pass one flag through
    // several texts and learn whether any of them lost a character.
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            *changed = true;
            continue;
        }
        // These two code points are also outside what XML 1.0 allows.
        if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            *changed = true;
            continue;
        }
        out += c;
    }
    return out;
}

QString htmlOf(const QString& text)
{
    // Escaping comes before the breaks are put in, or the <br> tags would be escaped themselves.
    // "a<b", CR LF, "c" becomes "a&lt;b<br>c".
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>")).replace(u'\r', QStringLiteral("<br>"));
    return html;
}

// Writes an element that holds nothing but a <text> child; an empty `format` leaves the attribute
// out. The question text and the answers are written by hand instead, because they take further
// children.
void textElement(QXmlStreamWriter& xml, const QString& name, const QString& format,
                 const QString& text)
{
    xml.writeStartElement(name);
    if (!format.isEmpty())
        xml.writeAttribute(QStringLiteral("format"), format);
    xml.writeTextElement(QStringLiteral("text"), text);
    xml.writeEndElement();
}

QByteArray exportMoodleXml(const QList<SourcedQuestion>& questions, const QString& quizFile,
                           QList<DocumentNote>* report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("quiz"));
    int n = 0;
    for (const SourcedQuestion& s : questions) {
        const QuizQuestion& q = s.question;
        // Counted before the check that may skip the question, so the names keep the place in the
        // quiz: if the second is left out, the next is still "Domanda 3".
        ++n;
        if (!hasRightAnswer(q)) {
            report->append({s.line, QStringLiteral("domanda non esportata: nessuna risposta è "
                                                   "giusta")});
            continue;
        }
        for (const QString& loss : recordOnlyLosses(q))
            report->append({s.line, loss});
        // One flag for the question text, the file name and all the answers, so that removed
        // characters are reported once for the question, after its element is closed.
        bool unsafe = false;
        QString html = htmlOf(xmlSafe(q.question, &unsafe));
        QString fileName;
        QByteArray picture;
        if (q.picture && !q.picture->isEmpty()) {
            const QString path = resolveQuizPath(*q.picture, quizFile, QDir::currentPath());
            QFile file(path);
            if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
                report->append({s.line, QStringLiteral("l'immagine «%1» non si trova: la domanda "
                                                       "è esportata senza")
                                            .arg(*q.picture)});
            } else {
                picture = file.readAll();
                fileName = QFileInfo(path).fileName();
                html +=
                    QStringLiteral("<br><img src=\"@@PLUGINFILE@@/%1\" alt=\"\">")
                        .arg(QString::fromUtf8(QUrl::toPercentEncoding(fileName)).toHtmlEscaped());
            }
        }
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        textElement(xml, QStringLiteral("name"), QString(), QStringLiteral("Domanda %1").arg(n));
        xml.writeStartElement(QStringLiteral("questiontext"));
        xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        // The writer escapes the HTML once more for XML; a reader that parses the element gets the
        // HTML back as it was.
        xml.writeTextElement(QStringLiteral("text"), html);
        if (!fileName.isEmpty()) {
            xml.writeStartElement(QStringLiteral("file"));
            xml.writeAttribute(QStringLiteral("name"), xmlSafe(fileName, &unsafe));
            xml.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
            xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
            xml.writeCharacters(QString::fromLatin1(picture.toBase64()));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
        xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("false"));
        xml.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        // The right answer gets the whole grade and the others nothing, which is how
        // importMoodleXml() tells them apart.
        for (qsizetype i = 0; i < q.answers.size(); ++i) {
            xml.writeStartElement(QStringLiteral("answer"));
            xml.writeAttribute(QStringLiteral("fraction"),
                               i + 1 == q.right ? QStringLiteral("100") : QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
            xml.writeTextElement(QStringLiteral("text"), htmlOf(xmlSafe(q.answers.at(i), &unsafe)));
            textElement(xml, QStringLiteral("feedback"), QStringLiteral("html"), QString());
            xml.writeEndElement();
        }
        xml.writeEndElement();
        if (unsafe)
            report->append({s.line, QStringLiteral("caratteri di controllo tolti: XML non li "
                                                   "può tenere")});
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Quotes a field only when it holds the separator, a quote or a line break. Inner quotes are
// doubled before the outer ones are added: a"b becomes "a""b".
QString csvField(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray exportCsv(const QList<SourcedQuestion>& questions, QList<DocumentNote>* report)
{
    QStringList lines;
    lines << QStringLiteral("Domanda;Immagine;Risposta 1;Risposta 2;Risposta 3;Risposta 4;"
                            "Risposta 5;Risposta giusta");
    for (const SourcedQuestion& s : questions) {
        const QuizQuestion& q = s.question;
        if (!hasRightAnswer(q)) {
            report->append({s.line, QStringLiteral("domanda non esportata: nessuna risposta è "
                                                   "giusta")});
            continue;
        }
        for (const QString& loss : recordOnlyLosses(q))
            report->append({s.line, loss});
        QStringList fields;
        fields << csvField(q.question) << csvField(q.picture.value_or(QString()));
        // Missing answers become empty fields, so the number of the right answer stays in the
        // eighth column under its heading, even with two answers.
        for (int i = 0; i < 5; ++i)
            fields << csvField(i < q.answers.size() ? q.answers.at(i) : QString());
        fields << QString::number(q.right);
        lines << fields.join(u';');
    }
    // The byte order mark tells spreadsheet programs that the text is UTF-8, so accented letters
    // are not read in a local code page. The last row is ended with CR LF too.
    return QByteArray("\xEF\xBB\xBF") +
           (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

ExportResult exportQuestions(InterchangeFormat format, const QList<SourcedQuestion>& given,
                             const QString& quizFile)
{
    ExportResult result;
    // A record's fields are padded with blanks to their width; no other format keeps them.
    QList<SourcedQuestion> questions;
    questions.reserve(given.size());
    // Each question is taken by value, so the trimming does not touch the caller's list. It
    // happens before the format is chosen, so all four writers get the same texts.
    for (SourcedQuestion s : given) {
        s.question.question = withoutEndBlanks(s.question.question);
        for (QString& answer : s.question.answers)
            answer = withoutEndBlanks(answer);
        questions.append(s);
    }
    switch (format) {
    case InterchangeFormat::Gift:
        result.bytes = exportGift(questions);
        break;
    case InterchangeFormat::Aiken:
        result.bytes = exportAiken(questions, &result.report);
        break;
    case InterchangeFormat::MoodleXml:
        result.bytes = exportMoodleXml(questions, quizFile, &result.report);
        break;
    case InterchangeFormat::Csv:
        result.bytes = exportCsv(questions, &result.report);
        break;
    }
    return result;
}
