#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the player will show for one question, as the checker found it.
struct CheckedQuestion
{
    int number = 0;  // order of play, from 1
    int line = 0;    // line where the question's block or record starts
    QString question;
    std::optional<QString> picture;
    std::optional<QString> sound;
    QStringList answers;  // captions of the options that will be visible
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
};

struct CheckReport
{
    QString file;
    bool readable = false;
    QString error;   // why the file cannot be played, as the player says it
    QString format;  // "OLD" or "NEW"
    QList<CheckedQuestion> questions;
    QList<CheckWarning> warnings;
    // The font the texts were measured in as this system draws the window's Verdana; empty
    // when they were not measured (no QGuiApplication).
    QString font;
};

// How much the readable report says: a summary line per file then its warnings, or only the
// warnings (and why a file cannot be read).
enum class TextReport { Summary, WarningsOnly };

// Reads a quiz file with the player's own reading code and reports what the player will show
// and what looks wrong. Reads each file once. With a QGuiApplication (at 96 dpi, as velmo-check
// runs) the texts are also measured against their places in the window.
CheckReport checkQuizFile(const QString& path);

// 0 when every file plays without warnings, 1 when there are warnings, 2 when a file cannot
// be read at all.
int checkExitStatus(const QList<CheckReport>& reports);

QJsonObject reportToJson(const CheckReport& report);
// The readable report: "FILE: " and the number of questions, pictures, sounds and timed parts,
// the font the texts were measured in, then "FILE:LINE: message" per warning.
QString reportToText(const CheckReport& report, TextReport kind = TextReport::Summary);
