#pragma once

#include "quiz/QuizChannel.h"
#include "quiz/QuizState.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// One field of a record's fixed part: where it starts (from 0), how wide one value is, and
// how many values of that width follow each other.
struct RecordField
{
    int offset;
    int width;
    int count = 1;
    constexpr int end() const { return offset + width * count; }
};

// The record's fixed part, field by field in the order they stand.
namespace RecordFields {
constexpr RecordField choicePresent{0, 1, 5}; // options 1-5: "Y" shown, "N" hidden
constexpr RecordField extraFlags{5, 1, 6};    // the first: "N" for a question not judged
constexpr RecordField spareDigitA{11, 1};
constexpr RecordField spareDigitB{12, 1};
constexpr RecordField spareDigitC{13, 1};
constexpr RecordField judgeMode{14, 1};
constexpr RecordField spareFlag{15, 1};
constexpr RecordField pictureTimed{16, 1};
constexpr RecordField answerTimed{17, 1};
constexpr RecordField timeLimit{18, 4};  // seconds the picture is shown
constexpr RecordField answerTime{22, 4}; // seconds to answer
constexpr RecordField spareNumbers{26, 4, 6};
constexpr RecordField picture{50, 40};
constexpr RecordField sound{90, 40};
constexpr RecordField answers{130, 48, 5};
constexpr RecordField question{370, 120};
constexpr RecordField spareText{490, 30};
} // namespace RecordFields

// Width of the fixed part of a record text: everything after it is the right answer's number.
constexpr int kRecordFixedWidth = RecordFields::spareText.end();

// Value `index` (from 0) of a field of a record text; shorter or empty where the text ends.
QStringView recordField(QStringView text, RecordField field, int index = 0);

// Splits a record text into the question fields of the state, consuming the text from the
// left field by field. An empty text changes nothing. A text shorter than the fixed part
// changes nothing either and returns false with *problem saying what is missing.
bool parseRecordText(QuizState& state, QString* problem = nullptr);

// A right-answer number from a record: rounded half to even; beyond the 16-bit range it
// stops at the limit, which no answer ever equals.
qint16 recordAnswerNumber(QStringView rest);

// How many options a record shows (the first two always): an option marked "N" in
// choicePresent hides itself and every option after it.
int shownAnswerCount(const QuizState& state);
// False for a question whose answer is neither counted nor commented (extraFlags(0) "N").
bool isJudgedQuestion(const QuizState& state);
// True when a confirmed answer is counted or commented: the question is judged and a record
// has set a judging mode (until one does, the mode is unset and nothing is said or counted).
// An answer whose time ran out is counted wrong all the same.
bool isAnswerJudged(const QuizState& state);

// The file a record's picture or sound field names, without its trailing blanks; nothing for
// a field of exactly 40 blanks.
std::optional<QString> recordFileField(const QString& field);
// The file name a record's sound field names: lower case one character for one (so never
// longer than the field), trailing blanks removed, leading blanks kept; nothing for a field of
// exactly 40 blanks.
std::optional<QString> soundCueName(const QString& soundField);

// One number/text pair of a record-format file, read strictly number then text.
struct RecordPair
{
    double number = 0;
    int line = 0;                 // line of the number
    bool numberEndedLine = false; // the number was alone on its line
    bool haveText = false;        // false when the file ended before the text
    QStringView text;             // valid until the channel is closed or opened again
    int textLine = 0;
    bool textEndedLine = false;    // false when more items follow on the text's line
    bool textUnterminated = false; // the text's opening quote is never closed
    ByteSpan bytes{-1, -1};        // the pair's items, when the channel knows their bytes
};

// Reads the next pair from the channel (which must not be at its end).
RecordPair readRecordPair(QuizChannel& channel);

// The records of a record-format file open on a channel, by number: the first pair with a
// number wins, and a number beyond the 16-bit range names no record. The file is read from the
// top only as far as the look-ups need, so a run of look-ups reads it once. The pairs' texts
// stay valid while the channel stays open.
class RecordIndex
{
public:
    explicit RecordIndex(QuizChannel& channel) : m_channel(channel) {}

    // Called for every pair read, with its number (none beyond the 16-bit range) and, for a
    // number already used, the pair that has it.
    using Observer = std::function<void(const RecordPair& pair, std::optional<qint16> number,
                                        const RecordPair* earlier)>;
    void setObserver(Observer observer) { m_observer = std::move(observer); }

    // The record numbered `number`, reading on as far as needed; nothing when the file has none.
    std::optional<RecordPair> find(qint16 number);
    // Reads the rest of the file.
    void readAll();
    // The records read so far.
    const QHash<qint16, RecordPair>& records() const { return m_first; }

private:
    // Reads one pair and indexes it; its number when it is the first with that number.
    std::optional<qint16> readNext();

    QuizChannel& m_channel;
    QHash<qint16, RecordPair> m_first;
    Observer m_observer;
};
