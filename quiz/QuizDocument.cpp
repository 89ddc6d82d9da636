// Reading a quiz document: cutting the file into questions and reading their values.
#include "quiz/QuizDocument.h"

#include "quiz/LineBlock.h"
#include "quiz/NumericValue.h"
#include "quiz/QuizChannel.h"
#include "quiz/QuizFile.h"
#include "quiz/QuizFileRules.h"
#include "quiz/QuizState.h"
#include "quiz/RecordFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>

// A field added to QuizQuestion must be compared here too, or two questions that differ only in it
// count as equal.
bool QuizQuestion::operator==(const QuizQuestion& o) const
{
    return question == o.question && picture == o.picture && answers == o.answers &&
           right == o.right && sound == o.sound && mode == o.mode && judged == o.judged &&
           pictureTimed == o.pictureTimed && answerTimed == o.answerTimed &&
           pictureSeconds == o.pictureSeconds && answerSeconds == o.answerSeconds;
}

QuizDocument::QuizDocument() = default;

// The given format holds until bytes with at least one item are read; reindex then takes the
// format from the content.
QuizDocument::QuizDocument(QuizFormat format) : m_format(format) {}

// Checks the kind of entry, then its size, then its content, and stops at the first problem. On
// failure the document keeps what it held and the reason goes to error, which must not be null; on
// success error is left untouched.
bool QuizDocument::read(const QString& path, QString* error)
{
    const QFileInfo info(path);
    QuizFileRead problem;
    if (!info.exists())
        problem.problem = QuizFileProblem::Missing;
    else if (info.isDir())
        problem.problem = QuizFileProblem::Folder;
    else if (!info.isFile())
        problem.problem = QuizFileProblem::NotRegularFile;
    if (problem.problem == QuizFileProblem::None && info.size() > kLargestFile) {
        *error = QStringLiteral("Il file %1 è troppo grande (%2 MiB): si possono modificare "
                                "quiz fino a %3 MiB.")
                     .arg(quizFileName(path))
                     .arg(info.size() / (qint64(1024) * 1024))
                     .arg(kLargestFileMiB);
        return false;
    }
    QFile file(path);
    QByteArray bytes;
    if (problem.problem == QuizFileProblem::None) {
        if (!file.open(QIODevice::ReadOnly)) {
            problem.problem = file.error() == QFileDevice::PermissionsError
                                  ? QuizFileProblem::PermissionDenied
                                  : QuizFileProblem::Unreadable;
        } else {
            bytes = file.read(kLargestFile + 1);
            if (file.error() != QFileDevice::NoError)
                problem.problem = QuizFileProblem::Unreadable;
        }
    }
    if (problem.problem == QuizFileProblem::None) {
        problem.kind = nonTextFileKind(bytes);
        if (!problem.kind.isEmpty())
            problem.problem = QuizFileProblem::NotAQuiz;
    }
    if (problem.problem == QuizFileProblem::None) {
        // The bytes are indexed in a separate document that replaces this one only once it proves
        // to have items, so an empty file does not wipe the quiz held so far.
        QuizDocument read;
        read.setBytes(std::move(bytes));
        if (!read.m_hasItems) {
            problem.problem = QuizFileProblem::Empty;
        } else {
            *this = std::move(read);
            return true;
        }
    }
    *error = quizFileProblemText(problem, quizFileName(path));
    return false;
}

void QuizDocument::setBytes(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    m_notes.clear();
    reindex();
}

