// Writing a quiz document: single changes, new questions, saving and converting.
#include "quiz/QuizDocument.h"

#include "quiz/Int16.h"
#include "quiz/LineBlock.h"
#include "quiz/NumericValue.h"
#include "quiz/QuizChannel.h"
#include "quiz/QuizFileRules.h"
#include "quiz/RecordFormat.h"

#include <QSaveFile>
#include <QStringEncoder>

#include <cmath>

namespace {

// Turns changed values and whole questions into the text of one of the two formats, encodes it and
// puts it into the document's bytes. A single change reads the question raw, alters that copy and
// goes through replace; a new question is built by writtenQuestion and inserted by appendQuestion.
// Both then call reindex and check that the file still reads in the same format with the expected
// number of questions, and otherwise go back to the saved state. Converting and extracting build
// separate bytes from the questions as they play and leave the document alone. Saving writes
// m_bytes unchanged.
const QString kCrLf = QStringLiteral("\r\n");

QString fieldName(QuizField field)
{
    switch (field) {
    case QuizField::Question:
        return QStringLiteral("testo della domanda");
    case QuizField::Picture:
        return QStringLiteral("immagine");
    case QuizField::Answer1:
    case QuizField::Answer2:
    case QuizField::Answer3:
    case QuizField::Answer4:
    case QuizField::Answer5:
        // Relies on Answer1 to Answer5 being consecutive in QuizField: Answer3 has the value 4 and
        // Answer1 the value 2, which gives 4 - 2 + 1 = 3.
        return QStringLiteral("risposta %1").arg(int(field) - int(QuizField::Answer1) + 1);
    case QuizField::Right:
        return QStringLiteral("risposta giusta");
    case QuizField::Sound:
        return QStringLiteral("suono");
    case QuizField::Mode:
        return QStringLiteral("modo di giudizio");
    case QuizField::Judged:
        return QStringLiteral("domanda giudicata");
    case QuizField::PictureTimed:
        return QStringLiteral("immagine a tempo");
    case QuizField::AnswerTimed:
        return QStringLiteral("risposta a tempo");
    case QuizField::PictureSeconds:
        return QStringLiteral("secondi dell'immagine");
    case QuizField::AnswerSeconds:
        return QStringLiteral("secondi per rispondere");
    }
    return QString();
}

QString refusal(int question, const QString& field, const QString& why)
{
    // Field and reason go in with one arg() call, which fills both places at once. They can quote
    // text from the quiz, and a \"%3\" inside it must not be taken for a place to fill.
    return QStringLiteral("Domanda %1, %2: %3.").arg(question).arg(field, why);
}

bool needsQuotes(QStringView text)
{
    // The test for emptiness guards front() and back(), which need at least one character. An
    // empty item is written without quotes.
    return text.contains(u',') || text.contains(u'\t') || text.contains(u'\r') ||
           text.contains(u'\n') ||
           (!text.isEmpty() &&
            (QuizChannel::isItemBlank(text.front()) || QuizChannel::isItemBlank(text.back())));
}

// Why an item read from a file cannot be written back as the same item; empty when it can.
QString itemShapeProblem(QStringView text, bool quoted = false)
{
    // Returns the first problem found. `quoted` says that the item will stand in quotes whatever
    // it contains, as a record text does.
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("contiene un carattere NUL");
    if (text.contains(QChar(0x1A)))
        return QStringLiteral("contiene un segno di fine file (Ctrl+Z)");
    // Counts UTF-16 units, as QStringView does. An item of exactly kLongestItem still passes.
    if (text.size() > QuizChannel::kLongestItem)
        return QStringLiteral("è lungo %1 caratteri, più dei %2 che il lettore legge")
            .arg(text.size())
            .arg(QuizChannel::kLongestItem);
    // A quote at the start would open a quoted item, so it is refused in both formats. One further
    // in does harm only when the item is written in quotes, which it would close early: 5\" disk
    // can stand bare in a line, but 5\", disk cannot, because its comma calls for quotes.
    if (text.startsWith(u'"') || ((quoted || needsQuotes(text)) && text.contains(u'"')))
        return QStringLiteral("contiene le virgolette \"");
    return QString();
}

// The record text with value set into field (index), padded with blanks; false when too long.
bool putRecordField(QString& text, RecordField field, int index, const QString& value,
                    bool rightAligned = false)
{
    // The text must already reach past the field. The value is padded to the full width, so the
    // fields after it keep their offsets; on false the text is untouched. `index` picks one of
    // several equal fields in a row: index 2 starts two widths after the offset.
    if (value.size() > field.width)
        return false;
    const QString padded =
        rightAligned ? value.rightJustified(field.width) : value.leftJustified(field.width);
    text.replace(field.offset + index * field.width, field.width, padded);
    return true;
}

// Gives a record in which every fixed field has a value: the five answers shown, the numbers 0,
// the texts blank. The results of putRecordField are not looked at, since one character fits a
// field of any width.
QString defaultRecordText()
{
    QString text(kRecordFixedWidth, u' ');
    namespace F = RecordFields;
    for (int i = 0; i < 5; ++i)
        putRecordField(text, F::choicePresent, i, kYes.toString());
    for (int i = 0; i < 6; ++i)
        putRecordField(text, F::extraFlags, i, kYes.toString());
    putRecordField(text, F::spareDigitA, 0, QStringLiteral("0"));
    putRecordField(text, F::spareDigitB, 0, QStringLiteral("0"));
    putRecordField(text, F::spareDigitC, 0, QStringLiteral("0"));
    putRecordField(text, F::judgeMode, 0, kJudgeShowsRight.toString());
    putRecordField(text, F::spareFlag, 0, kNo.toString());
    putRecordField(text, F::pictureTimed, 0, kNo.toString());
    putRecordField(text, F::answerTimed, 0, kNo.toString());
    putRecordField(text, F::timeLimit, 0, QStringLiteral("0"), true);
    putRecordField(text, F::answerTime, 0, QStringLiteral("0"), true);
    for (int i = 0; i < 6; ++i)
        putRecordField(text, F::spareNumbers, i, QStringLiteral("0"), true);
    // What follows the fixed part is the right answer, here 0.
    return text + u'0';
}

// Sets a whole number in a record text: at most the field's width, within 16 bits.
QString putRecordNumber(QString& text, RecordField field, const QVariant& value)
{
    // Two limits apply, the 16-bit range and the width of the field: a field of four places
    // refuses 12345 although it is in range, and a minus sign takes a place as well. The problem
    // comes back without the question's name, which the callers add.
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok || n < -32768 || n > 32767)
        return QStringLiteral("il numero %1 è fuori dai limiti (da -32768 a 32767)")
            .arg(value.toString());
    if (!putRecordField(text, field, 0, QString::number(n), true))
        return QStringLiteral("il numero %1 non sta nelle %2 cifre del campo")
            .arg(n)
            .arg(field.width);
    return QString();
}

