#pragma once

#include "quiz/QuizValue.h"

#include <QString>

#include <array>

// Everything the player knows about the quiz in play. Every field starts at zero, the empty
// text or unset. The arrays keep the index ranges the quiz logic uses: lines 0..9,
// choicePresent and answerTexts 1..5 (element 0 unused), extraFlags and spareNumbers 0..5.
struct QuizState
{
    qint16 correctChoice = 0;
    quint8 confirmed = 0;
    std::array<QString, 10> lines;
    QString fileName;
    quint8 autoConfirm = 0;
    qint16 selectedChoice = 0;
    qint16 questionNumber = 0;
    qint16 recordNumber = 0;
    qint16 correctCount = 0;
    qint16 wrongCount = 0;
    qint16 elapsedSeconds = 0;
    QuizValue recordText;
    QString fileFormat;
    std::array<QuizValue, 6> choicePresent;
    std::array<QuizValue, 6> extraFlags;
    QuizValue judgeMode;
    QString spareFlag;
    QuizValue pictureTimed;
    QString answerTimed;
    QString soundFile;
    QuizValue timeLimit;
    QuizValue answerTime;
    std::array<QuizValue, 6> spareNumbers;
    QuizValue spareDigitA;
    qint16 spareDigitB = 0;
    QuizValue spareDigitC;
    QuizValue picturePath;
    std::array<QuizValue, 6> answerTexts;
    QuizValue questionText;
    QString spareText;

    // lines(index), or the empty text for an index outside 0..9 (a right-answer number
    // taken from a file can point anywhere).
    QString lineOrEmpty(int index) const
    {
        return index >= 0 && index < int(lines.size()) ? lines[size_t(index)] : QString();
    }
};
