#pragma once

// Bringing questions in from the formats of spreadsheets and learning platforms (GIFT, Aiken,
// Moodle XML, CSV) and writing them out again. Bytes in, questions and a report out: nothing
// here reads or writes a file except the pictures an export embeds.

#include "quiz/QuizDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

enum class InterchangeFormat { Gift, Aiken, MoodleXml, Csv };

// The name used on the command line ("gift", "aiken", "moodle-xml", "csv") and back.
QString interchangeName(InterchangeFormat format);
std::optional<InterchangeFormat> interchangeFormatNamed(const QString& name);
// The format a file's extension names: .gift, .xml, .csv; nothing for any other (a VELMO quiz).
std::optional<InterchangeFormat> interchangeFormatOfPath(const QString& path);

// A question with the line of the file it comes from.
struct SourcedQuestion
{
    QuizQuestion question;
    int line = 0;
};

// What an import read: the questions it could take, and one note (with its source line) for
// each question it skipped or changed, in file order.
struct ImportResult
{
    QList<SourcedQuestion> questions;
    QList<DocumentNote> report;
};

ImportResult importGift(const QByteArray& bytes);
ImportResult importAiken(const QByteArray& bytes);
ImportResult importMoodleXml(const QByteArray& bytes);

// A CSV file read by RFC 4180: its records (each with the line it begins on) as decoded text.
struct CsvTable
{
    QChar separator;
    QList<QStringList> rows;
    QList<int> rowLines;
};

// Which column holds what (columns from 0; -1 for none).
struct CsvColumns
{
    bool header = false; // the first row names the columns and is not a question
    int question = 0;
    int picture = -1;
    QList<int> answers; // in the order the answers are shown
    int right = -1;     // 1-5, A-E, or the text of the right answer
};

// Decodes the bytes as a quiz file is decoded (UTF-16 with byte-order mark, UTF-8, or
// Windows-1252) and splits them into records. The separator is the one given, else the most
// frequent of comma, semicolon and tab on the first line.
CsvTable readCsv(const QByteArray& bytes, QChar separator = QChar());
// The columns a table most likely has: by the names of a header row when it has one, else
// question, answers and the right answer last.
CsvColumns guessCsvColumns(const CsvTable& table);
ImportResult importCsv(const CsvTable& table, const CsvColumns& columns);
// With the guessed columns.
ImportResult importCsv(const QByteArray& bytes);

ImportResult importQuestions(InterchangeFormat format, const QByteArray& bytes);

// Appends the questions to a new quiz of the given format; a question the quiz refuses is left
// out and named in *report with its source line, and so is what a line-format quiz loses.
QuizDocument documentFromQuestions(const QList<SourcedQuestion>& questions, QuizFormat format,
                                   QList<DocumentNote>* report);
// The questions of a quiz as played, with their lines.
QList<SourcedQuestion> questionsOfDocument(const QuizDocument& document);

// What an export wrote, and what the format could not carry (one note a question and loss,
// with the question's source line).
struct ExportResult
{
    QByteArray bytes;
    QList<DocumentNote> report;
};

// quizFile is where pictures are looked up from (as the player finds them); only Moodle XML
// embeds pictures.
ExportResult exportQuestions(InterchangeFormat format, const QList<SourcedQuestion>& questions,
                             const QString& quizFile = QString());