// A time as the record's whole number of seconds. A time read from a field can be far beyond
// any whole number ("99e9" fits four digits): it is passed on as written, for the refusal.
QVariant wholeSeconds(double seconds)
{
    // The limit of 1e9 keeps qRound within the range of an int. A time of 12.4 becomes 12. 99e9 is
    // passed on as the text 9.9e+10, which putRecordNumber cannot read as a whole number and so
    // refuses, quoting it; infinity and NaN go the same way.
    if (std::isfinite(seconds) && std::abs(seconds) < 1e9)
        return qRound(seconds);
    return QString::number(seconds);
}

} // namespace

QString unwritableItemProblem(QStringView text, int question, const QString& field)
{
    QString why;
    // Stricter than itemShapeProblem, which lets some quotes pass: a text given by the user may
    // hold none, wherever it stands.
    if (text.contains(u'"'))
        why = QStringLiteral("il testo contiene le virgolette \", che il formato non può scrivere");
    else
        why = itemShapeProblem(text);
    return why.isEmpty() ? QString() : refusal(question, field, why);
}

QString quotedItem(const QString& text)
{
    // Quotes inside the text are not doubled or marked, so a text that needs quoting has to be
    // checked for them before it comes here.
    return needsQuotes(text) ? u'"' + text + u'"' : text;
}

std::optional<QByteArray> QuizDocument::encoded(const QString& text, int question,
                                                QString* error) const
{
    switch (m_writeEncoding) {
    case QuizTextEncoding::Windows1252: {
        // Each UTF-16 unit becomes one byte, so the size is known beforehand. The first character
        // without a byte stops the whole text: nothing is replaced by a question mark. A character
        // outside the basic plane arrives as two surrogates and is refused at the first.
        QByteArray bytes(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const std::optional<char> byte = windows1252Byte(text.at(i).unicode());
            if (!byte) {
                *error = refusal(question, QStringLiteral("testo"),
                                 QStringLiteral("il carattere «%1» (U+%2) non si può scrivere "
                                                "nella codifica del file (Windows-1252)")
                                     .arg(text.at(i))
                                     .arg(text.at(i).unicode(), 4, 16, QChar(u'0')));
                return std::nullopt;
            }
            bytes[i] = *byte;
        }
        return bytes;
    }
    case QuizTextEncoding::Utf8:
    case QuizTextEncoding::Utf16LE:
    case QuizTextEncoding::Utf16BE: {
        // Stateless makes half a surrogate pair at the end of the text an error instead of
        // something kept for a next call. No byte-order mark is written here: whoever starts a new
        // file puts it in front.
        QStringEncoder encoder(m_writeEncoding == QuizTextEncoding::Utf8 ? QStringEncoder::Utf8
                               : m_writeEncoding == QuizTextEncoding::Utf16LE
                                   ? QStringEncoder::Utf16LE
                                   : QStringEncoder::Utf16BE,
                               QStringEncoder::Flag::Stateless);
        // The conversion runs when the result is turned into a QByteArray, so the type must be
        // spelled out: with auto, hasError() below would be asked before anything was converted.
        QByteArray bytes = encoder(text);
        if (encoder.hasError()) {
            *error = refusal(question, QStringLiteral("testo"),
                             QStringLiteral("il testo contiene caratteri non validi"));
            return std::nullopt;
        }
        return bytes;
    }
    }
    return std::nullopt;
}

// Looks for the first line end in the span, so that rewritten text keeps the file's own style.
// \"a\\rb\" gives CR, \"a\\r\\nb\" gives CR LF, and text without a line end, such as a last line
// cut by the end of the file, gets CR LF.
QString QuizDocument::lineEnd(ByteSpan span) const
{
    const QString text = decoded(span);
    qsizetype at = 0;
    while (at < text.size() && text.at(at) != u'\r' && text.at(at) != u'\n')
        ++at;
    if (at == text.size())
        return kCrLf;
    if (text.at(at) == u'\n')
        return QStringLiteral("\n");
    return at + 1 < text.size() && text.at(at + 1) == u'\n' ? kCrLf : QStringLiteral("\r");
}

