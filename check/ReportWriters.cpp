// The text and JSON reports of velmo-check.
#include "check/QuizCheck.h"

#include "quiz/QuizFileRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>

int checkExitStatus(const QList<CheckReport>& reports)
{
    int status = 0;
    for (const CheckReport& report : reports) {
        // 2 is the worst status, so no later report can change it. Warnings give 1, but the loop
        // goes on because a later file may be unreadable.
        if (!report.readable)
            return 2;
        if (report.warningCount > 0)
            status = 1;
    }
    return status;
}

namespace {

QJsonValue optionalText(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalNumber(const std::optional<double>& number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

QJsonObject questionToJson(const CheckedQuestion& q)
{
    return QJsonObject{
        {"number", q.number},
        {"record", q.record ? QJsonValue(*q.record) : QJsonValue(QJsonValue::Null)},
        {"line", q.line},
        {"question", q.question},
        {"picture", optionalText(q.picture)},
        {"sound", optionalText(q.sound)},
        {"answers", QJsonArray::fromStringList(q.answers)},
        {"correct", q.correct},
        {"mode", optionalText(q.mode)},
        {"judged", q.judged},
        {"picture_seconds", optionalNumber(q.pictureSeconds)},
        {"answer_seconds", optionalNumber(q.answerSeconds)},
    };
}

QJsonObject warningToJson(const CheckWarning& w)
{
    QJsonObject json{{"line", w.line}, {"message", w.message}};
    if (w.more > 0)
        json.insert("more", w.more);
    return json;
}

QJsonValue fontToJson(const CheckReport& report)
{
    // A default QJsonValue is null, so texts that were not measured give a null font and not an
    // empty string.
    return report.font.isEmpty() ? QJsonValue() : QJsonValue(report.font);
}

QJsonValue formatToJson(const CheckReport& report)
{
    return report.readable ? QJsonValue(report.format) : QJsonValue();
}

// One JSON value as QJsonDocument writes it inside an indented document.
QString jsonText(const QJsonValue& value)
{
    // QJsonDocument takes only an object or an array, so the value is wrapped in one and the
    // brackets are cut off: "a" becomes ["a"], 5 bytes, of which the middle 3 are kept.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.sliced(1, array.size() - 2));
}

// An object as QJsonDocument writes it indented, every line after `indent`, without a line end.
QString jsonText(const QJsonObject& object, QStringView indent)
{
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    QString out;
    out.reserve(text.size() * 2);
    // Splitting at line feeds cuts no string, because JSON writes a line feed inside a string as
    // an escape. Skipping empty parts drops the line end that closes the indented text.
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        if (!out.isEmpty())
            out += u'\n';
        out += indent;
        out += line;
    }
    return out;
}

// Writes a file's JSON object while the file is checked: what is known of the file first, then
// each question as soon as it is checked, then the warnings. The text is the one QJsonDocument
// writes of reportToJson indented (at the given depth of indentation), never held whole.
class JsonWriter
{
public:
    // Depth 0 gives 0 outer and 8 inner spaces, depth 1 gives 4 and 12: the entries of the arrays
    // stand two levels of 4 inside the object's braces.
    JsonWriter(QTextStream& out, int depth)
        : m_out(out), m_outer(QString(qsizetype(4) * depth, u' ')),
          m_inner(QString(qsizetype(4) * depth + 8, u' '))
    {
    }

    void question(const CheckReport& report, const CheckedQuestion& q)
    {
        begin(report);
        // The separator goes before every question but the first, as it is not known here whether
        // another will follow; end closes the last one's line.
        m_out << (m_questions++ > 0 ? ",\n" : "") << jsonText(questionToJson(q), m_inner);
    }
    void end(const CheckReport& report)
    {
        // A file without questions, or one that cannot be read, has no head yet; for the others
        // begin does nothing the second time.
        begin(report);
        // With no questions the line of the opening bracket is already ended, so no line feed is
        // added and the closing bracket stands on the next line, as QJsonDocument writes an empty
        // array.
        m_out << (m_questions > 0 ? "\n" : "") << m_outer << "    ],\n"
              << m_outer << "    \"warnings\": [\n";
        for (qsizetype i = 0; i < report.warnings.size(); ++i)
            m_out << (i > 0 ? ",\n" : "")
                  << jsonText(warningToJson(report.warnings.at(i)), m_inner);
        // No line end follows the brace, because writeCheckReports may have to put a comma there
        // first.
        m_out << (report.warnings.isEmpty() ? "" : "\n") << m_outer << "    ]\n" << m_outer << "}";
    }

private:
    // The keys in QJsonObject's order: error, file, font, format, questions.
    void begin(const CheckReport& report)
    {
        if (m_begun)
            return;
        // The head is written once and cannot be changed later, so the file, font and format must
        // be in the report before the first question is handed over.
        m_begun = true;
        const QString key = m_outer + QStringLiteral("    \"");
        m_out << m_outer << "{\n";
        if (!report.readable)
            m_out << key << "error\": " << jsonText(report.error) << ",\n";
        m_out << key << "file\": " << jsonText(report.file) << ",\n"
              << key << "font\": " << jsonText(fontToJson(report)) << ",\n"
              << key << "format\": " << jsonText(formatToJson(report)) << ",\n"
              << key << "questions\": [\n";
    }

    QTextStream& m_out;
    QString m_outer; // before the object's braces
    QString m_inner; // before each question and warning
    bool m_begun = false;
    qsizetype m_questions = 0;
};

} // namespace

QJsonObject reportToJson(const CheckReport& report)
{
    QJsonArray questions;
    // A report checked with a sink has kept no questions, so this array is empty for it.
    for (const CheckedQuestion& q : report.questions)
        questions.append(questionToJson(q));
    QJsonArray warnings;
    for (const CheckWarning& w : report.warnings)
        warnings.append(warningToJson(w));
    // QJsonObject sorts its keys, so the order here does not matter; JsonWriter writes the sorted
    // order by hand, and a key added here needs its right place there too.
    QJsonObject json{{"file", report.file},
                     {"format", formatToJson(report)},
                     {"font", fontToJson(report)},
                     {"questions", questions},
                     {"warnings", warnings}};
    if (!report.readable)
        json.insert("error", report.error);
    return json;
}

QString visibleText(const QString& text)
{
    const auto isControl = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7F && u <= 0x9F);
    };
    // A text without control characters is returned as it is, sharing its data instead of being
    // built again.
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (const QChar c : text) {
        // ESC becomes \x1b and a line feed \x0a, so a message also keeps to its one line of the
        // report.
        if (isControl(c))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString reportToText(const CheckReport& report, TextReport kind)
{
    const QString file = visibleText(report.file);
    // Tested before the kind, so an unreadable file gives its line in either kind of report.
    if (!report.readable)
        return QStringLiteral("%1: %2\n").arg(file, visibleText(report.error));
    QString text;
    if (kind == TextReport::Summary) {
        // Only 1 takes the singular: 1 domanda, but 0 domande.
        auto count = [](qsizetype n, const char* one, const char* many) {
            return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
        };
        text = QStringLiteral("%1: quiz %2, %3, %4, %5, %6\n")
                   .arg(file,
                        report.format == kRecordFormat ? QStringLiteral("a record")
                                                       : QStringLiteral("a righe"),
                        count(report.questionCount, "domanda", "domande"),
                        count(report.pictureCount, "immagine", "immagini"),
                        count(report.soundCount, "suono", "suoni"),
                        count(report.timedCount, "parte a tempo", "parti a tempo"));
        if (!report.font.isEmpty())
            text += QStringLiteral("  testi misurati in %1 12 punti a 96 punti per pollice%2\n")
                        .arg(report.font, report.font == u"Verdana"
                                              ? QString()
                                              : QStringLiteral(" (Verdana non è installato)"));
    }
    for (const CheckWarning& w : report.warnings)
        text += QStringLiteral("%1:%2: %3\n").arg(file).arg(w.line).arg(visibleText(w.message));
    return text;
}

int writeCheckReports(const QStringList& files, QTextStream& out, bool json, TextReport kind)
{
    int status = 0;
    const bool array = json && files.size() > 1;
    if (array)
        out << "[\n";
    for (qsizetype i = 0; i < files.size(); ++i) {
        CheckReport report;
        if (json) {
            JsonWriter writer(out, array ? 1 : 0);
            report = checkQuizFile(files.at(i),
                                   [&writer](const CheckReport& r, const CheckedQuestion& q) {
                                       writer.question(r, q);
                                   });
            writer.end(report);
            // A comma follows each object of an array but the last: with two files the first ends
            // in a brace and a comma, the second in a brace alone.
            out << (array && i + 1 < files.size() ? "," : "") << '\n';
        } else {
            // The text report needs only the counts of the questions.
            report = checkQuizFile(files.at(i), [](const CheckReport&, const CheckedQuestion&) {});
            // The summary with its counts comes first in the text but is known only when the whole
            // file is checked, so nothing is written before that.
            out << reportToText(report, kind);
        }
        // Flushed after each file, so that a finished report is out before the next check, which
        // may be long, begins.
        out.flush();
        // Each report is dropped after its turn, so the worst status so far is carried along: 1,
        // then 2, then 0 ends as 2.
        status = qMax(status, checkExitStatus({report}));
    }
    if (array)
        out << "]\n";
    return status;
}
