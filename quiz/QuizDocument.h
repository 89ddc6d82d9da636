#pragma once

#include "quiz/TextByteMap.h"
#include "quiz/TextDecoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

enum class QuizFormat { Line, Record };

// A question as a freshly started player plays it: its own values, and what it takes over from
// the questions before it (a record with an unknown judging letter keeps the mode before it, an
// empty record repeats the question before it, a block without a marker line keeps the right
// answer before it; the first question takes over nothing).
struct QuizQuestion
{
    QString question;
    std::optional<QString> picture;
    QStringList answers; // the options shown: 2 to 5
    qint16 right = 0;
    // What only the record format holds; a line-format question plays as these defaults say.
    std::optional<QString> sound;
    QString mode = QStringLiteral("A"); // "A", "Y", "N", or empty: no mode yet
    bool judged = true;
    bool pictureTimed = false;
    bool answerTimed = false;
    double pictureSeconds = 0;
    double answerSeconds = 0;

    bool operator==(const QuizQuestion& other) const;
    bool operator!=(const QuizQuestion& other) const { return !(*this == other); }
};

// The single values of a question that can be changed one at a time.
enum class QuizField {
    Question,
    Picture, // a text; empty for none
    Answer1,
    Answer2,
    Answer3,
    Answer4,
    Answer5,
    Right, // a number
    // Record format only.
    Sound,          // a text; empty for none
    Mode,           // "A", "Y" or "N"
    Judged,         // a boolean
    PictureTimed,   // a boolean
    AnswerTimed,    // a boolean
    PictureSeconds, // a number
    AnswerSeconds,  // a number
};

// Something a change or a conversion did beyond what was asked, or could not keep, at a line of
// the file it was read from.
struct DocumentNote
{
    int line = 0;
    QString message;
};

// A record-format pair that is never played, kept as it is.
struct UnplayedRecord
{
    ByteSpan bytes;
    int line = 0;
    QString reason;
};

// A quiz file held as its bytes, with each question's place in them. Fields are read on demand
// from those bytes with the player's own readers (readLineBlock, readRecordPair,
// parseRecordText), so the document reads a file as the player plays it. An unchanged document
// gives back the very bytes it was read from; a change rewrites only the changed question's
// bytes (and, where the change would alter how a later question plays, that question too).
class QuizDocument
{
public:
    // The largest file a document reads or writes.
    static constexpr int kLargestFileMiB = 64;
    static constexpr qsizetype kLargestFile = qsizetype(kLargestFileMiB) * 1024 * 1024;

    QuizDocument();
    // A new, empty quiz: Windows-1252 text with CR LF line ends.
    explicit QuizDocument(QuizFormat format);

    // Reads the file at path; false with *error (Italian, for the user) when it cannot be read
    // as a quiz, and the document is left as it was.
    bool read(const QString& path, QString* error);
    // Takes the given file contents as they are.
    void setBytes(QByteArray bytes);

    QuizFormat format() const { return m_format; }
    // The encoding the file is written in: an all-ASCII file counts as Windows-1252.
    QuizTextEncoding encoding() const { return m_writeEncoding; }
    const QByteArray& bytes() const { return m_bytes; }

    // The questions in the order they are played.
    int questionCount() const { return int(m_questions.size()); }
    QuizQuestion question(int index) const;
    int questionLine(int index) const { return m_questions.at(index).line; }
    ByteSpan questionBytes(int index) const { return m_questions.at(index).bytes; }
    // Record pairs that are never played (a repeated number, a number out of range, a record
    // after a gap in the numbers, a text shorter than a record), in file order.
    const QList<UnplayedRecord>& unplayedRecords() const { return m_unplayed; }
    // A line-format block cut short by the end of the file; empty when there is none.
    ByteSpan trailingText() const { return m_trailing; }

    // Sets one value of question `index`. False with *error (Italian, naming the question and
    // the field) when the value cannot be written; nothing changes then.
    bool setField(int index, QuizField field, const QVariant& value, QString* error);
    // Adds a question after the last one. False with *error when it cannot be written.
    bool appendQuestion(const QuizQuestion& question, QString* error);
    // Changes to the list of questions. Every question plays as before wherever it lands (what
    // it took over from the question before it is written out first); a question that does not
    // move keeps its bytes in the line format, and its number and place in the record format,
    // where the texts move between the numbered records. False with *error, nothing changed.
    bool insertQuestion(int index, const QuizQuestion& question, QString* error);
    bool duplicateQuestion(int index, QString* error);
    bool removeQuestion(int index, QString* error);
    bool moveQuestion(int from, int to, QString* error);
    // Record format: the five answers as the record holds them (trailing blanks cut), shown or
    // not, and how many are shown (2 to 5: the first hidden one hides those after it).
    QStringList recordAnswers(int index) const;
    bool setShownAnswers(int index, int count, QString* error);
    // What the changes so far rewrote beyond what was asked, for the user to see on saving.
    const QList<DocumentNote>& notes() const { return m_notes; }