namespace {

// The last line gets its line end too, so the next question starts on a line of its own.
QString lineBlockText(const QStringList& lines, const QString& eol)
{
    QString text;
    for (const QString& line : lines)
        text += quotedItem(line) + eol;
    return text;
}

// Record 3 comes out as 3,\"text\" and a line end. The text must have passed the check for quoted
// items, since a quote in it would end the item early.
QString recordPairText(qint16 number, const QString& recordText, const QString& eol)
{
    // Record texts are always quoted, as in every record-format file teachers have.
    return QString::number(number) + QStringLiteral(",\"") + recordText + u'"' + eol;
}

} // namespace

QString QuizDocument::textAfter(qsizetype at) const
{
    // NULs read as nothing: a run of them lies between the bytes and the next character.
    for (qsizetype width = 8;; width *= 2) {
        // The window grows to 8, 16, 32 bytes and so on until it holds a character or reaches the
        // end of the file, so an empty result means that only NULs, if anything, follow. Even
        // widths keep UTF-16 units whole.
        const qsizetype end = qMin(at + width, m_bytes.size());
        QString text = decoded({at, end});
        if (!text.isEmpty() || end == m_bytes.size())
            return text;
    }
}

QString QuizDocument::textBefore(qsizetype at) const
{
    for (qsizetype width = 8;; width *= 2) {
        // The same search backwards. An empty result means that no character stands before the
        // position, which replace uses to tell that a question begins the file's text.
        const qsizetype begin = qMax<qsizetype>(0, at - width);
        QString text = decoded({begin, at});
        if (!text.isEmpty() || begin == 0)
            return text;
    }
}

// `begin` and `end` bound the bytes that the text takes the place of; for an insertion they are
// equal.
void QuizDocument::keepApart(QString& text, qsizetype begin, qsizetype end) const
{
    // A lone CR before a LF would make one line end of two: the LF after the text becomes part
    // of the text's last line end, and an empty first item after a CR is written in quotes.
    // The LF or CR may lie beyond NULs, which the text does not hold.
    if (text.endsWith(u'\r') && textAfter(end).startsWith(u'\n'))
        text += u'\n';
    // A text beginning with LF is an empty first line. After a CR that LF would only complete a CR
    // LF, and the empty line would vanish; written as \"\" and LF, the line holds an item and
    // stays.
    if (text.startsWith(u'\n') && textBefore(begin).endsWith(u'\r'))
        text.prepend(QStringLiteral("\"\""));
}

// Refusals that can be told from the text come first and leave the document untouched. The rest
// show only once the bytes are in and read again, and undo the change.
bool QuizDocument::replace(int index, const Raw& raw, QString* error)
{
    const Entry entry = m_questions.at(index);
    const QString eol = lineEnd(entry.bytes);
    const QStringList items =
        m_format == QuizFormat::Line ? raw.lines : QStringList{raw.recordText};
    // The whole question is written again, so all its items are checked, including those the
    // change did not touch. A NUL or an overlong item elsewhere in the question refuses the change
    // as well.
    for (const QString& item : items) {
        const QString why = itemShapeProblem(item, m_format == QuizFormat::Record);
        if (!why.isEmpty()) {
            *error = refusal(index + 1, QStringLiteral("riga «%1»").arg(item.left(40)), why);
            return false;
        }
    }
    QString text = m_format == QuizFormat::Line ? lineBlockText(raw.lines, eol)
                                                : recordPairText(raw.number, raw.recordText, eol);
    keepApart(text, entry.bytes.begin, entry.bytes.end);
    // A byte-order mark that begins the file's text is taken for the encoding's and dropped. A
    // question can begin with one only where NULs before it, which are not written back, kept
    // it a character: written, the question would read otherwise.
    if (text.startsWith(QChar(0xFEFF)) && textBefore(entry.bytes.begin).isEmpty()) {
        *error = refusal(index + 1, QStringLiteral("testo"),
                         QStringLiteral("riscritta, la domanda farebbe leggere il file in un "
                                        "altro modo (il suo primo carattere, U+FEFF, si "
                                        "leggerebbe come il segno della codifica)"));
        return false;
    }
    const std::optional<QByteArray> bytes = encoded(text, index + 1, error);
    if (!bytes)
        return false;
    if (m_bytes.size() - entry.bytes.size() + bytes->size() > kLargestFile) {
        *error = QStringLiteral("Il quiz supererebbe %1 MiB: la modifica non viene fatta.")
                     .arg(kLargestFileMiB);
        return false;
    }
    // Taken before the note below is added, so that going back also removes the note about a
    // rewrite that did not last.
    const Saved before = saved();
    // Bytes that the text read from them cannot give back are written anew: say so.
    const QByteArray old = m_bytes.mid(entry.bytes.begin, entry.bytes.size());
    QString unused;
    // Decoding and encoding again shows whether the old bytes survive the round trip. A failure
    // here only means that they do not, so its message goes to `unused` and not to the caller.
    const std::optional<QByteArray> again = encoded(decoded(entry.bytes), index + 1, &unused);
    if (!again || *again != old) {
        m_notes.append(DocumentNote{
            entry.line,
            old.contains('\0')
                ? QStringLiteral("la domanda %1 è stata riscritta senza i suoi caratteri NUL")
                      .arg(index + 1)
                : QStringLiteral("la domanda %1 è stata riscritta: i suoi byte non erano testo "
                                 "valido e ora sono scritti come si leggevano")
                      .arg(index + 1)});
    }
    // Encoding and question count are remembered here, as reindex() sets both from the new bytes.
    const QuizTextEncoding encoding = m_writeEncoding;
    const int questions = questionCount();
    m_bytes.replace(entry.bytes.begin, entry.bytes.size(), *bytes);
    reindex();
    // The first bytes tell the encoding and the first item the format: a file that would read
    // otherwise after the change (its first bytes were kept apart by NULs) is left as it was.
    if (m_format != before.format || m_writeEncoding != encoding) {
        *error = refusal(index + 1, QStringLiteral("testo"),
                         QStringLiteral("riscritta, la domanda farebbe leggere il file in un "
                                        "altro modo (codifica o formato)"));
        return restore(before);
    }
    // Nor is one whose question, rewritten, would read as more or fewer questions.
    if (questionCount() != questions) {
        *error = refusal(index + 1, QStringLiteral("testo"),
                         QStringLiteral("riscritta, la domanda farebbe leggere il file in un "
                                        "altro modo (%1 domande invece di %2)")
                             .arg(questionCount())
                             .arg(questions));
        return restore(before);
    }
    return true;
}

