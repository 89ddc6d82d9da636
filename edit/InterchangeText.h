#pragma once

// What the importers and exporters share: plain text out of the texts of learning platforms,
// the line that keeps what GIFT has no place for, and what a question needs to be taken in.

#include "quiz/QuizDocument.h"

#include <QString>
#include <QStringView>

// Plain text of an HTML text: tags dropped, paragraphs and breaks as line ends, entities read,
// runs of blanks made one.
QString plainFromHtml(const QString& html);
// Plain text of a Markdown text: emphasis, code marks, heading marks and link targets dropped.
QString plainFromMarkdown(const QString& markdown);

// The comment line written before a question in GIFT: its picture, sound, judging mode, whether
// it is judged and its timed parts.
QString velmoLine(const QuizQuestion& question);
// Takes the values of a velmo line (`text` after "// velmo:") into *question. False with
// *error when the line cannot be read; nothing changes then.
bool applyVelmoLine(QStringView text, QuizQuestion* question, QString* error);

// Why an imported question cannot be a VELMO question (answers not 2 to 5, no single right
// answer, an empty text); empty when it can.
QString importedQuestionProblem(const QuizQuestion& question);

// What a format without the record format's own values cannot carry of a question, one message
// each: timed parts, sound, judging mode, unjudged answers.
QStringList recordOnlyLosses(const QuizQuestion& question);

// The report of a conversion as lines "FILE:RIGA: messaggio", in line order: what velmo-edit's
// command line prints and the window shows.
QStringList interchangeReportLines(const QString& fileName, QList<DocumentNote> report);
