#pragma once

#include "quiz/SoundSignatures.h"

#include "quiz/TextDecoding.h"

#include <QByteArrayView>
#include <QString>

// Why a file cannot be played as a quiz.
enum class QuizFileProblem {
    None,
    Missing,
    PermissionDenied,
    Folder,
    NotRegularFile,
    Unreadable,
    Empty,    // read, but there is not even a first item
    NotAQuiz, // a picture, a sound, a document or an archive, by its first bytes
    TooLarge, // larger than any quiz can be; the message gives the limit
};

struct QuizFileRead
{
    QuizFileProblem problem = QuizFileProblem::None;
    QString kind; // NotAQuiz: what the file is, as in "un'immagine JPEG"
    QString text; // None: the text a quiz reader sees (quizText)
    QuizTextEncoding encoding = QuizTextEncoding::Utf8;
    qsizetype mostBytesHeld = 0; // the most bytes of the file held at once while reading it
};

// What tells, without reading it, that a quiz file was changed, replaced or removed: whether it
// is there, its size and its last modification time.
struct QuizFileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modified = 0; // milliseconds since the epoch
    bool operator==(const QuizFileStamp& other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified;
    }
    bool operator!=(const QuizFileStamp& other) const { return !(*this == other); }
};

// The stamp of the file at path as it is now; one look at the file system, nothing read.
QuizFileStamp quizFileStamp(const QString& path);

// Reads the file at path whole as quiz text (readQuizText: a piece at a time, never all its
// bytes beside the text), or says why it cannot be a quiz. Only a regular file is opened, so a
// pipe or a device can never block or flood the program.
QuizFileRead readQuizFile(const QString& path);

// What the first bytes of a file say it is when it is a picture, a sound, a document or an
// archive that a teacher may pick by mistake ("un'immagine JPEG", "un documento di Word",
// "un archivio ZIP", ...); empty when the bytes may be text.
QString nonTextFileKind(QByteArrayView bytes);

// The file's own name as the user knows it, also for a path that ends in "." or "/".
QString quizFileName(const QString& path);

// The message that tells the user why the file named `name` cannot be opened as a quiz.
QString quizFileProblemText(const QuizFileRead& read, const QString& name);