// Works in three stages: check the value, alter a raw copy of the question, then write it and mend
// the later questions that took values over from it. Refusals in the first two stages leave the
// bytes alone.
bool QuizDocument::setField(int index, QuizField field, const QVariant& value, QString* error)
{
    const int number = index + 1;
    const QString name = fieldName(field);
    const bool isText = field == QuizField::Question || field == QuizField::Picture ||
                        field == QuizField::Sound ||
                        (field >= QuizField::Answer1 && field <= QuizField::Answer5);
    if (isText) {
        const QString problem = unwritableItemProblem(value.toString(), number, name);
        if (!problem.isEmpty()) {
            *error = problem;
            return false;
        }
    }
    // The answer's number from 1 to 5. It means something only for the answer fields and is used
    // only in their cases.
    const int answer = int(field) - int(QuizField::Answer1) + 1;
    Raw r = raw(index);
    // Notes wait here until the question has been written, so a refused change leaves none behind.
    QList<DocumentNote> pending;

    // What the questions after this one take over from it, as they play now.
    QList<std::pair<int, QuizQuestion>> followers;
    QList<QString> followerTexts;
    // The values are read now because after the change question(j) would already show the new
    // ones. The run ends at the first question that takes over nothing: if 3 and 4 are empty
    // records and 5 is complete, changing 2 collects 3 and 4.
    for (int j = index + 1; j < questionCount() && inherits(j); ++j) {
        followers.append({j, question(j)});
        followerTexts.append(m_format == QuizFormat::Record ? effectiveRecordText(j) : QString());
    }

    if (m_format == QuizFormat::Line) {
        QStringList& lines = r.lines;
        const QString text = value.toString();
        LineBlock shape;
        shape.size = int(lines.size());
        shape.marked = r.marked;
        const int answers = shape.answerCount();
        switch (field) {
        case QuizField::Question:
            // The first item tells the format, and a single character there means a record file.
            // Further down in the file such a text is allowed.
            if (text.size() == 1 && index == 0) {
                *error = refusal(number, name,
                                 QStringLiteral("un testo di un solo carattere sulla prima riga "
                                                "farebbe leggere il file come quiz a record"));
                return false;
            }
            lines[0] = text;
            break;
        case QuizField::Picture:
            // The mark is put in front here, so the value is the bare name. An empty value leaves
            // an empty line, because the lines below must keep their positions.
            lines[1] = text.isEmpty() ? QString() : kLineMark + text;
            break;
        case QuizField::Answer1:
        case QuizField::Answer2:
        case QuizField::Answer3:
        case QuizField::Answer4:
        case QuizField::Answer5:
            // The marker line is recognised by its # from kFirstMarkerLine on, which is where the
            // third answer stands. The first two answers come before that line and may begin with
            // #.
            if (answer >= kFirstMarkerLine - kFirstAnswerLine + 1 && text.startsWith(kLineMark)) {
                *error = refusal(number, name,
                                 QStringLiteral("una risposta dalla terza alla quinta non può "
                                                "cominciare con # (chiuderebbe la domanda)"));
                return false;
            }
            // An answer beyond the ones shown comes in before the marker line.
            for (int k = answers; r.marked && k < answer; ++k)
                lines.insert(lines.size() - 1, QString());
            // With two answers and a marker, setting the fourth puts two empty lines before the
            // marker: the third answer stays empty and the text goes into the second of them. A
            // block without a marker runs on to its ninth line and already has the place.
            lines[kFirstAnswerLine - 2 + answer] = text;
            break;
        case QuizField::Right: {
            bool ok = false;
            const int right = value.toInt(&ok);
            // The marker holds a single digit, so larger numbers cannot be written even though
            // QuizQuestion can hold them.
            if (!ok || right < 0 || right > 9) {
                *error = refusal(number, name,
                                 QStringLiteral("nel formato a righe è una cifra da 0 a 9"));
                return false;
            }
            QString& marker = lines.last();
            // A marker that gives 0 without ending in '0' has no digit to overwrite, so the digit
            // is added at its end. Otherwise the last character is the digit and is replaced: #2
            // set to 4 becomes #4.
            if (r.marked && markerDigit(marker) == 0 && !marker.endsWith(u'0'))
                marker += QString::number(right);
            else if (r.marked)
                marker.back() = QChar(u'0' + right);
            else
                marker = kLineMark + QString::number(right);
            // The block's last line gives way to the marker and its former text is lost, hence the
            // note.
            if (!r.marked)
                pending.append(DocumentNote{questionLine(index),
                                            QStringLiteral("la domanda %1 non aveva una riga "
                                                           "che chiude la domanda: la sua nona "
                                                           "riga diventa «%2»")
                                                .arg(number)
                                                .arg(marker)});
            break;
        }
        default:
            *error = refusal(number, name, QStringLiteral("il formato a righe non lo prevede"));
            return false;
        }
    } else {
        namespace F = RecordFields;
        QString& text = r.recordText;
        // An empty record has no fields to set one value in, so it first gets the text it plays
        // with, or the default record when nothing before it gives one.
        if (text.isEmpty()) {
            text = effectiveRecordText(index);
            if (text.isEmpty())
                text = defaultRecordText();
            pending.append(DocumentNote{
                questionLine(index),
                QStringLiteral("la domanda %1 era un record vuoto, che ripete la domanda prima: "
                               "ora è scritta per intero")
                    .arg(number)});
        }
        const QString s = value.toString();
        // The result of putRecordField can be ignored, as yes and no are single characters.
        const auto flag = [&](RecordField f, int i) {
            putRecordField(text, f, i, value.toBool() ? kYes.toString() : kNo.toString());
        };
        QString why;
        // The cases put their problem into `why`, and the question and field are named once after
        // the switch. `text` refers to the raw copy, so a refusal leaves nothing half changed in
        // the document.
        switch (field) {
        case QuizField::Question:
            if (!putRecordField(text, F::question, 0, s))
                why = QStringLiteral("il testo è lungo %1 caratteri, il campo ne tiene %2")
                          .arg(s.size())
                          .arg(F::question.width);
            break;
        case QuizField::Picture:
        case QuizField::Sound: {
            const RecordField f = field == QuizField::Picture ? F::picture : F::sound;
            if (!putRecordField(text, f, 0, s))
                why = QStringLiteral("il nome è lungo %1 caratteri, il campo ne tiene %2")
                          .arg(s.size())
                          .arg(f.width);
            break;
        }
        case QuizField::Answer1:
        case QuizField::Answer2:
        case QuizField::Answer3:
        case QuizField::Answer4:
        case QuizField::Answer5:
            // The text goes into the record before any flag is touched, so one that is too long
            // also leaves the number of answers shown as it was.
            if (!putRecordField(text, F::answers, answer - 1, s)) {
                why = QStringLiteral("il testo è lungo %1 caratteri, il campo ne tiene %2")
                          .arg(s.size())
                          .arg(F::answers.width);
                break;
            }
            // An answer beyond the ones shown is shown from now on, with those before it.
            for (int i = 3; i <= answer; ++i) {
                // The first hidden answer hides those after it, so setting the fifth needs the
                // third, fourth and fifth shown. For the first and second answer the loop does
                // nothing. Flags other than no are left as they stand.
                if (recordField(text, F::choicePresent, i - 1) == kNo)
                    putRecordField(text, F::choicePresent, i - 1, kYes.toString());
            }
            break;
        case QuizField::Right: {
            bool ok = false;
            const qlonglong right = value.toLongLong(&ok);
            if (!ok || right < -32768 || right > 32767) {
                why = QStringLiteral("il numero %1 è fuori dai limiti (da -32768 a 32767)")
                          .arg(value.toString());
                break;
            }
            // The right answer has no field of fixed width: it is everything after the fixed part,
            // so the old number is cut off whole, however many digits it had.
            text = text.left(kRecordFixedWidth) + QString::number(right);
            break;
        }
        case QuizField::Mode:
            if (!isJudgeMode(s))
                why = QStringLiteral("«%1» non è un modo di giudizio (A, Y o N)").arg(s);
            else
                putRecordField(text, F::judgeMode, 0, s);
            break;
        case QuizField::Judged:
            // Judged is the first of the extra flags; the others keep the values they have in the
            // record.
            flag(F::extraFlags, 0);
            break;
        case QuizField::PictureTimed:
            flag(F::pictureTimed, 0);
            break;
        case QuizField::AnswerTimed:
            flag(F::answerTimed, 0);
            break;
        case QuizField::PictureSeconds:
            why = putRecordNumber(text, F::timeLimit, value);
            break;
        case QuizField::AnswerSeconds:
            why = putRecordNumber(text, F::answerTime, value);
            break;
        }
        if (!why.isEmpty()) {
            *error = refusal(number, name, why);
            return false;
        }
    }

    // Bytes change from here on. A refusal further down, even after some later questions were
    // rewritten, returns to this state, so the change takes effect with all its consequences or
    // not at all.
    const Saved before = saved();
    if (!replace(index, r, error))
        return restore(before);
    m_notes.append(pending);

    // A later question that took over a value from this one keeps playing as it did.
    for (qsizetype k = 0; k < followers.size(); ++k) {
        const int j = followers.at(k).first;
        const QuizQuestion& former = followers.at(k).second;
        // Writing one follower often settles the rest. If 3 and 4 are empty records repeating 2, 3
        // is written out with the old text, 4 then repeats 3 and plays as before, and it stays
        // empty.
        if (question(j) == former)
            continue;
        // Read afresh for each follower, since the writes before it have changed the bytes and
        // their positions.
        Raw later = raw(j);
        QString what;
        QString refused;
        if (m_format == QuizFormat::Line) {
            // In the line format a question takes over from earlier ones only when it lacks a
            // marker, so its last line is free to become one with the old right answer.
            later.lines.last() = kLineMark + QString::number(former.right);
            what = QStringLiteral("la sua nona riga diventa «%1»").arg(later.lines.last());
        } else if (later.recordText.isEmpty() && followerTexts.at(k).isEmpty()) {
            // Empty records from the start of the file: there is no text that plays as they
            // do, so the change would reach them.
            refused = refusal(j + 1, fieldName(QuizField::Question),
                              QStringLiteral("è un record vuoto e ripeterebbe la domanda %1 "
                                             "cambiata; si può cambiare prima questa domanda")
                                  .arg(number));
        } else if (later.recordText.isEmpty()) {
            // The text was saved before the change and has its judging letter written out, so the
            // record no longer depends on the one before it.
            later.recordText = followerTexts.at(k);
            what = QStringLiteral("il record vuoto è scritto per intero");
        } else if (!former.mode.isEmpty()) {
            // This record has a text of its own and took over only the mode, so writing the letter
            // is enough.
            putRecordField(later.recordText, RecordFields::judgeMode, 0, former.mode);
            what = QStringLiteral("il modo di giudizio «%1» è scritto nel record").arg(former.mode);
        } else {
            // No mode at all cannot be written as a letter, so there is nothing that would shield
            // this question from the new one.
            refused = refusal(j + 1, fieldName(QuizField::Mode),
                              QStringLiteral("la domanda non ha un modo di giudizio suo e "
                                             "prenderebbe quello nuovo"));
        }
        bool kept = refused.isEmpty() && replace(j, later, error);
        // The rewritten follower is read back, because the values it was given may still not make
        // it play as it did.
        if (kept && question(j) != former) {
            kept = false;
            refused = refusal(j + 1, fieldName(QuizField::Question),
                              QStringLiteral("prendeva dei valori dalla domanda %1 e non si "
                                             "riesce a lasciarla com'era")
                                  .arg(number));
        }
        if (!kept) {
            // A refusal by replace has already filled *error. `refused` is set only for the cases
            // found here and takes its place then.
            if (!refused.isEmpty())
                *error = refused;
            return restore(before);
        }
        m_notes.append(DocumentNote{
            questionLine(j),
            QStringLiteral("la domanda %1 prendeva dei valori dalla domanda %2 e ora è scritta "
                           "con quelli di prima: %3")
                .arg(j + 1)
                .arg(number)
                .arg(what)});
    }
    return true;
}

