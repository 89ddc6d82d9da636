// Editing a quiz document's list of questions: insert, duplicate, remove and move.
#include "quiz/QuizDocument.h"

#include "quiz/QuizFileRules.h"
#include "quiz/RecordFormat.h"

#include <algorithm>

namespace {

// Changes the list of questions by writing their bytes over one another's places. Insert, remove
// and move work out the wanted order and hand it to reorder, which makes the questions that get a
// new predecessor stand on their own, lets placeQuestions splice the bytes, and reads the result
// back to compare how the questions play. Insert and duplicate append a question first, so that
// there is a place for the extra one. The steps work on the document's own bytes and index, so a
// Saved state is taken before them and put back when one of them refuses.
bool endsLine(const QByteArray& bytes)
{
    // A line end in any of the encodings: the last code unit is CR or LF.
    return bytes.endsWith('\n') || bytes.endsWith('\r') || bytes.endsWith(QByteArray("\n\0", 2)) ||
           bytes.endsWith(QByteArray("\r\0", 2));
}

QString refusalOf(int question, const QString& why)
{
    return QStringLiteral("Domanda %1: %2.").arg(question).arg(why);
}

} // namespace

// The format goes back after reindex(), which sets it anew from the bytes: an empty quiz has no
// bytes to tell it from. The constant false lets a caller refuse and undo in one return statement.
bool QuizDocument::restore(const Saved& state)
{
    m_bytes = state.bytes;
    reindex();
    m_format = state.format;
    m_notes = state.notes;
    return false;
}

bool QuizDocument::standAlone(int index, QString* error)
{
    if (!inherits(index))
        return true;
    // In the line format only the right answer is taken over, so writing the played value into the
    // question's own marker line is enough. setField also protects the questions that take over
    // from this one.
    if (m_format == QuizFormat::Line)
        return setField(index, QuizField::Right, question(index).right, error);
    Raw r = raw(index);
    const QString text = effectiveRecordText(index);
    if (text.isEmpty() || text == r.recordText)
        return true; // nothing before it to take over
    r.recordText = text;
    return replace(index, r, error);
}

// Slot first + k gets the content of question sources[k]. After false the bytes may already be the
// new ones, so the caller has to restore a state it saved before the call.
bool QuizDocument::placeQuestions(int first, const QList<int>& sources, bool dropNext,
                                  QString* error)
{
    struct Change
    {
        ByteSpan span;
        QByteArray bytes;
    };
    // The new bytes are collected here while m_bytes stays as it was: a question can be both
    // source and target, as when a run shifts by one, and must still be read with its old content.
    QList<Change> changes;
    changes.reserve(sources.size() + 1);
    for (int k = 0; k < sources.size(); ++k) {
        const int slot = first + k;
        const int source = sources.at(k);
        if (source == slot)
            continue;
        const Entry& target = m_questions.at(slot);
        if (m_format == QuizFormat::Line) {
            const ByteSpan from = m_questions.at(source).bytes;
            QByteArray bytes = m_bytes.mid(from.begin, from.size());
            // The last question of a file may have no line end. Placed before another one, its
            // last line would run into the next question's first.
            if (!endsLine(bytes)) {
                const std::optional<QByteArray> eol =
                    encoded(lineEnd(m_questions.constFirst().bytes), slot + 1, error);
                if (!eol)
                    return false;
                bytes += *eol;
            }
            if (slot == 0 && raw(source).lines.value(0).size() == 1) {
                *error = refusalOf(1, QStringLiteral("un testo di un solo carattere sulla prima "
                                                     "riga farebbe leggere il file come quiz a "
                                                     "record"));
                return false;
            }
            changes.append(Change{target.bytes, bytes});
        } else {
            // The slot keeps its record number and line end, and only the text comes from the
            // source. Record 3 moved to the front is written with the first slot's number around
            // the third record's text.
            const QString text = QString::number(target.number) + QStringLiteral(",\"") +
                                 raw(source).recordText + u'"' + lineEnd(target.bytes);
            std::optional<QByteArray> bytes = encoded(text, slot + 1, error);
            if (!bytes)
                return false;
            changes.append(Change{target.bytes, *bytes});
        }
    }
    if (dropNext)
        changes.append(Change{m_questions.at(first + int(sources.size())).bytes, QByteArray()});
    // The splice below only goes forward through the bytes, so the changes must stand in byte
    // order without overlapping: sliced() needs change.span.begin to be no less than `at`.
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.span.begin < b.span.begin; });
    QByteArray out;
    qsizetype at = 0;
    for (const Change& change : changes) {
        out += QByteArrayView(m_bytes).sliced(at, change.span.begin - at);
        out += change.bytes;
        at = change.span.end;
    }
    out += QByteArrayView(m_bytes).sliced(at);
    if (out.size() > kLargestFile) {
        *error = QStringLiteral("Il quiz supererebbe %1 MiB: la modifica non viene fatta.")
                     .arg(kLargestFileMiB);
        return false;
    }
    // Kept because reindex() overwrites m_format with what the new bytes read as.
    const QuizFormat format = m_format;
    m_bytes = std::move(out);
    reindex();
    // The first bytes tell the format: a list that would make the file read in the other one
    // is not written.
    if (m_format != format) {
        *error = refusalOf(first + 1, QStringLiteral("la modifica farebbe leggere il file come "
                                                     "quiz nell'altro formato e non viene fatta"));
        m_format = format;
        return false;
    }
    return true;
}

