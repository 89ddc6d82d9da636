/*
 * Drives the check of one quiz file. checkQuizFile makes an empty report and warning book, runs a
 * Checker over them and copies the warnings into the report only when the run has ended, so a sink
 * called meanwhile sees none in it. run opens the file and picks the record or the line rules.
 * checkQuestion gathers the warnings about a question's values, media and fit, then passes it to
 * addQuestion, which counts it and either hands it to the sink or keeps it.
 */
#include "check/QuizCheck.h"

#include "check/Checker.h"
#include "display/Form1Places.h"
#include "quiz/QuizFileRules.h"
#include "quiz/TextDecoding.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>
#include <functional>

const QString kUnterminated = QStringLiteral(
    "le virgolette aperte qui non si chiudono: il testo continua fino alla fine del file");
const QString kAcrossLines = QStringLiteral(
    "il testo fra virgolette continua sulla riga seguente: manca una virgoletta di chiusura?");

bool hasLineEnd(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

QString shorten(const QString& text)
{
    QString oneLine = text.simplified();
    // 37 characters and three dots make 40, so the result never exceeds the length that is left
    // alone.
    return oneLine.size() > 40 ? oneLine.left(37) + QStringLiteral("...") : oneLine;
}

CheckedQuestion checkedQuestion(const QuestionValues& v)
{
    CheckedQuestion q;
    q.number = v.number;
    q.record = v.record;
    q.line = v.line;
    q.question = v.question;
    q.picture = v.picture;
    q.sound = v.sound;
    q.answers = v.shownAnswers();
    q.correct = v.correct;
    q.mode = v.mode;
    q.judged = v.judged;
    // Set only for a timed part, so that a time of 0 seconds stays apart from no time at all.
    if (v.pictureTimed)
        q.pictureSeconds = v.pictureSeconds;
    if (v.answerTimed)
        q.answerSeconds = v.answerSeconds;
    return q;
}

// The item must be a view into fileText itself, as its place is found by pointer. In 1,"a "b" c"
// the item is the a and the space at 3 and 4, the quote at 5 closes it, and the result is b" c"
// from 6 on. When a comma follows the closing quote at once, the result is empty.
QString textAfterClosingQuote(const QString& fileText, QStringView item)
{
    const std::less<const QChar*> before;
    const QChar* begin = fileText.constData();
    // std::less orders pointers even into different buffers, where a plain < gives no specified
    // result. The + 1 leaves room for the opening quote that is read below.
    if (item.data() == nullptr || before(item.data(), begin + 1) ||
        before(begin + fileText.size(), item.data() + item.size()))
        return QString();
    qsizetype pos = item.data() - begin + item.size();
    if (fileText.at(item.data() - begin - 1) != u'"' || pos >= fileText.size() ||
        fileText.at(pos) != u'"')
        return QString();
    const qsizetype start = ++pos;
    while (pos < fileText.size() && fileText.at(pos) != u',' && fileText.at(pos) != u'\r' &&
           fileText.at(pos) != u'\n')
        ++pos;
    return fileText.sliced(start, pos - start).trimmed();
}

void Checker::warnQuoteInside(int line, const QString& item, const QString& rest)
{
    // A text that runs on over lines has lost its closing quote: that warning says it.
    if (!rest.isEmpty() && !hasLineEnd(item))
        warn(Warn::QuoteInside, line,
             QStringLiteral("una virgoletta dentro il testo fra virgolette lo chiude: il "
                            "programma legge solo \"%1\" e salta il resto (%2); scrivere ' o "
                            "« » al posto delle virgolette interne")
                 .arg(shorten(item), shorten(rest)));
}

namespace {

bool isUnusual(QChar c)
{
    // 0x1A is let through because its position decides: unusualTextProblem names it unless it is
    // the last character.
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n' && u != 0x1A) || u == 0x7F ||
           (u >= 0x80 && u < 0xA0);
}

// What is unusual on the line: a text read as Windows-1252 (it is not valid UTF-8) that holds
// bytes which are no character there (read as U+0080..U+009F) is neither; otherwise, in any
// encoding (plain ASCII included), the first control character on the line, named.
QString unusualTextProblem(const QString& text, int line, QuizTextEncoding encoding)
{
    const auto undefinedByte = [](QChar c) { return c.unicode() >= 0x80 && c.unicode() < 0xA0; };
    if (encoding == QuizTextEncoding::Windows1252 &&
        std::any_of(text.begin(), text.end(), undefinedByte))
        return QStringLiteral("il testo non è né UTF-8 valido né testo Windows-1252 semplice");
    qsizetype at = 0;
    // Moves to the start of the line. Of a CR LF pair only the LF counts, so the pair ends one
    // line; a lone CR ends one by itself.
    for (int l = 1; l < line && at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == u'\n' || (c == u'\r' && !(at + 1 < text.size() && text.at(at + 1) == u'\n')))
            ++l;
    }
    // An end-of-file mark is usual only as the last character.
    while (at < text.size() && !isUnusual(text.at(at)) &&
           !(text.at(at) == QChar(0x1A) && at + 1 < text.size()))
        ++at;
    // The scan does not stop at the line's end: it relies on the caller passing a line found by
    // firstUnusualLine. 0 stands in when the text ran out.
    const char16_t c = at < text.size() ? text.at(at).unicode() : 0;
    return QStringLiteral("il testo contiene un carattere di controllo (\\x%1), che non è un "
                          "carattere da scrivere in un quiz")
        .arg(int(c), 2, 16, QLatin1Char('0'));
}

} // namespace