namespace {

// The items a question is written as in a format; the problem is empty when it can be.
struct Written
{
    // Items are held without quotes or line ends. The line format has one for each line; the
    // record format has two, the number and the record text.
    QStringList items;
    // What the format cannot hold but which does not stop the writing, unlike `problem`.
    QList<DocumentNote> losses;
    QString problem;
};

// A new question's texts (`strict`) may hold no double quote at all; a converted question's
// may hold one where the item needs no quotes, as the original did.
Written writtenQuestion(const QuizQuestion& q, QuizFormat format, int number, int line, bool strict)
{
    Written w;
    // Keeps the first problem and ignores later ones, so the message names the first field that
    // cannot be written.
    const auto check = [&w, number, strict, format](const QString& text, const QString& field) {
        if (!w.problem.isEmpty())
            return;
        if (strict) {
            w.problem = unwritableItemProblem(text, number, field);
            return;
        }
        const QString why = itemShapeProblem(text, format == QuizFormat::Record);
        if (!why.isEmpty())
            w.problem = refusal(number, field, why);
    };
    const auto lose = [&w, line](const QString& what) { w.losses.append({line, what}); };
    // Both formats need this range, and the record format has exactly five answer fields, so the
    // loops below stay within them.
    if (q.answers.size() < 2 || q.answers.size() > 5) {
        w.problem = refusal(number, QStringLiteral("risposte"),
                            QStringLiteral("le risposte devono essere da 2 a 5"));
        return w;
    }
    if (format == QuizFormat::Line) {
        // Trailing blanks would force the item into quotes, and then a double quote inside it
        // would be refused.
        const QString question = withoutTrailingBlanks(q.question);
        check(question, fieldName(QuizField::Question));
        w.items << question << (q.picture ? kLineMark + *q.picture : QString());
        for (qsizetype i = 0; i < q.answers.size(); ++i) {
            const QString answer = withoutTrailingBlanks(q.answers.at(i));
            check(answer, fieldName(QuizField(int(QuizField::Answer1) + int(i))));
            // A # from the third answer on would be read as the marker line and end the question
            // there.
            if (i >= 2 && answer.startsWith(kLineMark) && w.problem.isEmpty())
                w.problem = refusal(number, fieldName(QuizField(int(QuizField::Answer1) + int(i))),
                                    QStringLiteral("una risposta dalla terza alla quinta non "
                                                   "può cominciare con #"));
            w.items << answer;
        }
        qint16 right = q.right;
        // Options are numbered from 1 and there are at most five, so a number such as 12 or -1
        // matches none of them, and neither does 0.
        if (right < 0 || right > 9) {
            lose(QStringLiteral("la risposta giusta %1 non è una cifra: diventa 0 (come prima, "
                                "nessuna risposta è giusta)")
                     .arg(right));
            right = 0;
        }
        w.items << kLineMark + QString::number(right);
        if (q.sound)
            lose(QStringLiteral("il suono «%1» si perde").arg(*q.sound));
        // Without a picture its timing has no effect, so nothing is reported as lost.
        if (q.pictureTimed && q.picture)
            lose(QStringLiteral("l'immagine a tempo (%1 secondi) resta sempre visibile")
                     .arg(q.pictureSeconds));
        if (q.answerTimed)
            lose(QStringLiteral("il tempo per rispondere (%1 secondi) si perde")
                     .arg(q.answerSeconds));
        if (q.mode != kJudgeShowsRight)
            lose(QStringLiteral("il modo di giudizio «%1» diventa quello del formato a righe, "
                                "che mostra la risposta giusta")
                     .arg(q.mode.isEmpty() ? QStringLiteral("nessuno") : q.mode));
        if (!q.judged)
            lose(QStringLiteral("la domanda non giudicata diventa giudicata"));
        return w;
    }

    namespace F = RecordFields;
    // Starting from the default record gives the fields that QuizQuestion knows nothing of a value
    // too.
    QString text = defaultRecordText();
    // Checks the value, then writes it if nothing has failed so far. A text too long for its field
    // is refused, not cut.
    const auto put = [&](RecordField f, int i, const QString& value, const QString& field) {
        check(value, field);
        if (w.problem.isEmpty() && !putRecordField(text, f, i, value))
            w.problem = refusal(number, field,
                                QStringLiteral("il testo è lungo %1 caratteri, il campo ne "
                                               "tiene %2")
                                    .arg(value.size())
                                    .arg(f.width));
    };
    put(F::question, 0, q.question, fieldName(QuizField::Question));
    put(F::picture, 0, q.picture.value_or(QString()), fieldName(QuizField::Picture));
    put(F::sound, 0, q.sound.value_or(QString()), fieldName(QuizField::Sound));
    for (qsizetype i = 0; i < q.answers.size(); ++i)
        put(F::answers, int(i), q.answers.at(i),
            fieldName(QuizField(int(QuizField::Answer1) + int(i))));
    // The default record shows all five answers, so the places left over are hidden: with three
    // answers, the fourth and fifth flags become no.
    for (qsizetype i = q.answers.size(); i < 5; ++i)
        putRecordField(text, F::choicePresent, int(i), kNo.toString());
    if (isJudgeMode(q.mode))
        putRecordField(text, F::judgeMode, 0, q.mode);
    putRecordField(text, F::extraFlags, 0, q.judged ? kYes.toString() : kNo.toString());
    putRecordField(text, F::pictureTimed, 0, q.pictureTimed ? kYes.toString() : kNo.toString());
    putRecordField(text, F::answerTimed, 0, q.answerTimed ? kYes.toString() : kNo.toString());
    if (w.problem.isEmpty())
        w.problem = putRecordNumber(text, F::timeLimit, wholeSeconds(q.pictureSeconds));
    if (w.problem.isEmpty())
        w.problem = putRecordNumber(text, F::answerTime, wholeSeconds(q.answerSeconds));
    // putRecordNumber gives its reason without naming the question, while the other problems
    // already begin with \"Domanda\". The prefix tells them apart, so the name is not added twice.
    if (!w.problem.isEmpty() && !w.problem.startsWith(QStringLiteral("Domanda")))
        w.problem = refusal(number, QStringLiteral("tempo"), w.problem);
    // Cuts off the default 0 after the fixed part and puts the right answer in its place.
    text = text.left(kRecordFixedWidth) + QString::number(q.right);
    w.items << QString::number(number) << text;
    return w;
}

} // namespace