namespace {

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// Rebuilds from m_bytes all that depends on positions in it: the questions, the records that are
// not played, an incomplete last block and the place for appending. Only byte spans, lines and
// numbers are kept; raw decodes a question's text again when it is needed. The channel must be
// opened with openBytes, since otherwise the items have no byte spans.
void QuizDocument::reindex()
{
    m_questions.clear();
    m_sources.clear();
    m_unplayed.clear();
    m_trailing = {};
    QuizChannel channel;
    channel.openBytes(m_bytes);
    m_readEncoding = channel.encoding();
    // Plain ASCII bytes are the same in UTF-8 and Windows-1252, so choosing the latter for writing
    // changes nothing already there. A UTF-8 byte-order mark is not ASCII, so a file that has one
    // stays UTF-8.
    m_writeEncoding = m_readEncoding == QuizTextEncoding::Utf8 && isAscii(m_bytes)
                          ? QuizTextEncoding::Windows1252
                          : m_readEncoding;
    // With nothing to read, the format stays the one the document was made for.
    m_hasItems = !channel.atEnd();
    if (!m_hasItems) {
        // The end of the decoded text can lie before the end of the bytes, as when an end-of-file
        // mark cuts it, and whatever is appended must stand before that mark to be read.
        m_textEnd = TextByteMap(m_bytes, m_readEncoding).byteAt(channel.text().size());
        m_appendAt = m_textEnd;
        return;
    }
    m_format = quizFormat(channel) == kRecordFormat ? QuizFormat::Record : QuizFormat::Line;

    if (m_format == QuizFormat::Line) {
        // The last item read ends where the text ends.
        while (!channel.atEnd()) {
            const LineBlock block = readLineBlock(channel);
            m_textEnd = block.bytes.end;
            m_appendAt = m_textEnd;
            // Appending goes in front of an incomplete block. Placed after it, the first lines of
            // a new question would be read as the ones the block lacks.
            if (!block.complete) {
                m_trailing = block.bytes;
                m_appendAt = block.bytes.begin;
                break;
            }
            m_questions.append(Entry{block.bytes, block.line, 0});
        }
        return;
    }

    // The player plays records 1, 2, 3... by number; the first pair with a number wins.
    struct Pair
    {
        ByteSpan bytes;
        int line;
        std::optional<qint16> number;
        bool haveText;
        qsizetype textSize;
    };
    QList<Pair> pairs;
    QHash<qint16, qsizetype> first;
    QList<bool> played;
    while (!channel.atEnd()) {
        const RecordPair pair = readRecordPair(channel);
        const std::optional<qint16> number = roundToInt16(pair.number);
        // Only the first pair with a number is entered; a number outside 16 bits has no value and
        // can never be looked up below.
        if (number && !first.contains(*number))
            first.insert(*number, pairs.size());
        pairs.append(Pair{pair.bytes, pair.line, number, pair.haveText, pair.text.size()});
        m_textEnd = pair.bytes.end;
        m_appendAt = m_textEnd;
        if (!pair.haveText)
            m_appendAt = pair.bytes.begin; // a number the file ends on would take the next text
    }
    played.fill(false, pairs.size());
    QHash<qsizetype, QString> skipped;
    // Follows the numbers, not the file order, up to the first one missing. With pairs numbered 2,
    // 1, 1, 4 the questions are the second pair and then the first; 3 is missing, so the loop
    // ends, the third pair is reported as a number already used and the fourth as never reached.
    // Without a number 1 there are no questions at all.
    for (qint16 n = 1;; ++n) {
        const auto found = first.constFind(n);
        if (found == first.cend())
            break;
        const Pair& pair = pairs.at(*found);
        if (!pair.haveText)
            skipped.insert(*found, QStringLiteral("manca il testo della domanda"));
        else if (pair.textSize > 0 && pair.textSize < kRecordFixedWidth)
            skipped.insert(
                *found,
                QStringLiteral("il testo è più corto di %1 caratteri").arg(kRecordFixedWidth));
        else
            m_questions.append(Entry{pair.bytes, pair.line, n});
        played[*found] = true;
        if (n == kLastQuestionNumber)
            break;
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const Pair& pair = pairs.at(i);
        QString reason;
        // The skipped pairs are tested first because they are marked as played too, and would
        // otherwise be passed over without a reason. The test for a missing number must come
        // before the ones that use its value.
        if (skipped.contains(i))
            reason = skipped.value(i);
        else if (played.at(i))
            continue;
        else if (!pair.number)
            reason = QStringLiteral("il numero è fuori dai limiti");
        else if (first.value(*pair.number) != i)
            reason = QStringLiteral("il numero %1 è già usato").arg(*pair.number);
        else
            reason = QStringLiteral("il numero %1 non viene mai raggiunto").arg(*pair.number);
        m_unplayed.append(UnplayedRecord{pair.bytes, pair.line, reason});
    }
}

// The span must lie within m_bytes and be in the encoding found by reindex.
QString QuizDocument::decoded(ByteSpan span) const
{
    const QByteArrayView bytes = QByteArrayView(m_bytes).sliced(span.begin, span.size());
    QString text;
    // The file's text drops a byte-order mark only at its very start (after the one that tells
    // the encoding); one further on is a character.
    const qsizetype head = m_readEncoding == QuizTextEncoding::Utf8
                               ? (m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0)
                           : m_readEncoding == QuizTextEncoding::Windows1252 ? 0
                                                                             : 2;
    QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless;
    if (span.begin > head)
        flags |= QStringDecoder::Flag::ConvertInitialBom;
    switch (m_readEncoding) {
    case QuizTextEncoding::Windows1252:
        text.reserve(bytes.size());
        for (char byte : bytes)
            text.append(QChar(windows1252Character(static_cast<unsigned char>(byte))));
        break;
    case QuizTextEncoding::Utf8: {
        QStringDecoder utf8(QStringDecoder::Utf8, flags);
        text = utf8(bytes);
        break;
    }
    case QuizTextEncoding::Utf16LE:
    case QuizTextEncoding::Utf16BE: {
        QStringDecoder utf16(m_readEncoding == QuizTextEncoding::Utf16LE ? QStringDecoder::Utf16LE
                                                                         : QStringDecoder::Utf16BE,
                             flags);
        text = utf16(bytes);
        break;
    }
    }
    // The channel's text has no NUL characters, but raw hands this text straight to openText, so
    // they are removed here for the items to come out the same.
    text.remove(QChar(u'\0'));
    return text;
}

// Reads the question again from its own bytes with the same reader that found it. This works
// because the span starts where an item starts. The block counts its lines from 1, while
// Raw::lines counts from 0.
QuizDocument::Raw QuizDocument::raw(int index) const
{
    const Entry& entry = m_questions.at(index);
    QuizChannel channel;
    channel.openText(decoded(entry.bytes), m_readEncoding);
    Raw raw;
    raw.number = entry.number;
    if (m_format == QuizFormat::Line) {
        const LineBlock block = readLineBlock(channel);
        for (int i = 1; i <= block.size; ++i)
            raw.lines.append(block.lines[size_t(i)]);
        raw.marked = block.marked;
    } else {
        // Copied, because the view ends with the local channel.
        raw.recordText = readRecordPair(channel).text.toString();
    }
    return raw;
}

namespace {

QStringView modeLetter(const QString& recordText)
{
    return recordField(recordText, RecordFields::judgeMode);
}

} // namespace

// True when the question does not settle everything itself: a block without a marker line, or a
// record whose text is empty or has no valid judge mode.
bool QuizDocument::inherits(int index) const
{
    const Raw r = raw(index);
    if (m_format == QuizFormat::Line)
        return !r.marked;
    return r.recordText.isEmpty() || !isJudgeMode(modeLetter(r.recordText));
}

QuizDocument::Sources QuizDocument::sources(int index) const
{
    // Worked out in file order, once for each question since the bytes were read: a question
    // takes over from the last one before it that has the value, which may be the first
    // question of the file, so walking back from each question would read the whole file for
    // each one.
    for (auto i = int(m_sources.size()); i <= index; ++i) {
        // A copy, since the append below may move the list's elements. Each question starts from
        // what the one before it uses and replaces only what it brings itself: with markers on
        // questions 0 and 2 of four, the marker sources are 0, 0, 2, 2.
        const Sources before = i > 0 ? m_sources.at(i - 1) : Sources{};
        const Raw r = raw(i);
        Sources here = before;
        if (m_format == QuizFormat::Line) {
            if (r.marked)
                here.marker = i;
        } else if (!r.recordText.isEmpty()) {
            here.text = i;
            if (isJudgeMode(modeLetter(r.recordText)))
                here.mode = i;
        }
        m_sources.append(here);
    }
    return m_sources.at(index);
}

// Text and mode may come from different records. If record 0 has a text and a valid mode, record 1
// a text with an invalid mode and record 2 no text, record 2 gets the text of 1 with the mode
// letter of 0 put in. Empty when no record up to this one has a text.
QString QuizDocument::effectiveRecordText(int index) const
{
    const Sources from = sources(index);
    if (from.text < 0)
        return QString();
    QString text = raw(from.text).recordText;
    if (from.mode >= 0 && from.mode != from.text)
        text.replace(RecordFields::judgeMode.offset, 1,
                     modeLetter(raw(from.mode).recordText).toString());
    return text;
}

QuizQuestion QuizDocument::question(int index) const
{
    QuizQuestion q;
    if (m_format == QuizFormat::Line) {
        const Raw r = raw(index);
        q.question = r.lines.value(0);
        if (namesPicture(kPictureLine, r.lines.value(1)))
            q.picture = r.lines.at(1).mid(1);
        // Filled with just the size and the marker flag so that answerCount applies the same rule
        // as for a block read from the file.
        LineBlock shape;
        shape.size = int(r.lines.size());
        shape.marked = r.marked;
        for (int i = 0; i < shape.answerCount(); ++i)
            q.answers.append(r.lines.value(kFirstAnswerLine - 1 + i));
        // The marker is the last line of a marked block, either this one or the nearest marked one
        // before it. With none, right keeps its initial value.
        if (const int marker = sources(index).marker; marker >= 0)
            q.right = markerDigit((marker == index ? r : raw(marker)).lines.constLast());
        return q;
    }

    QuizState s;
    s.recordText = QuizValue::fromText(effectiveRecordText(index));
    // With no text to read, the judge mode in the state does not come from the file, so the
    // question shows none.
    const bool fresh = s.recordText.toText().isEmpty();
    parseRecordText(s);
    q.question = s.lines[1];
    q.picture = recordFileField(s.lines[2]);
    // An empty file field means no file, so the optional is cleared; a blank field and a missing
    // one then compare as equal.
    if (q.picture && q.picture->isEmpty())
        q.picture.reset();
    for (int i = 1; i <= shownAnswerCount(s); ++i)
        q.answers.append(s.lines[size_t(i) + 2]);
    q.right = s.correctChoice;
    q.sound = recordFileField(s.soundFile);
    if (q.sound && q.sound->isEmpty())
        q.sound.reset();
    q.mode = fresh ? QString() : s.judgeMode.toText();
    if (!isJudgeMode(q.mode))
        q.mode.clear();
    q.judged = isJudgedQuestion(s);
    q.pictureTimed = s.pictureTimed.is(kYes);
    q.answerTimed = s.answerTimed == kYes;
    q.pictureSeconds = s.timeLimit.toNumber();
    q.answerSeconds = s.answerTime.toNumber();
    return q;
}
