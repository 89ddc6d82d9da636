#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;

// What the player will show for one question, as the checker found it.
struct CheckedQuestion
{
    int number = 0;            // order of play, from 1
    std::optional<int> record; // record format: the number of the record
    int line = 0;              // line where the question's block or record starts
    QString question;
    std::optional<QString> picture;
    std::optional<QString> sound;
    QStringList answers; // captions of the options that will be visible
    int correct = 0;
    std::optional<QString> mode;
    bool judged = true;
    std::optional<double> pictureSeconds;
    std::optional<double> answerSeconds;
};

struct CheckWarning
{
    int line = 0;
    QString message;
    // More warnings of the kind just before this one that are not shown one by one; this
    // entry then says "... e altri N casi" at the line of the last one shown.
    qsizetype more = 0;
};

// Warnings of one kind are shown one by one up to this many per file (by line); the rest of
// them are counted in one entry.
constexpr int kShownWarningsOfAKind = 5;

struct CheckReport
{
    QString file;
    bool readable = false;
    QString error;  // why the file cannot be played, as the player says it
    QString format; // "OLD" or "NEW"
    // The questions in order of play; left empty when they were handed to a QuestionSink.
    QList<CheckedQuestion> questions;
    int questionCount = 0;
    int pictureCount = 0;
    int soundCount = 0;
    int timedCount = 0; // timed pictures and timed answers
    // The warnings in line order, repeated ones of a kind counted in one entry, and how many
    // there are in all.
    QList<CheckWarning> warnings;
    qsizetype warningCount = 0;
    // The font the texts were measured in as this system draws the window's Verdana; empty
    // when they were not measured (no QGuiApplication).
    QString font;
};

// How much the readable report says: a summary line per file then its warnings, or only the
// warnings (and why a file cannot be read).
enum class TextReport { Summary, WarningsOnly };

// Receives each question as soon as it is checked, in order of play, with the report so far
// (file, format and font known).
using QuestionSink = std::function<void(const CheckReport& report, const CheckedQuestion& q)>;

// Reads a quiz file with the player's own reading code and reports what the player will show
// and what looks wrong. Reads each file once. With a QGuiApplication (at 96 dpi, as velmo-check
// runs) the texts are also measured against their places in the window. The questions are
// kept in the report, or handed to `sink` and not kept, so that a large quiz is never held
// twice.
CheckReport checkQuizFile(const QString& path, const QuestionSink& sink = {});

// 0 when every file plays without warnings, 1 when there are warnings, 2 when a file cannot
// be read at all.
int checkExitStatus(const QList<CheckReport>& reports);

QJsonObject reportToJson(const CheckReport& report);
// The text with each control character written as "\xNN", so that a terminal shows it rather
// than obeying it (a picture path holding ESC would change its colours or title).
QString visibleText(const QString& text);
// The readable report: "FILE: " and the number of questions, pictures, sounds and timed parts,
// the font the texts were measured in, then "FILE:LINE: message" per warning; control
// characters shown by visibleText.
QString reportToText(const CheckReport& report, TextReport kind = TextReport::Summary);

// velmo-check's output: checks the files in turn and writes each one's report to `out` as
// soon as it is checked (in JSON each question as soon as it is checked). JSON is one object
// for one file and an array of them for several. Returns the exit status (checkExitStatus).
int writeCheckReports(const QStringList& files, QTextStream& out, bool json,
                      TextReport kind = TextReport::Summary);
