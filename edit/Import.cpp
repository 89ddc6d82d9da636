// Reading GIFT, Aiken and Moodle XML into questions; each question the quiz cannot hold is
// named with its line, and reading goes on.
#include "edit/Interchange.h"
#include "edit/InterchangeText.h"

#include "quiz/TextDecoding.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// GIFT's escapes stand for these private characters while a text is cut up.
constexpr char16_t kEscapeBase = 0xE000;
// The place in this string is the code: a tilde is U+E000, the equals sign U+E001, the final n
// U+E007. hideEscapes() and restoreEscapes() both count by it, so one change here moves both
// together.
const QString kEscapable = QStringLiteral("~=#{}:\\n");

// After this a bare "=", "#" or brace can only be syntax, and the text can be cut at it without
// looking back for a backslash. A backslash before any other character, or at the very end, stays
// as it is.
QString hideEscapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            const qsizetype k = kEscapable.indexOf(text.at(i + 1));
            if (k >= 0) {
                out += QChar(char16_t(kEscapeBase + k));
                // The escaped character is used up with its backslash. Two backslashes and an
                // equals sign thus give a hidden backslash and an equals sign that still counts as
                // syntax.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Gives back the bare character without its backslash, and a real line break for the hidden n. It
// has to run after all cutting is done, or restored characters would be taken for syntax.
QString restoreEscapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The difference is an int, so characters below the private range give a negative number
        // and pass through unchanged.
        const int k = c.unicode() - kEscapeBase;
        if (k >= 0 && k < kEscapable.size())
            out += kEscapable.at(k) == u'n' ? QChar(u'\n') : kEscapable.at(k);
        else
            out += c;
    }
    return out;
}

enum class TextFormat { Plain, Html, Markdown };

// A GIFT text (escapes hidden) as plain text.
QString giftText(const QString& hidden, TextFormat format)
{
    QString text = hidden;
    // Line breaks of the file are only layout in plain text and become blanks. This comes before
    // the escapes are restored, so that breaks written as \n survive inside the text.
    if (format == TextFormat::Plain) {
        text.replace(u'\n', u' ');
        return restoreEscapes(text).trimmed();
    }
    text = restoreEscapes(text);
    return format == TextFormat::Html ? plainFromHtml(text) : plainFromMarkdown(text);
}

// Takes a leading [html], [markdown], [plain] or [moodle] off the text.
TextFormat takeFormat(QString* text, TextFormat fallback)
{
    // A name in brackets that is not one of these four, or not in small letters, does not match;
    // the text is left whole and the fallback holds.
    static const QRegularExpression marker(
        QStringLiteral("^\\s*\\[(html|markdown|plain|moodle)\\]"));
    const QRegularExpressionMatch m = marker.match(*text);
    if (!m.hasMatch())
        return fallback;
    text->remove(0, m.capturedEnd());
    const QString name = m.captured(1);
    // Both "plain" and "moodle" end up as plain text.
    return name == u"html"       ? TextFormat::Html
           : name == u"markdown" ? TextFormat::Markdown
                                 : TextFormat::Plain;
}

