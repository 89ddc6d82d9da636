// CSV by RFC 4180: fields split by one separator, a field in double quotes may hold the
// separator, line ends and doubled quotes. Records end at CR LF (a lone LF or CR also ends one).
#include "edit/Interchange.h"
#include "edit/InterchangeText.h"

#include "quiz/TextDecoding.h"

#include <QRegularExpression>

namespace {

// Counts the three candidates on the first line only, outside quotes. A quoted field may hold a
// line end or a comma without ending the scan or being counted, and a doubled quote flips the flag
// twice, so it leaves the state as it was.
QChar guessSeparator(const QString& text)
{
    int counts[3] = {0, 0, 0};
    const QChar candidates[3] = {u'\t', u';', u','};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted) {
            for (int k = 0; k < 3; ++k)
                counts[k] += c == candidates[k] ? 1 : 0;
        }
    }
    int best = 2; // a comma when nothing separates the first line
    for (int k = 0; k < 3; ++k) {
        // Strictly greater, so a tie with the comma stays with the comma and a tie of tab and
        // semicolon goes to the tab: "a;b;c,d" has two semicolons against one comma and is split
        // at semicolons.
        if (counts[k] > counts[best])
            best = k;
    }
    return candidates[best];
}

enum class Role { None, Question, Picture, Answer, Right };

// Gives the column's role from its heading, ignoring case and outer blanks. The patterns overlap,
// so the order of the tests decides.
Role roleOfHeader(const QString& name)
{
    const QString n = name.trimmed().toLower();
    static const QRegularExpression right(
        QStringLiteral("giust|corrett|esatt|soluzion|right|correct|^answer$|^key$"));
    static const QRegularExpression picture(QStringLiteral("immagin|figura|foto|picture|image"));
    static const QRegularExpression question(QStringLiteral("domand|quesit|question|testo|^text$"));
    static const QRegularExpression answer(
        QStringLiteral("risp|opzion|scelt|answer|option|choice|^[a-e]$|^[1-5]$"));
    // Must come before the answer test: "risposta giusta" and "right answer" match both patterns.
    // "answer" alone names the right answer, while "answer 1" falls through to the answer columns.
    if (right.match(n).hasMatch())
        return Role::Right;
    if (picture.match(n).hasMatch())
        return Role::Picture;
    if (question.match(n).hasMatch())
        return Role::Question;
    if (answer.match(n).hasMatch())
        return Role::Answer;
    return Role::None;
}

// A column of -1 (not found) or past the end of a short row reads as empty, so callers need no
// bounds checks.
QString cell(const QStringList& row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column).trimmed() : QString();
}

} // namespace

// Walks the text once, one character at a time, either inside or outside quotes. Each row is
// stored with the line it starts on, so rows and rowLines must grow together; importCsv reads both
// by the same index.
CsvTable readCsv(const QByteArray& bytes, QChar separator)
{
    CsvTable table;
    QString text = decodeQuizText(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    table.separator = separator.isNull() ? guessSeparator(text) : separator;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    int rowLine = 1;
    const auto endRow = [&]() {
        row << field;
        // A blank line leaves one empty field that was never started, and gives no row. A line
        // holding just "" did start its field, so it is kept.
        if (!(row.size() == 1 && row.constFirst().isEmpty() && !fieldStarted)) {
            table.rows << row;
            table.rowLines << rowLine;
        }
        row.clear();
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Looks one character ahead: a doubled quote is one quote of text and skips its
                // second half, a single one closes the quoted part.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Lines inside a quoted field are counted too, or the rows after it would report
                // the wrong line. CR LF counts once, at its LF.
                if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n')))
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted part only while the field is still empty; in ab"c it is ordinary
        // text.
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == table.separator) {
            row << field;
            field.clear();
            fieldStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
            ++line;
            rowLine = line;
        } else {
            if (row.isEmpty() && field.isEmpty() && !fieldStarted)
                rowLine = line;
            field += c;
            fieldStarted = true;
        }
    }
    // Stores the last row of a file with no line end after it; after a final line end nothing is
    // pending and no extra row appears.
    if (!field.isEmpty() || !row.isEmpty() || fieldStarted)
        endRow();
    return table;
}