    // Writes the document's bytes to path whole or not at all. False with *error otherwise.
    bool save(const QString& path, QString* error) const;

    // The file's bytes of this document converted to the other format (or the same bytes when
    // `target` is its own format). *losses gets what the target cannot hold, one note a
    // question and loss; false with *error, and no bytes, when a question cannot be written.
    std::optional<QByteArray> converted(QuizFormat target, QList<DocumentNote>* losses,
                                        QString* error) const;
    // Questions `first` to `last` as a quiz of their own, in this document's format and
    // encoding, numbered from 1: each written with the values it plays with here, what it takes
    // over from the questions before it included, so that a freshly started player plays them
    // as it plays them in this quiz. No bytes, with *error, when a question cannot be written.
    std::optional<QByteArray> questionsAlone(int first, int last, QString* error) const;

private:
    struct Entry
    {
        ByteSpan bytes;
        int line = 0;
        qint16 number = 0; // a record's number
    };
    // A question's own items as read, before anything is taken over from earlier questions.
    struct Raw
    {
        QStringList lines; // line format: the block's lines, as read
        bool marked = false;
        QString recordText; // record format: the text of the pair
        qint16 number = 0;
    };

    // What a change that fails half-way puts back: the bytes, with the format they were read
    // in, and the notes.
    struct Saved
    {
        QByteArray bytes;
        QList<DocumentNote> notes;
        QuizFormat format;
    };
    Saved saved() const { return {m_bytes, m_notes, m_format}; }
    // Puts `state` back; returns false, for a refusal to return.
    bool restore(const Saved& state);

    void reindex();
    QString decoded(ByteSpan span) const;
    Raw raw(int index) const;
    bool inherits(int index) const;
    // Where question `index` takes its values from: the question whose record text it plays
    // (itself, or the one an empty record repeats), the record whose judging letter holds for
    // it, and the block whose marker line names its right answer; -1 for none.
    struct Sources
    {
        int text = -1;
        int mode = -1;
        int marker = -1;
    };
    Sources sources(int index) const;
    // The record text question `index` plays with, its judging letter written out.
    QString effectiveRecordText(int index) const;
    QString lineEnd(ByteSpan span) const;
    // The characters the bytes after (before) a position begin (end) with, past any NULs.
    QString textAfter(qsizetype at) const;
    QString textBefore(qsizetype at) const;
    // Makes text, to stand from byte `begin` to `end`, read alone whatever its neighbours.
    void keepApart(QString& text, qsizetype begin, qsizetype end) const;
    // Writes the raw question over question index's bytes.
    bool replace(int index, const Raw& raw, QString* error);
    std::optional<QByteArray> encoded(const QString& text, int question, QString* error) const;
    // Questions `first` to `last` written in `target` with the values they play with, numbered
    // from 1; what the target cannot hold goes to *losses.
    std::optional<QByteArray> writtenAlone(QuizFormat target, int first, int last,
                                           QList<DocumentNote>* losses, QString* error) const;
    // Writes out what question index takes over from the one before it.
    bool standAlone(int index, QString* error);
    // Puts into the questions from `first` on the contents of the questions `sources` (indexes
    // as they are now), and removes the question after them when dropNext.
    bool placeQuestions(int first, const QList<int>& sources, bool dropNext, QString* error);
    // Brings the list into `order` (indexes as they are now) from `first` on.
    bool reorder(int first, const QList<int>& order, bool dropNext, QString* error);
    // Every question, as it plays now.
    QList<QuizQuestion> playedQuestions() const;
    // After a change to the list: true when the questions play as `expected`, in that order
    // and no others; otherwise false with *error (naming question `number`), and the document
    // put back to `state`.
    bool playsAsExpected(const Saved& state, const QList<QuizQuestion>& expected, int number,
                         QString* error);

    QByteArray m_bytes;
    QuizFormat m_format = QuizFormat::Line;
    QuizTextEncoding m_readEncoding = QuizTextEncoding::Windows1252;
    QuizTextEncoding m_writeEncoding = QuizTextEncoding::Windows1252;
    QList<Entry> m_questions;
    QList<UnplayedRecord> m_unplayed;
    ByteSpan m_trailing;
    qsizetype m_textEnd = 0;  // where the text ends (an end-of-file mark or NULs may follow)
    qsizetype m_appendAt = 0; // where a new question goes
    bool m_hasItems = false;  // false for a file without a single item
    QList<DocumentNote> m_notes;
    // sources() of the questions from the first on, as far as they were asked for since the
    // bytes were last read: a const document is not to be read from two threads at once.
    mutable QList<Sources> m_sources;
};

// Why `text` cannot be an item of a quiz file written by a document, naming the question and the
// field; empty when it can.
QString unwritableItemProblem(QStringView text, int question, const QString& field);
// The text written as one item: quoted when it holds a comma, a tab or a line end, or begins or
// ends with a blank.
QString quotedItem(const QString& text);
