#pragma once

#include "QuizState.h"

#include <QString>

// Width of the fixed part of a record text: everything after it is the right answer's number.
constexpr int kRecordFixedWidth = 520;

// Splits a record text into the question fields of the state, consuming the text from the
// left field by field. An empty text changes nothing. A text shorter than the fixed part
// changes nothing either and returns false with *problem saying what is missing.
bool parseRecordText(QuizState& state, QString* problem = nullptr);

// A right-answer number from a record: rounded half to even; beyond the 16-bit range it
// stops at the limit, which no answer ever equals.
qint16 recordAnswerNumber(const QString& rest);
