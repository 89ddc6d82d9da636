#pragma once

#include "quiz/SoundSignatures.h"

#include "quiz/TextDecoding.h"

#include <QByteArrayView>
#include <QFile>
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
    Loop,     // a symbolic link that leads back to itself, directly or through others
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

// A file name's bytes as the file system holds them, and back. A name that is not UTF-8 (written
// by an old Windows program in its code page) keeps each byte that is not part of UTF-8 as a
// character of its own, U+DC80 to U+DCFF, so that the file can be opened again by its bytes;
// QFile::encodeName would turn such bytes into U+FFFD and lose them. Every file the program
// reads is opened through these (LimitedFile, the path lookup).
QByteArray fileNameBytes(const QString& name);
QString fileNameFromBytes(const QByteArray& bytes);

// What stands at a path, by the file system.
enum class FileKind { Regular, Folder, Pipe, Socket, Device };

// A file the program reads (a quiz or a picture), opened so that what stands at its path cannot
// block or flood the program: it is opened without waiting (a pipe or a terminal never holds it
// up), judged by the opened descriptor rather than by the path (a pipe put in place of the file
// between a look and the opening is seen for what it is), and never read past limit + 1 bytes.
// A file that reports a size of 0 but never ends (/proc/self/pagemap) fails to read there
// instead of filling the memory, and so does one that grew past the limit after its size was
// taken.
class LimitedFile : public QFile
{
public:
    explicit LimitedFile(qint64 limit) : m_limit(limit) {}

    // Opens path for reading when it is a regular file: None, or the problem (Missing,
    // PermissionDenied, Folder, NotRegularFile, Loop, Unreadable). kind() then tells what stands
    // there, also when it is not a regular file.
    QuizFileProblem openForReading(const QString& path);
    FileKind kind() const { return m_kind; }
    // True once a read went past the limit: the read failed for that.
    bool pastLimit() const { return m_pastLimit; }

    bool seek(qint64 pos) override;
    // At the end once the file's reported size is read, or, for a file that reports none (a
    // size of 0, as /proc files do), once a read found nothing more.
    bool atEnd() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    qint64 m_limit;
    qint64 m_at = 0; // where the next readData reads from
    bool m_pastLimit = false;
    bool m_sawEnd = false;
    FileKind m_kind = FileKind::Regular;
};

// Reads the file at path whole as quiz text (readQuizText: a piece at a time, never all its
// bytes beside the text), or says why it cannot be a quiz. Only a regular file is read, through
// LimitedFile, so a pipe or a device can never block or flood the program.
QuizFileRead readQuizFile(const QString& path);

// The same judgement of a file's contents held in memory: too large, not a quiz by its first
// bytes, empty, or the text a quiz reader sees.
QuizFileRead readQuizBytes(const QByteArray& bytes);

// What the first bytes of a file say it is when it is a picture, a sound, a document or an
// archive that a teacher may pick by mistake ("un'immagine JPEG", "un documento di Word",
// "un archivio ZIP", ...); empty when the bytes may be text.
QString nonTextFileKind(QByteArrayView bytes);

// The file's own name as the user knows it, also for a path that ends in "." or "/".
QString quizFileName(const QString& path);

// The message that tells the user why the file named `name` cannot be opened as a quiz.
QString quizFileProblemText(const QuizFileRead& read, const QString& name);
