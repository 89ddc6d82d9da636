#pragma once

// The checker of one quiz file: opens it as the player does and checks it in its format. The
// whole-file rules live here (line format in LineCheck.cpp, record format in RecordCheck.cpp);
// the rules of one question in QuestionRules.h.

#include "check/MediaLookup.h"
#include "check/QuestionRules.h"
#include "check/QuizCheck.h"
#include "check/RecordingScreen.h"
#include "check/WarningBook.h"
#include "quiz/QuizPlayer.h"
#include "quiz/RecordFormat.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One item as the player read it.
struct Item
{
    QString text;
    int line;
    bool unterminated;
    bool endedLine;
    QString afterQuote; // what the reader skipped after the closing quote
};

class Checker
{
public:
    Checker(const QString& path, CheckReport& report, WarningBook& warnings,
            const QuestionSink& sink);

    // Opens the file as the player opens it, then checks it in its format.
    void run();

private:
    void warn(Warn kind, int line, const QString& message) { m_warnings.add(kind, line, message); }
    // The rules of one question, its picture (unless the picture line is known to be something
    // else), its sound and its texts; then counts it and keeps it or hands it on.
    void checkQuestion(QuestionValues v, bool lookAtPicture);
    void addQuestion(CheckedQuestion&& q);
    // A quoted item that a quote inside it closed before its end: `rest` was skipped.
    void warnQuoteInside(int line, const QString& item, const QString& rest);

    // Line format: plays the quiz through the player, one block per cycle.
    void checkLineFormat();
    void checkItems(const QList<Item>& block);
    void checkShownBlock(const QList<Item>& block);
    void checkLastBlock(const QList<Item>& block);
    // Signs that a block took lines of its neighbours: a line missing or one too many earlier.
    bool checkSlipped(const QList<Item>& block, const QuestionValues& v);
    bool checkSlippedStart(const QList<Item>& block, const QuestionValues& v);
    void checkPictureLine(const QList<Item>& block, const QuestionValues& v);
    int checkMissingMarker(const QList<Item>& block, const QuestionValues& v);
    void checkSlippedAnswers(const QList<Item>& block, int number, int lastAnswer, int next);

    // Record format: indexes the records as the player does, then plays them in its order.
    void checkRecordFormat();
    void checkRecordPair(const RecordPair& pair, std::optional<qint16> number,
                         const RecordPair* earlier);
    int checkQuestions(const QHash<qint16, RecordPair>& records);
    void checkRecord(int number, const RecordPair& record, QuizState& s);
    void warnUnreached(const QHash<qint16, RecordPair>& records, int end);

    QString m_path;
    CheckReport& m_report;
    WarningBook& m_warnings;
    const QuestionSink& m_sink;
    MediaLookup m_media;
    RecordingScreen m_screen;
    SilentSoundControl m_sound;
    QuizPlayer m_player{m_screen, m_sound};
    QList<Item> m_items; // what the player read since the last block was checked
    bool m_measure;      // fonts can be measured
    std::optional<WindowTextMeasures> m_texts; // when they can
};

// The question as the report gives it.
CheckedQuestion checkedQuestion(const QuestionValues& v);

// Reading problems of an item, shared by both formats.
extern const QString kUnterminated;
extern const QString kAcrossLines;
bool hasLineEnd(QStringView text);
// What the reader skipped after a quoted item's closing quote up to the comma or the line end,
// blanks aside; empty for an item that is not a view into fileText just inside quotes.
QString textAfterClosingQuote(const QString& fileText, QStringView item);
// A text on one line, cut to 40 characters.
QString shorten(const QString& text);
