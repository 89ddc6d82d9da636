#pragma once

// The rules about one question, given the values the player will use for it. They read no
// file and need nothing else of the quiz, so an editor can run them as the teacher types.

#include "check/WarningBook.h"
#include "display/TextFit.h"

#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

enum class QuestionFormat { Line, Record };

// One question as the player will show and judge it.
struct QuestionValues
{
    QuestionFormat format = QuestionFormat::Line;
    int number = 0;            // order of play, from 1
    std::optional<int> record; // record format: the record's number
    QString question;
    std::array<QString, 5> answers; // the captions of the five options
    std::array<bool, 5> shown{};    // the options that will be visible
    int correct = 0;                // the right answer's number
    // Line format: a marked line ended the block. Without one the right answer is the one of
    // the question before; the block's rules say so, with what went wrong.
    bool marked = true;
    // Record format: the judging-mode letter as written, and the mode in effect (none while no
    // record set a known one).
    QString modeWritten;
    std::optional<QString> mode;
    bool judged = true; // the answer is counted or commented
    std::optional<QString> picture;
    std::optional<QSize> pictureSize; // the picture's size, when it is shown
    std::optional<QString> sound;
    bool pictureTimed = false;
    double pictureSeconds = 0;
    bool answerTimed = false;
    double answerSeconds = 0;
    // Lines of the fields in the file. A record has all of them on its first line.
    int line = 0; // where the block or record starts, and the question's line
    int pictureLine = 0;
    std::array<int, 5> answerLines{};
    int markerLine = 0; // the right answer's line (a record's first line)

    QStringList shownAnswers() const;
};

enum class QuestionField {
    Question,
    Picture,
    Sound,
    Answer, // with the answer's number
    RightAnswer,
    Mode,
    PictureTime,
    AnswerTime,
};

struct QuestionWarning
{
    QuestionField field;
    QString message;
    Warn kind = Warn::Kinds;
    int answer = 0; // for QuestionField::Answer, from 1
};

// The part of Frame4 a question's picture shows in: all of it for a line-format picture, which
// is centred, its middle showing; from the corner to the frame's edges for a record's, its
// top-left part showing. A larger picture is shown only in part.
QSize pictureRoom(QuestionFormat format);

// The warnings about the question's values, in the order of its fields. All of them: nothing
// is counted or left out.
QList<QuestionWarning> questionWarnings(const QuestionValues& q);

// The window's fonts for the question's texts, each with the words measured in it so far: a
// checker of many questions keeps one, so that a text whose words are known and that fits by a
// clear margin is not laid out. Made after the window's font is chosen (substituteWindowFont).
struct WindowTextMeasures
{
    WindowTextMeasures();
    QuickFit regular;
    QuickFit bold;
};

// The warnings about the question's texts that the window will not show whole at their normal
// size in their places. Needs a QGuiApplication to measure fonts (velmo-check runs at 96 dpi).
QList<QuestionWarning> fitWarnings(const QuestionValues& q);
QList<QuestionWarning> fitWarnings(const QuestionValues& q, WindowTextMeasures& measures);

// The line of the file a warning is about.
int warningLine(const QuestionValues& q, const QuestionWarning& w);