QList<QuizQuestion> QuizDocument::playedQuestions() const
{
    QList<QuizQuestion> questions;
    questions.reserve(questionCount());
    for (int k = 0; k < questionCount(); ++k)
        questions.append(question(k));
    return questions;
}

bool QuizDocument::playsAsExpected(const Saved& state, const QList<QuizQuestion>& expected,
                                   int number, QString* error)
{
    // What the file's bytes make of the new list is checked, not assumed: neighbours can read
    // as one item (a line end split across two questions, an empty record repeating the one
    // now before it), and a question may take over values from its new neighbour.
    if (questionCount() != expected.size()) {
        *error = refusalOf(number, QStringLiteral("la modifica farebbe leggere il file in un "
                                                  "altro modo (%1 domande invece di %2) e non "
                                                  "viene fatta")
                                       .arg(questionCount())
                                       .arg(expected.size()));
        return restore(state);
    }
    for (int k = 0; k < questionCount(); ++k) {
        if (question(k) != expected.at(k)) {
            *error = refusalOf(number, QStringLiteral("la modifica cambierebbe la domanda che "
                                                      "andrebbe al posto %1 e non viene fatta")
                                           .arg(k + 1));
            return restore(state);
        }
    }
    return true;
}

// Slots before `first`, and those after the reordered run, keep their questions. `order` holds old
// indexes; with dropNext the slot after the run disappears, so the run is one question shorter
// than the slots it covers.
bool QuizDocument::reorder(int first, const QList<int>& order, bool dropNext, QString* error)
{
    const Saved before = saved();
    const auto undo = [&] { return restore(before); };
    // Whatever lands after a question other than the one it followed plays on its own first.
    const int count = questionCount();
    QList<int> after; // the whole order after the change
    for (int k = 0; k < first; ++k)
        after.append(k);
    after += order;
    for (int k = first + int(order.size()) + (dropNext ? 1 : 0); k < count; ++k)
        after.append(k);
    // Taken before standAlone rewrites anything, since this is what the final list is compared
    // with.
    const QList<QuizQuestion> was = playedQuestions();
    for (int k = 0; k < after.size(); ++k) {
        const int s = after.at(k);
        // Index -1 stands for the start of the quiz, so question 0 staying first needs nothing.
        // With four questions and 0 moved to 2, the order is 1, 2, 0, 3: question 2 still follows
        // 1, while the other three have a new predecessor and are made to stand alone.
        const int before = k == 0 ? -1 : after.at(k - 1);
        if (before != s - 1 && !standAlone(s, error))
            return undo();
    }
    if (!placeQuestions(first, order, dropNext, error))
        return undo();
    QList<QuizQuestion> expected;
    for (const int k : after)
        expected.append(was.at(k));
    return playsAsExpected(before, expected, first + 1, error);
}

bool QuizDocument::insertQuestion(int index, const QuizQuestion& question, QString* error)
{
    const int count = questionCount();
    if (index < 0 || index > count) {
        *error = refusalOf(index + 1, QStringLiteral("non c'è un posto con questo numero"));
        return false;
    }
    const Saved before = saved();
    if (!appendQuestion(question, error))
        return false;
    if (index == count)
        return true;
    // The new question was appended at index `count`. With three questions and index 1, the order
    // is 3, 1, 2 for slots 1 to 3.
    QList<int> order{count};
    for (int k = index; k < count; ++k)
        order.append(k);
    if (reorder(index, order, false, error))
        return true;
    // A failed reorder has only gone back to the state it found, with the new question still at
    // the end. This takes that one away too.
    return restore(before);
}