// One GIFT question (escapes hidden) as a VELMO question, or why it cannot be one.
QString giftQuestion(const QString& block, QuizQuestion* q)
{
    // Returns an empty string for success. `q` is filled along the way even when a problem is
    // returned, and importGift() relies on that when it accepts a question that has no right
    // answer.
    QString text = block.trimmed();
    if (text.startsWith(QStringLiteral("::"))) {
        // The search starts behind the opening colons. The title itself is dropped.
        const qsizetype end = text.indexOf(QStringLiteral("::"), 2);
        if (end < 0)
            return QStringLiteral("il titolo «::» non è chiuso");
        text = text.mid(end + 2);
    }
    const qsizetype open = text.indexOf(u'{');
    if (open < 0)
        return QStringLiteral("manca «{»: è una descrizione, non una domanda");
    const qsizetype close = text.indexOf(u'}', open);
    if (close < 0)
        return QStringLiteral("manca la «}» che chiude le risposte");
    QString before = text.left(open);
    const QString after = text.mid(close + 1).trimmed();
    const TextFormat format = takeFormat(&before, TextFormat::Plain);
    q->question = giftText(before, format);
    // Text behind the braces makes a gap in the sentence: "Il cielo è {=blu ~nero} di giorno"
    // becomes "Il cielo è _____ di giorno". It follows the format given at the start unless it has
    // a marker of its own.
    if (!after.isEmpty())
        q->question += QStringLiteral(" _____ ") + giftText(after, format);
    q->question = q->question.trimmed();

    const QString body = text.mid(open + 1, close - open - 1).trimmed();
    // The part from "#" on is feedback and may run over several lines, hence the option that lets
    // the dot match line breaks. The test must come before the one for "=" or "~", which would
    // refuse the same text with a less exact reason.
    static const QRegularExpression trueFalse(QStringLiteral("^(T|F|TRUE|FALSE)\\s*(#.*)?$"),
                                              QRegularExpression::DotMatchesEverythingOption);
    if (body.isEmpty())
        return QStringLiteral("è una domanda a risposta aperta, non a scelta multipla");
    if (trueFalse.match(body).hasMatch())
        return QStringLiteral("è una domanda vero/falso, non a scelta multipla");
    if (body.startsWith(u'#'))
        return QStringLiteral("è una domanda numerica, non a scelta multipla");
    if (body.front() != u'=' && body.front() != u'~')
        return QStringLiteral("le risposte devono cominciare con «=» o «~»");

    // Matches a weight such as %50% or %-33,3%; the comma is turned into a point before the
    // conversion.
    static const QRegularExpression weight(QStringLiteral("^%(-?[0-9]+(?:[.,][0-9]+)?)%"));
    int rightCount = 0;
    int tildes = 0;
    bool partial = false;
    q->answers.clear();
    q->right = 0;
    qsizetype i = 0;
    // `i` stands on a mark at each turn: the check above ensures it for the first, and the inner
    // loop stops only at the next mark or the end. "=Roma ~Milano#No ~Bari" gives three answers,
    // two tildes and `right` 1.
    while (i < body.size()) {
        const QChar mark = body.at(i);
        qsizetype next = i + 1;
        while (next < body.size() && body.at(next) != u'=' && body.at(next) != u'~')
            ++next;
        QString answer = body.mid(i + 1, next - i - 1);
        i = next;
        bool right = mark == u'=';
        tildes += mark == u'~' ? 1 : 0;
        const QRegularExpressionMatch w = weight.match(answer);
        // A weight overrules the mark: "~%100%Roma" is right, while "=%50%Roma" is not and counts
        // as partial. Zero and negative weights are plain wrong answers.
        if (w.hasMatch()) {
            const double percent = w.captured(1).replace(u',', u'.').toDouble();
            right = percent >= 100;
            partial = partial || (percent > 0 && percent < 100);
            answer.remove(0, w.capturedEnd());
        }
        // Feedback is cut off before the text is converted. An escaped "#" is still hidden here
        // and stays in the answer.
        const qsizetype feedback = answer.indexOf(u'#');
        if (feedback >= 0)
            answer.truncate(feedback);
        const TextFormat answerFormat = takeFormat(&answer, format);
        q->answers << giftText(answer, answerFormat);
        if (right) {
            ++rightCount;
            // The answer is already in the list, so its size is the number counted from 1. With
            // several right answers the last one stands here, but the count below refuses the
            // question.
            q->right = qint16(q->answers.size());
        }
    }
    // Matching and short-answer questions have only "=" answers, so both show no tilde and the
    // arrow tells them apart. They are tested before the number of right answers, so that the
    // message names the kind of question instead of saying it has too many.
    if (tildes == 0 && body.contains(QStringLiteral("->")))
        return QStringLiteral("è una domanda di abbinamento, non a scelta multipla");
    if (tildes == 0)
        return QStringLiteral("è una domanda a risposta breve (solo risposte «=»), non a scelta "
                              "multipla");
    if (partial)
        return QStringLiteral("ha risposte con punteggio parziale: ammette più risposte giuste");
    // importGift() compares the message for zero right answers word for word; change the two
    // together.
    if (rightCount != 1)
        return rightCount == 0
                   ? QStringLiteral("nessuna risposta è giusta")
                   : QStringLiteral("ha %1 risposte giuste: ne serve una").arg(rightCount);
    return importedQuestionProblem(*q);
}

// Braces still open at the end of a GIFT line (escapes hidden).
int braceBalance(const QString& line)
{
    return int(line.count(u'{')) - int(line.count(u'}'));
}

} // namespace

