#pragma once

// The rules of a quiz file that the player, velmo-check and the sound control share, and the
// names of the letters and numbers a quiz file uses. The record fields are in RecordFormat.h.

#include <QChar>
#include <QString>
#include <QStringView>

class QuizChannel;

// The two formats, as QuizState::fileFormat names them.
constexpr QStringView kLineFormat = u"OLD";   // blocks of lines, a "#" line ends each one
constexpr QStringView kRecordFormat = u"NEW"; // numbered records of fixed-width fields

// The format of the quiz open on the channel, which then starts again at its first item. A
// record-format file begins with a one-digit record number; only the length counts.
QStringView quizFormat(QuizChannel& channel);

// The two answers of a yes/no field of a record.
constexpr QStringView kYes = u"Y";
constexpr QStringView kNo = u"N";

// How a record's answer is judged.
constexpr QStringView kJudgeShowsRight = u"A"; // a wrong answer shows the right one
constexpr QStringView kJudgeSaysWrong = u"Y";  // a wrong answer is called wrong
constexpr QStringView kJudgeCountsOnly = u"N"; // answers are counted, nothing is said
// True for the three letters above; any other letter leaves the mode as it was.
bool isJudgeMode(QStringView letter);

// The answer a timed answer gets when its time runs out before one is confirmed.
constexpr qint16 kTimedOutChoice = 7;
// The last question a record-format quiz can reach.
constexpr qint16 kLastQuestionNumber = 32767;

// Line format, by line of a block (from 1): the question, a picture when the line begins
// with the mark, up to five answers, and a marked line from the fifth on that ends the block
// and names the right answer. A block without a marked line ends after nine lines.
constexpr QChar kLineMark = u'#';
constexpr int kPictureLine = 2;
constexpr int kFirstAnswerLine = 3; // the answer of option 1; option 5's is on line 7
constexpr int kLastAnswerLine = kFirstAnswerLine + 4;
constexpr int kFirstMarkerLine = 5;
constexpr int kLongestBlock = 9;
// The line at `position` of a block names the question's picture.
bool namesPicture(int position, QStringView line);
// The line at `position` of a block ends the block and names the right answer.
bool endsBlock(int position, QStringView line);
// The right answer a marker line names: its last character as a digit, else 0.
qint16 markerDigit(QStringView line);

// The text without its trailing blanks (spaces only: a tab stays).
QString withoutTrailingBlanks(const QString& text);
