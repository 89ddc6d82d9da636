#pragma once

#include "QuizChannel.h"
#include "QuizState.h"

#include <QString>

#include <optional>

// Width of the fixed part of a record text: everything after it is the right answer's number.
constexpr int kRecordFixedWidth = 520;

// Splits a record text into the question fields of the state, consuming the text from the
// left field by field. An empty text changes nothing. A text shorter than the fixed part
// changes nothing either and returns false with *problem saying what is missing.
bool parseRecordText(QuizState& state, QString* problem = nullptr);

// A right-answer number from a record: rounded half to even; beyond the 16-bit range it
// stops at the limit, which no answer ever equals.
qint16 recordAnswerNumber(QStringView rest);

// One number/text pair of a record-format file, read strictly number then text.
struct RecordPair
{
    double number = 0;
    int line = 0;                  // line of the number
    bool numberEndedLine = false;  // the number was alone on its line
    bool haveText = false;         // false when the file ended before the text
    QStringView text;              // valid until the channel is closed or opened again
    int textLine = 0;
    bool textEndedLine = false;    // false when more items follow on the text's line
};

// Reads the next pair from the channel (which must not be at its end).
RecordPair readRecordPair(QuizChannel& channel);

// The file name a record's sound field names: lower case, trailing blanks removed, leading
// blanks kept; nothing for a field of exactly 40 blanks.
std::optional<QString> soundCueName(const QString& soundField);