ImportResult importGift(const QByteArray& bytes)
{
    ImportResult result;
    const QStringList lines = decodeQuizText(bytes).split(u'\n');
    // `blockLine` is the first line of the question being gathered, and 0 means none is open.
    // `depth` tells how many braces are open across its lines.
    QString block;
    int blockLine = 0;
    int depth = 0;
    std::optional<QString> velmo;
    int velmoLineNumber = 0;
    const auto finish = [&]() {
        // Nothing is cleared in this case, so empty lines between a velmo line and its question do
        // not lose the velmo line.
        if (blockLine == 0)
            return;
        QuizQuestion q;
        QString problem;
        // A velmo line that cannot be used is reported, and the question is still read from its
        // GIFT text.
        if (velmo && !applyVelmoLine(*velmo, &q, &problem))
            result.report.append({velmoLineNumber, problem});
        problem.clear();
        // giftQuestion() sets `right` anew, so the number from the velmo line has to be saved
        // first.
        const qint16 keptRight = q.right;
        problem = giftQuestion(block, &q);
        // With three answers, a saved 0 or 4 agrees with a block that marks none as right, and the
        // question is kept. A saved 2 contradicts the block, and the question is skipped.
        if (problem == u"nessuna risposta è giusta" && velmo &&
            (keptRight < 1 || keptRight > q.answers.size())) {
            // A quiz question without a right answer, as the velmo line says it had.
            q.right = keptRight;
            problem = importedQuestionProblem(q);
        }
        if (problem.isEmpty())
            result.questions.append({q, blockLine});
        else
            result.report.append({blockLine, QStringLiteral("domanda saltata: %1").arg(problem)});
        block.clear();
        blockLine = 0;
        depth = 0;
        // Forgotten with its question, so that it cannot be applied to the next one.
        velmo.reset();
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const int number = int(n) + 1;
        const QString trimmed = line.trimmed();
        // Comment lines are left out even in the middle of a question. A velmo line counts only
        // between questions; if several come before one, the last holds.
        if (trimmed.startsWith(QStringLiteral("//"))) {
            static const QRegularExpression velmoMark(QStringLiteral("^//\\s*velmo:"));
            const QRegularExpressionMatch m = velmoMark.match(trimmed);
            if (m.hasMatch() && blockLine == 0) {
                velmo = trimmed.mid(m.capturedEnd());
                velmoLineNumber = number;
            }
            continue;
        }
        if (blockLine == 0 && trimmed.startsWith(QStringLiteral("$CATEGORY")))
            continue;
        if (trimmed.isEmpty()) {
            // An empty line ends the question only when its braces are closed; between the answers
            // it is kept as a line break.
            if (depth <= 0)
                finish();
            else
                block += u'\n';
            continue;
        }
        // Hidden before the braces are counted, so an escaped brace in a text does not keep the
        // question open.
        const QString hidden = hideEscapes(line);
        if (blockLine == 0)
            blockLine = number;
        else
            block += u'\n';
        block += hidden;
        depth += braceBalance(hidden);
    }
    // The last question may have no empty line after it.
    finish();
    return result;
}

ImportResult importAiken(const QByteArray& bytes)
{
    ImportResult result;
    const QStringList lines = decodeQuizText(bytes).split(u'\n');
    // Takes "A. Roma" and "A) Roma", with a capital letter and at least one blank behind the mark.
    static const QRegularExpression option(QStringLiteral("^([A-Z])[.)]\\s+(.*)$"));
    static const QRegularExpression answerLine(QStringLiteral("^ANSWER:\\s*(.*)$"));
    QuizQuestion q;
    // `start` is the first line of the open question, 0 for none. `inOptions` is set by its first
    // answer; until then further lines still belong to the question text.
    int start = 0;
    bool inOptions = false;
    QString problem;
    const auto reset = [&]() {
        q = QuizQuestion();
        start = 0;
        inOptions = false;
        problem.clear();
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        const int number = int(n) + 1;
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch answer = answerLine.match(line);
        // The first line of a question is taken as its text whatever it looks like, except for an
        // ANSWER line.
        if (start == 0) {
            if (answer.hasMatch()) {
                result.report.append({number, QStringLiteral("riga ANSWER senza una domanda")});
                continue;
            }
            start = number;
            q.question = line;
            continue;
        }
        if (answer.hasMatch()) {
            const QString letter = answer.captured(1).trimmed();
            if (problem.isEmpty() && q.answers.isEmpty())
                problem = QStringLiteral("la domanda non ha risposte A., B., ...");
            // The length is tested first, so at(0) is not reached for an empty letter. With three
            // answers the limit is 'A' + 3, so A to C pass and D is refused.
            if (problem.isEmpty() && (letter.size() != 1 || letter.at(0) < u'A' ||
                                      letter.at(0).unicode() >= u'A' + q.answers.size()))
                problem = QStringLiteral("ANSWER: «%1» non è la lettera di una delle risposte")
                              .arg(letter);
            if (problem.isEmpty()) {
                q.right = qint16(letter.at(0).unicode() - u'A' + 1);
                problem = importedQuestionProblem(q);
            }
            if (problem.isEmpty())
                result.questions.append({q, start});
            else
                result.report.append({start, QStringLiteral("domanda saltata: %1").arg(problem)});
            reset();
            continue;
        }
        const QRegularExpressionMatch o = option.match(line);
        if (o.hasMatch()) {
            // The number of answers read so far gives the letter expected: after two it is C. Only
            // the first problem is kept, and reading goes on to the ANSWER line, where the
            // question ends and is reported.
            if (problem.isEmpty() && o.captured(1).at(0).unicode() != u'A' + q.answers.size())
                problem = QStringLiteral("la risposta «%1» non segue in ordine alfabetico")
                              .arg(o.captured(1));
            q.answers << o.captured(2).trimmed();
            inOptions = true;
        } else if (inOptions) {
            // A new question begins where the last one never got its ANSWER line.
            result.report.append(
                {start, QStringLiteral("domanda saltata: manca la riga «ANSWER: lettera»")});
            reset();
            start = number;
            q.question = line;
        } else {
            q.question += u' ' + line;
        }
    }
    // The file ended before the last question got its ANSWER line.
    if (start != 0)
        result.report.append(
            {start, QStringLiteral("domanda saltata: manca la riga «ANSWER: lettera»")});
    return result;
}

