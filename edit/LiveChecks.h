#pragma once

// The checker's rules run in the editor: the rules of one question as the teacher types (texts
// that will not fit their place, a right answer not shown, timed parts the player will not keep,
// an unknown judging letter), its picture and sound looked up once per name and remembered, and
// the whole file's check at open and at save.

#include "check/MediaLookup.h"
#include "check/QuestionRules.h"
#include "quiz/QuizDocument.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QuestionForm;

struct FieldWarning
{
    QuizField field;
    QString message; // in velmo-check's words
};

// The values the player will use for `q`, question `index` (from 0) of a quiz in `format`.
// `answers` holds the five answer texts as the form shows them, `shown` how many are shown.
QuestionValues questionValues(QuizFormat format, int index, const QuizQuestion& q,
                              const QStringList& answers, int shown);
// The form field a warning is about.
QuizField warningField(const QuestionWarning& w);

class LiveChecks
{
public:
    // Forgets every picture and sound looked up: names are found relative to `quizPath`.
    void setFile(const QString& quizPath);
    // Forgets the warnings of the list's rows (after a change of the document).
    void forgetRows() { m_rows.clear(); }

    // The warnings of question `index` with the values in the form (typed but not yet saved
    // in the document included). Pictures and sounds not looked up yet are left out; they are
    // named in *unknownMedia for lookUpMedia.
    QList<FieldWarning> formWarnings(const QuizDocument& document, const QuestionForm& form,
                                     bool* unknownMedia = nullptr);
    // Looks up the picture and sound the form names, when not done yet. Reads and decodes files.
    void lookUpMedia(const QuestionForm& form);
    // The first warning about question `index` as the document holds it, for the list;
    // remembered until forgetRows or setRow.
    QString rowWarning(const QuizDocument& document, int index);
    void setRow(int index, const QString& warning) { m_rows.insert(index, warning); }

private:
    QList<FieldWarning> warnings(QuestionValues v, bool* unknownMedia);

    std::optional<MediaLookup> m_media;
    QSet<QString> m_pictures; // looked up
    QSet<QString> m_sounds;
    QHash<int, QString> m_rows;
};

// The whole file's warnings as velmo-check writes them ("FILE:LINE: message" a line), and how
// many there are; empty and 0 when the file has none or cannot be read.
struct FileWarnings
{
    QString text;
    qsizetype count = 0;
};
FileWarnings checkFileWarnings(const QString& path);