// Inserts at m_appendAt, which can lie before the end of the bytes, as an end-of-file mark may
// follow the text. The document stays as it was on every refusal.
bool QuizDocument::appendQuestion(const QuizQuestion& question, QString* error)
{
    // `number` is the place in the quiz, used in messages and for the count below, while
    // recordNumber is one more than the number in the last record played.
    const int number = questionCount() + 1;
    const qint16 recordNumber =
        m_questions.isEmpty() ? qint16(1) : addInt16(m_questions.constLast().number, 1);
    if (m_format == QuizFormat::Record && !m_questions.isEmpty() &&
        m_questions.constLast().number == kLastQuestionNumber) {
        *error = refusal(number, QStringLiteral("numero"),
                         QStringLiteral("il quiz ha già l'ultima domanda possibile"));
        return false;
    }
    // How the last question plays now, to compare with after the insertion. Its index is number -
    // 2, as `number` already counts the new one.
    const QuizQuestion previous =
        m_questions.isEmpty() ? QuizQuestion() : this->question(number - 2);
    const Written w = writtenQuestion(question, m_format, recordNumber, 0, true);
    if (!w.problem.isEmpty()) {
        *error = w.problem;
        return false;
    }
    // Only an empty document puts the new question on the file's first line, where the format is
    // told.
    if (m_format == QuizFormat::Line && m_bytes.isEmpty() && question.question.size() == 1) {
        *error = refusal(number, fieldName(QuizField::Question),
                         QStringLiteral("un testo di un solo carattere sulla prima riga "
                                        "farebbe leggere il file come quiz a record"));
        return false;
    }
    const QString eol = m_questions.isEmpty() ? kCrLf : lineEnd(m_questions.constFirst().bytes);
    QString text;
    // After a line end, so that the question starts a line of its own.
    const QString before = decoded({qMax<qsizetype>(0, m_appendAt - 4), m_appendAt});
    // Four bytes hold two UTF-16 units, enough to see a line end in any of the encodings. When
    // they decode to no text, or nothing stands before the place, no line end is added.
    if (m_appendAt > 0 && !before.isEmpty() && !before.endsWith(u'\n') && !before.endsWith(u'\r'))
        text += eol;
    if (m_format == QuizFormat::Line)
        text += lineBlockText(w.items, eol);
    else
        text += recordPairText(recordNumber, w.items.at(1), eol);
    keepApart(text, m_appendAt, m_appendAt);
    std::optional<QByteArray> bytes = encoded(text, number, error);
    if (!bytes)
        return false;
    // encoded() writes no byte-order mark, and the first bytes tell the encoding, so a UTF-16 file
    // gets its mark together with its first question.
    if (m_bytes.isEmpty() && m_writeEncoding == QuizTextEncoding::Utf16LE)
        bytes->prepend("\xFF\xFE");
    else if (m_bytes.isEmpty() && m_writeEncoding == QuizTextEncoding::Utf16BE)
        bytes->prepend("\xFE\xFF");
    if (m_bytes.size() + bytes->size() > kLargestFile) {
        *error = QStringLiteral("Il quiz supererebbe %1 MiB: la domanda non viene aggiunta.")
                     .arg(kLargestFileMiB);
        return false;
    }
    const Saved state = saved();
    m_bytes.insert(m_appendAt, *bytes);
    reindex();
    // The new question must read as one more question, in the same format, and leave the one
    // before it as it plays: what the file ends with can take in what is added after it.
    if (state.bytes.isEmpty())
        m_format = state.format;
    // An unfinished block at the end of the file can swallow the new lines, or join with them into
    // another question. The count shows the one and the comparison with `previous` the other; a
    // first question has none before it to compare.
    if (m_format != state.format || questionCount() != number ||
        (number > 1 && this->question(number - 2) != previous)) {
        *error = refusal(number, fieldName(QuizField::Question),
                         QStringLiteral("aggiunta in fondo, la domanda farebbe leggere il file "
                                        "in un altro modo"));
        return restore(state);
    }
    return true;
}