bool QuizDocument::duplicateQuestion(int index, QString* error)
{
    const int count = questionCount();
    if (index < 0 || index >= count) {
        *error = refusalOf(index + 1, QStringLiteral("la domanda non c'è"));
        return false;
    }
    const Saved before = saved();
    QList<QuizQuestion> expected = playedQuestions();
    expected.insert(index + 1, expected.at(index));
    // A copy goes in after it with every item as it is, also those the player does not read.
    QuizQuestion placeholder = question(index);
    placeholder.question = QStringLiteral("..");
    placeholder.picture.reset();
    placeholder.sound.reset();
    for (QString& answer : placeholder.answers)
        answer = QStringLiteral("-");
    if (!appendQuestion(placeholder, error))
        return false;
    // Slots index + 1 to count take questions index to count - 1. With three questions and index
    // 1, slots 2 and 3 get questions 1 and 2, and the list plays as 0, 1, 1, 2.
    QList<int> order;
    for (int k = index; k < count; ++k)
        order.append(k);
    // The original stands alone first, so that its copy carries its own values. The question after
    // the copy needs no such step, as it follows the same values as before.
    if (standAlone(index, error) && placeQuestions(index + 1, order, false, error))
        return playsAsExpected(before, expected, index + 1, error);
    return restore(before);
}

bool QuizDocument::removeQuestion(int index, QString* error)
{
    const int count = questionCount();
    if (index < 0 || index >= count) {
        *error = refusalOf(index + 1, QStringLiteral("la domanda non c'è"));
        return false;
    }
    // Each later question moves up one slot and the last slot is dropped. Removing index 1 of five
    // gives 2, 3, 4 for slots 1 to 3, and slot 4 goes.
    QList<int> order;
    for (int k = index + 1; k < count; ++k)
        order.append(k);
    return reorder(index, order, true, error);
}

bool QuizDocument::moveQuestion(int from, int to, QString* error)
{
    const int count = questionCount();
    if (from < 0 || from >= count || to < 0 || to >= count) {
        *error = refusalOf(from + 1, QStringLiteral("non si può spostare fuori dal quiz"));
        return false;
    }
    if (from == to)
        return true;
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    QList<int> order;
    for (int k = first; k <= last; ++k)
        order.append(k);
    // The range is turned by one place. From 1 to 3, the run 1, 2, 3 becomes 2, 3, 1; from 3 to 1
    // it becomes 3, 1, 2.
    if (from < to)
        std::rotate(order.begin(), order.begin() + 1, order.end());
    else
        std::rotate(order.begin(), order.end() - 1, order.end());
    return reorder(first, order, false, error);
}

QStringList QuizDocument::recordAnswers(int index) const
{
    QString text = effectiveRecordText(index);
    // Padding makes sure that the answer fields exist in a text that is short or empty; such
    // fields then come out as empty answers.
    if (text.size() < kRecordFixedWidth)
        text = text.leftJustified(kRecordFixedWidth);
    QStringList answers;
    for (int i = 0; i < 5; ++i) {
        QString answer = recordField(text, RecordFields::answers, i).toString();
        while (answer.endsWith(u' '))
            answer.chop(1);
        answers.append(answer);
    }
    return answers;
}

bool QuizDocument::setShownAnswers(int index, int count, QString* error)
{
    if (m_format != QuizFormat::Record || count < 2 || count > 5) {
        *error = refusalOf(index + 1, QStringLiteral("si mostrano da 2 a 5 risposte"));
        return false;
    }
    const Saved before = saved();
    // An empty record after this one would repeat the new number of answers too, so it is written
    // out before this record changes.
    if (index + 1 < questionCount() && !standAlone(index + 1, error))
        return restore(before);
    Raw r = raw(index);
    r.recordText = effectiveRecordText(index);
    if (r.recordText.size() < kRecordFixedWidth) {
        *error = refusalOf(index + 1, QStringLiteral("il record è troppo corto"));
        return restore(before);
    }
    // The first two answers have no switch here, as at least two are shown. A count of 3 sets the
    // third flag to yes and the fourth and fifth to no; the hidden answers' texts stay in the
    // record.
    for (int i = 2; i < 5; ++i)
        r.recordText.replace(RecordFields::choicePresent.offset + i, 1,
                             i < count ? kYes.toString() : kNo.toString());
    if (replace(index, r, error))
        return true;
    return restore(before);
}
