#pragma once

#include "quiz/QuizValue.h"

#include <QString>

#include <array>

// Everything the player knows about the quiz in play. Every field starts at zero, the empty
// text or unset. The arrays keep the index ranges the quiz logic uses: lines 0..9,
// choicePresent and answerTexts 1..5 (element 0 unused), extraFlags and spareNumbers 0..5.
struct QuizState
{
    // The number (1-5) of the current question's right answer, as the file gives it.
    qint16 correctChoice = 0;
    // 1 once Confirm was pressed during this question, also when no answer was chosen.
    quint8 confirmed = 0;
    // The question on screen: 1 its text, 2 its picture, 3-7 answers 1-5, then a marker line.
    std::array<QString, 10> lines;
    // The full path of the quiz in play.
    QString fileName;
    // 1 from the start of a timed answer; its running out then confirms answer 7.
    quint8 autoConfirm = 0;
    // The answer chosen: 0 none, 1-5 the option clicked last, 7 the time ran out.
    qint16 selectedChoice = 0;
    // Record format: the number of the question on screen, from 1.
    qint16 questionNumber = 0;
    // Record format: the number at the head of the line read last.
    qint16 recordNumber = 0;
    // Answers judged right since the quiz was opened.
    qint16 correctCount = 0;
    // Answers judged wrong, time-outs included, since the quiz was opened.
    qint16 wrongCount = 0;
    // Timer1's ticks while it is on, from 0 at the start of each timed wait.
    qint16 elapsedSeconds = 0;
    // The record text read last; once parsed, only what follows its fixed part.
    QuizValue recordText;
    // "NEW" for the record format, "OLD" for the line format.
    QString fileFormat;
    // "Y" or "N" for each answer of the record: options 3-5 are hidden from the first "N" on.
    std::array<QuizValue, 6> choicePresent;
    // The record's flags: "N" in extraFlags[0] makes a question that is not judged.
    std::array<QuizValue, 6> extraFlags;
    // "A", "Y" or "N": how a record's answer is judged and what the correction says.
    QuizValue judgeMode;
    // A flag of the record that nothing reads.
    QString spareFlag;
    // "Y": the picture is shown alone for timeLimit seconds, then hidden.
    QuizValue pictureTimed;
    // "Y": the answer must come within answerTime seconds, else the time-out is judged.
    QString answerTimed;
    // The record's sound field: the file played with the question, blanks for none.
    QString soundFile;
    // The length of the timed wait in progress: the picture's time, then answerTime.
    QuizValue timeLimit;
    // The seconds a timed answer is given.
    QuizValue answerTime;
    // Six numbers of the record that nothing reads.
    std::array<QuizValue, 6> spareNumbers;
    // A one-digit number of the record that nothing reads.
    QuizValue spareDigitA;
    // A one-digit number of the record that nothing reads, rounded to an integer.
    qint16 spareDigitB = 0;
    // A one-digit number of the record that nothing reads.
    QuizValue spareDigitC;
    // The record's picture field (also lines[2]).
    QuizValue picturePath;
    // The record's five answer fields, [1] to [5] (also lines[3] to lines[7]).
    std::array<QuizValue, 6> answerTexts;
    // The record's question field (also lines[1]).
    QuizValue questionText;
    // A text field of the record that nothing reads.
    QString spareText;

    // lines(index), or the empty text for an index outside 0..9 (a right-answer number
    // taken from a file can point anywhere).
    QString lineOrEmpty(int index) const
    {
        return index >= 0 && index < int(lines.size()) ? lines[size_t(index)] : QString();
    }
};