namespace {

TextFormat xmlFormat(const QString& name)
{
    // A missing format attribute counts as HTML; names other than these two are read as plain
    // text.
    if (name == u"html" || name.isEmpty())
        return TextFormat::Html;
    if (name == u"markdown")
        return TextFormat::Markdown;
    return TextFormat::Plain;
}

QString xmlText(const QString& text, TextFormat format)
{
    switch (format) {
    case TextFormat::Html:
        return plainFromHtml(text);
    case TextFormat::Markdown:
        return plainFromMarkdown(text);
    case TextFormat::Plain:
        break;
    }
    // Plain text keeps its inner line breaks here, unlike in giftText(), and loses only the blanks
    // around it.
    return text.trimmed();
}

// Reads the <text> child of the current element (questiontext, answer, name), skipping
// everything else inside it; counts its <file> children.
QString readTextOf(QXmlStreamReader& xml, int* files = nullptr)
{
    QString text;
    // Each child is read or skipped to its end, so the loop stops at the end of the parent and the
    // caller can go on with the next sibling. Skipping an answer's <feedback> whole keeps the
    // <text> inside it from being taken for the answer.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"text")
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else {
            if (files && xml.name() == u"file")
                ++*files;
            xml.skipCurrentElement();
        }
    }
    return text;
}

} // namespace

ImportResult importMoodleXml(const QByteArray& bytes)
{
    ImportResult result;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"quiz") {
        result.report.append({int(xml.lineNumber()),
                              xml.hasError()
                                  ? QStringLiteral("XML non valido: %1").arg(xml.errorString())
                                  : QStringLiteral("non è un file Moodle XML: manca <quiz>")});
        return result;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != u"question") {
            xml.skipCurrentElement();
            continue;
        }
        // Taken before the question is read, as the reader's line moves on with it.
        const int line = int(xml.lineNumber());
        const QString type = xml.attributes().value(QStringLiteral("type")).toString();
        if (type == u"category") {
            xml.skipCurrentElement();
            continue;
        }
        if (type != u"multichoice") {
            xml.skipCurrentElement();
            // When skipping ran into broken XML, the note after the loop reports that instead of
            // the question's type.
            if (!xml.hasError())
                result.report.append(
                    {line, QStringLiteral("domanda saltata: è del tipo «%1», non a scelta "
                                          "multipla")
                               .arg(type)});
            continue;
        }
        QuizQuestion q;
        int rightCount = 0;
        int files = 0;
        bool partial = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"questiontext") {
                const TextFormat f =
                    xmlFormat(xml.attributes().value(QStringLiteral("format")).toString());
                q.question = xmlText(readTextOf(xml, &files), f);
            } else if (xml.name() == u"answer") {
                bool ok = false;
                const double fraction =
                    xml.attributes().value(QStringLiteral("fraction")).toString().toDouble(&ok);
                const TextFormat f =
                    xmlFormat(xml.attributes().value(QStringLiteral("format")).toString());
                q.answers << xmlText(readTextOf(xml), f);
                // A fraction of 100 marks the right answer, and one such as 33.333 means that
                // several answers share the grade. A missing, unreadable, zero or negative
                // fraction leaves the answer wrong.
                if (ok && fraction >= 100) {
                    ++rightCount;
                    q.right = qint16(q.answers.size());
                } else if (ok && fraction > 0) {
                    partial = true;
                }
            } else {
                xml.skipCurrentElement();
            }
        }
        // A question cut short by an XML error is dropped; those read before it stay in the
        // result, and the error is reported after the loop.
        if (xml.hasError())
            break;
        QString problem;
        if (partial)
            problem = QStringLiteral("ha risposte con punteggio parziale: ammette più risposte "
                                     "giuste");
        else if (rightCount != 1)
            problem = rightCount == 0
                          ? QStringLiteral("nessuna risposta ha fraction=\"100\"")
                          : QStringLiteral("ha %1 risposte giuste: ne serve una").arg(rightCount);
        else
            problem = importedQuestionProblem(q);
        if (!problem.isEmpty()) {
            result.report.append({line, QStringLiteral("domanda saltata: %1").arg(problem)});
            continue;
        }
        // One note for the question however many files it has; the question itself is still
        // imported.
        if (files > 0)
            result.report.append(
                {line, QStringLiteral("l'immagine incorporata nella domanda non viene importata")});
        result.questions.append({q, line});
    }
    if (xml.hasError())
        result.report.append({int(xml.lineNumber()),
                              QStringLiteral("XML non valido: %1; il resto del file non è letto")
                                  .arg(xml.errorString())});
    return result;
}