CsvColumns guessCsvColumns(const CsvTable& table)
{
    CsvColumns columns;
    if (table.rows.isEmpty())
        return columns;
    const QStringList& first = table.rows.constFirst();
    CsvColumns named;
    named.header = true;
    named.question = -1;
    for (int c = 0; c < first.size(); ++c) {
        switch (roleOfHeader(first.at(c))) {
        case Role::Question:
            if (named.question < 0)
                named.question = c;
            break;
        case Role::Picture:
            if (named.picture < 0)
                named.picture = c;
            break;
        case Role::Answer:
            named.answers << c;
            break;
        case Role::Right:
            if (named.right < 0)
                named.right = c;
            break;
        case Role::None:
            break;
        }
    }
    // The first row counts as a header only if it names a question, at least two answers and the
    // right answer. Otherwise whatever was recognised is dropped and the row is read as data.
    if (named.question >= 0 && named.answers.size() >= 2 && named.right >= 0)
        return named;
    // No header: the question, the answers, and the right answer last.
    columns.question = 0;
    const int width = int(first.size());
    // Six columns give the question in 0, answers in 1 to 4 and the right answer in 5. With fewer
    // than three there are no answer columns and no right one.
    for (int c = 1; c + 1 < width; ++c)
        columns.answers << c;
    columns.right = width >= 3 ? width - 1 : -1;
    return columns;
}

// Turns each row into a question or into a report entry with its line, so one bad row does not
// stop the others.
ImportResult importCsv(const CsvTable& table, const CsvColumns& columns)
{
    ImportResult result;
    for (qsizetype r = columns.header ? 1 : 0; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows.at(r);
        const int line = table.rowLines.at(r);
        bool blank = true;
        for (const QString& f : row)
            blank = blank && f.trimmed().isEmpty();
        if (blank)
            continue;
        QuizQuestion q;
        q.question = cell(row, columns.question);
        const QString picture = cell(row, columns.picture);
        if (!picture.isEmpty())
            q.picture = picture;
        // Empty answers are left out of the question, so a column's place and an answer's place
        // can differ; this list maps one to the other.
        QList<int> shownColumn; // the column of each answer kept
        for (int c : columns.answers) {
            const QString a = cell(row, c);
            if (!a.isEmpty()) {
                q.answers << a;
                shownColumn << c;
            }
        }
        const QString right = cell(row, columns.right);
        QString problem;
        int position = 0; // the right answer's place among the answer columns, from 1
        static const QRegularExpression number(QStringLiteral("^[1-9][0-9]*$"));
        static const QRegularExpression letter(QStringLiteral("^[A-Za-z]$"));
        if (right.isEmpty()) {
            problem = QStringLiteral("manca la risposta giusta");
        } else if (number.match(right).hasMatch()) {
            position = right.toInt();
        } else if (letter.match(right).hasMatch()) {
            position = right.toUpper().at(0).unicode() - u'A' + 1;
        } else {
            // Reached only when the cell is neither a number nor a single letter, so an answer
            // whose text is "12" or "B" cannot be named by its text. Of equal answers the first is
            // taken.
            for (qsizetype k = 0; k < q.answers.size() && q.right == 0; ++k) {
                if (q.answers.at(k).compare(right, Qt::CaseInsensitive) == 0)
                    q.right = qint16(k + 1);
            }
            if (q.right == 0)
                problem =
                    QStringLiteral("la risposta giusta «%1» non è una delle risposte").arg(right);
        }
        if (position > 0) {
            if (position > columns.answers.size()) {
                problem = QStringLiteral("la risposta giusta «%1» è oltre le %2 colonne di "
                                         "risposte")
                              .arg(right)
                              .arg(columns.answers.size());
            } else {
                // Goes from the place among the columns to the place among the answers kept: with
                // answer columns 1 to 4 and column 2 empty, "C" is place 3, column 3, and becomes
                // right answer 2.
                const qsizetype k = shownColumn.indexOf(columns.answers.at(position - 1));
                if (k < 0)
                    problem = QStringLiteral("la risposta giusta «%1» è vuota").arg(right);
                else
                    q.right = qint16(k + 1);
            }
        }
        // The general check runs only when the right answer raised no problem, so the report keeps
        // the first, more specific reason.
        if (problem.isEmpty())
            problem = importedQuestionProblem(q);
        if (problem.isEmpty())
            result.questions.append({q, line});
        else
            result.report.append({line, QStringLiteral("riga saltata: %1").arg(problem)});
    }
    return result;
}

ImportResult importCsv(const QByteArray& bytes)
{
    const CsvTable table = readCsv(bytes);
    return importCsv(table, guessCsvColumns(table));
}