Checker::Checker(const QString& path, CheckReport& report, WarningBook& warnings,
                 const QuestionSink& sink)
    : m_path(path), m_report(report), m_warnings(warnings), m_sink(sink), m_media(path),
      m_measure(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    // The order matters: m_texts must be made after the window's font is chosen. Without a
    // QGuiApplication m_texts stays empty, so checkQuestion tests m_measure before it uses it.
    if (m_measure) {
        substituteWindowFont();
        m_report.font = QFontInfo(windowFont()).family();
        m_texts.emplace();
    }
}

void Checker::run()
{
    QuizChannel& channel = m_player.channel();
    const QuizFileRead read = channel.openQuizFile(m_path);
    if (read.problem != QuizFileProblem::None) {
        m_report.error = quizFileProblemText(read, quizFileName(m_path));
        return;
    }
    // This and the format are set before any question is checked, because JsonWriter writes the
    // head of the file's object from them at the first question.
    m_report.readable = true;
    m_report.format = quizFormat(channel).toString();
    if (const int odd = firstUnusualLine(channel.text()))
        warn(Warn::OddText, odd, unusualTextProblem(channel.text(), odd, channel.encoding()));
    if (m_report.format == kRecordFormat)
        checkRecordFormat();
    else
        checkLineFormat();
}

void Checker::checkQuestion(QuestionValues v, bool lookAtPicture)
{
    const MediaLookup::Picture* picture = nullptr;
    if (lookAtPicture && v.picture && !v.picture->isEmpty())
        picture = &m_media.picture(*v.picture);
    // Only a picture without a problem gets its size, so one that cannot be shown is not called
    // too large as well.
    if (picture && !picture->problem)
        v.pictureSize = picture->size;
    for (const QuestionWarning& w : questionWarnings(v))
        warn(w.kind, warningLine(v, w), w.message);
    if (picture && picture->problem)
        warn(picture->problem->kind, v.pictureLine > 0 ? v.pictureLine : v.line,
             picture->problem->message);
    if (v.sound) {
        if (const std::optional<MediaProblem>& problem = m_media.sound(*v.sound))
            warn(problem->kind, v.line, problem->message);
    }
    if (m_measure) {
        for (const QuestionWarning& w : fitWarnings(v, *m_texts))
            warn(w.kind, warningLine(v, w), w.message);
    }

    addQuestion(checkedQuestion(v));
}

void Checker::addQuestion(CheckedQuestion&& q)
{
    // Counted before the sink is called, so the report it receives includes this question.
    ++m_report.questionCount;
    m_report.pictureCount += q.picture ? 1 : 0;
    m_report.soundCount += q.sound ? 1 : 0;
    // Tests whether a time is there, not its value: 0 seconds counts, and a question with both
    // times adds 2.
    m_report.timedCount += (q.pictureSeconds ? 1 : 0) + (q.answerSeconds ? 1 : 0);
    if (m_sink)
        m_sink(m_report, q);
    else
        m_report.questions.append(std::move(q));
}

CheckReport checkQuizFile(const QString& path, const QuestionSink& sink)
{
    CheckReport report;
    report.file = path;
    WarningBook warnings;
    Checker(path, report, warnings, sink).run();
    report.warnings = warnings.shown();
    report.warningCount = warnings.count();
    return report;
}