bool QuizDocument::save(const QString& path, QString* error) const
{
    if (m_bytes.size() > kLargestFile) {
        *error = QStringLiteral("Il quiz supera %1 MiB e non viene scritto.").arg(kLargestFileMiB);
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place of the old one in commit(), which
    // is reached only after all the bytes were taken. If opening or writing fails, the file at
    // path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() ||
        !file.commit()) {
        *error =
            QStringLiteral("Il file %1 non si può scrivere: %2.").arg(path, file.errorString());
        return false;
    }
    return true;
}

std::optional<QByteArray> QuizDocument::converted(QuizFormat target, QList<DocumentNote>* losses,
                                                  QString* error) const
{
    // The same format returns the bytes untouched, unplayed records and byte-order mark included,
    // and adds nothing to *losses.
    if (target == m_format)
        return m_bytes;
    // An empty quiz gives a last index of -1: the loop in writtenAlone does not run, and at most a
    // byte-order mark comes out.
    return writtenAlone(target, 0, questionCount() - 1, losses, error);
}

std::optional<QByteArray> QuizDocument::questionsAlone(int first, int last, QString* error) const
{
    // `last` is included in the range, and a range without a question is refused, so an empty quiz
    // always ends here.
    if (first < 0 || last < first || last >= questionCount()) {
        *error = QStringLiteral("Domanda %1: la domanda non c'è.").arg(first + 1);
        return std::nullopt;
    }
    QList<DocumentNote> losses; // none: every value has its place in its own format
    return writtenAlone(m_format, first, last, &losses, error);
}

