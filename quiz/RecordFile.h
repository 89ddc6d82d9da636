#pragma once

#include "QuizChannel.h"

#include <QString>

#include <optional>

// One number/text pair of a record-format file, read strictly number then text.
struct RecordPair
{
    double number = 0;
    int line = 0;                  // line of the number
    bool numberEndedLine = false;  // the number was alone on its line
    bool haveText = false;         // false when the file ended before the text
    QString text;
    int textLine = 0;
    bool textEndedLine = false;    // false when more items follow on the text's line
};

// Reads the next pair from the channel (which must not be at its end).
RecordPair readRecordPair(QuizChannel& channel);

// The file name a record's sound field names: lower case, trailing blanks removed, leading
// blanks kept; nothing for a field of exactly 40 blanks.
std::optional<QString> soundCueName(const QString& soundField);