QString interchangeName(InterchangeFormat format)
{
    switch (format) {
    case InterchangeFormat::Gift:
        return QStringLiteral("gift");
    case InterchangeFormat::Aiken:
        return QStringLiteral("aiken");
    case InterchangeFormat::MoodleXml:
        return QStringLiteral("moodle-xml");
    case InterchangeFormat::Csv:
        break;
    }
    return QStringLiteral("csv");
}

std::optional<InterchangeFormat> interchangeFormatNamed(const QString& name)
{
    // Searches through interchangeName(), so the names are written in one place. A new format must
    // be added to this list too, or its name is not found.
    for (InterchangeFormat f : {InterchangeFormat::Gift, InterchangeFormat::Aiken,
                                InterchangeFormat::MoodleXml, InterchangeFormat::Csv}) {
        if (interchangeName(f) == name)
            return f;
    }
    return std::nullopt;
}

std::optional<InterchangeFormat> interchangeFormatOfPath(const QString& path)
{
    // Capitals do not matter: "Quiz.XML" is taken for Moodle XML. No suffix stands for Aiken, so a
    // .txt file gives nothing.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"gift")
        return InterchangeFormat::Gift;
    if (suffix == u"xml")
        return InterchangeFormat::MoodleXml;
    if (suffix == u"csv")
        return InterchangeFormat::Csv;
    return std::nullopt;
}

ImportResult importQuestions(InterchangeFormat format, const QByteArray& bytes)
{
    switch (format) {
    case InterchangeFormat::Gift:
        return importGift(bytes);
    case InterchangeFormat::Aiken:
        return importAiken(bytes);
    case InterchangeFormat::MoodleXml:
        return importMoodleXml(bytes);
    case InterchangeFormat::Csv:
        break;
    }
    return importCsv(bytes);
}

QuizDocument documentFromQuestions(const QList<SourcedQuestion>& questions, QuizFormat format,
                                   QList<DocumentNote>* report)
{
    QuizDocument document(format);
    for (const SourcedQuestion& s : questions) {
        QString error;
        // A question the document refuses is reported with its line in the source, and the rest
        // are still added in order.
        if (!document.appendQuestion(s.question, &error)) {
            report->append({s.line, QStringLiteral("domanda saltata: %1").arg(error)});
            continue;
        }
        // Losses are noted only for the line format, and only for questions that were really
        // added.
        if (format == QuizFormat::Line) {
            for (const QString& loss : recordOnlyLosses(s.question))
                report->append({s.line, loss});
        }
    }
    return document;
}

QList<SourcedQuestion> questionsOfDocument(const QuizDocument& document)
{
    QList<SourcedQuestion> questions;
    // Each question goes with its line in the quiz, so that the notes of an export can point to
    // it.
    for (int i = 0; i < document.questionCount(); ++i)
        questions.append({document.question(i), document.questionLine(i)});
    return questions;
}