std::optional<QByteArray> QuizDocument::writtenAlone(QuizFormat target, int first, int last,
                                                     QList<DocumentNote>* losses,
                                                     QString* error) const
{
    // Serves only to encode the text in this document's encoding. Its own bytes stay empty, and
    // nothing is read back from it.
    QuizDocument out(target);
    out.m_writeEncoding = m_writeEncoding;
    QString text;
    for (int i = first; i <= last; ++i) {
        const QuizQuestion q = question(i);
        // Questions 4 to 6 of this quiz are written as 1 to 3, while refusals and notes go by the
        // numbers and lines the user sees here.
        const int number = i - first + 1; // in the quiz written
        // question() has already filled in the values taken over, so what is written depends on
        // nothing left out before `first`. Without `strict`, a double quote that was readable
        // where it stood is kept if the target can hold it.
        const Written w = writtenQuestion(q, target, i + 1, questionLine(i), false);
        if (!w.problem.isEmpty()) {
            *error = w.problem;
            return std::nullopt;
        }
        if (i == first && target == QuizFormat::Line && w.items.constFirst().size() == 1) {
            *error = refusal(i + 1, fieldName(QuizField::Question),
                             QStringLiteral("un testo di un solo carattere sulla prima riga "
                                            "farebbe leggere il file come quiz a record"));
            return std::nullopt;
        }
        if (target == QuizFormat::Line) {
            text += lineBlockText(w.items, kCrLf);
        } else {
            text += recordPairText(qint16(number), w.items.at(1), kCrLf);
            // Lines the player never shows do not come across.
            const Raw r = m_format == QuizFormat::Line ? raw(i) : Raw();
            // For a record source the list of lines is empty and the loop does not run.
            for (int k = 0; k < int(r.lines.size()); ++k) {
                const QString& line = r.lines.at(k);
                const int position = k + 1;
                const bool shown = position == 1 ||
                                   (position == kPictureLine && namesPicture(kPictureLine, line)) ||
                                   (position >= kFirstAnswerLine &&
                                    position < kFirstAnswerLine + int(q.answers.size())) ||
                                   (r.marked && k == int(r.lines.size()) - 1);
                if (!shown && !line.isEmpty())
                    losses->append({questionLine(i) + k,
                                    QStringLiteral("la riga «%1», che non viene mostrata, si "
                                                   "perde")
                                        .arg(line)});
            }
        }
        losses->append(w.losses);
    }
    std::optional<QByteArray> bytes = out.encoded(text, 0, error);
    if (!bytes)
        return std::nullopt;
    // In UTF-8 the mark is optional, so the result has one only if this document does. UTF-16 gets
    // one in either case.
    if (m_writeEncoding == QuizTextEncoding::Utf8 && m_bytes.startsWith("\xEF\xBB\xBF"))
        bytes->prepend("\xEF\xBB\xBF");
    else if (m_writeEncoding == QuizTextEncoding::Utf16LE)
        bytes->prepend("\xFF\xFE");
    else if (m_writeEncoding == QuizTextEncoding::Utf16BE)
        bytes->prepend("\xFE\xFF");
    if (bytes->size() > kLargestFile) {
        *error = QStringLiteral("Il quiz convertito supererebbe %1 MiB.").arg(kLargestFileMiB);
        return std::nullopt;
    }
    return bytes;
}
