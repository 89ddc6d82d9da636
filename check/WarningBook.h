#pragma once

#include "check/QuizCheck.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

// The kinds of warning, one for each message whatever it names: repeated warnings of a kind
// are counted, not shown one by one.
enum class Warn {
    OddText,
    PictureMissing,
    PictureUnreadable,
    SoundMissing,
    SoundUnreadable,
    WordTooWide,
    TooManyLines,
    Unterminated,
    AcrossLines,
    StrayComma,
    NoMarker,
    CorrectNotShown,
    MarkerAsQuestion,
    PictureAsQuestion,
    MarkerAsPicture,
    MarkerMissing,
    MarkerAsAnswer,
    QuestionAsAnswer,
    BlankAtEnd,
    EndsInside,
    OneItem,
    ThreeItems,
    NumberRange,
    NoText,
    NumberUsed,
    RecordUnreadable,
    UnknownMode,
    TimedNoPicture,
    Unreached,
    PictureLineIgnored,
    BlankQuestion,
    SixthAnswer,
    QuoteInside,
    PictureTooLarge,
    OddTime,
    EmptyRecord,
    Kinds
};

// The warnings of one file: of each kind the first few by line, and how many there are. What it
// holds does not grow with the file, however many warnings it has.
class WarningBook
{
public:
    void add(Warn kind, int line, const QString& message);
    qsizetype count() const { return m_count; }
    // The warnings to show, in line order (in the order found on one line); a kind with more
    // than one warning beyond the first kShownWarningsOfAKind ends in "... e altri N casi".
    QList<CheckWarning> shown() const;

private:
    struct Found
    {
        int line;
        qsizetype order;
        QString message;
    };
    struct Kind
    {
        std::vector<Found> lowest; // by line, at most kShownWarningsOfAKind + 1
        qsizetype count = 0;
    };
    std::array<Kind, size_t(Warn::Kinds)> m_kinds;
    qsizetype m_count = 0;
};
