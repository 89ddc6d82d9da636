#pragma once

// Putting a picture or sound file the teacher chose into a quiz: the name the quiz writes for it,
// and, when that name cannot be written, a copy beside the quiz under a name that can.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QuizDocument;

enum class MediaKind { Picture, Sound };

// The name a quiz writes for `file`, relative to the folder of `quizPath` with backslashes as the
// player reads it ("Immagini\cane.jpg"); empty when the file lies outside that folder. Links are
// followed on both sides, so a file reached through a link into the folder counts as inside.
QString quizRelativeName(const QString& file, const QString& quizPath);

// Whether the player, looking up `written` in the quiz at `quizPath`, finds `file` itself.
// A sound name is looked up as the player forms it: in lower case.
bool resolvesTo(const QString& written, const QString& quizPath, const QString& file,
                MediaKind kind);

// The folder beside a quiz that copies go into: "Immagini" for pictures, "Suoni" for sounds.
QString copyFolderName(MediaKind kind);

// Where a chosen file goes and what the quiz writes for it.
struct MediaPlace
{
    enum class Need {
        Nothing,  // `written` names the file where it is
        Copy,     // a copy at `copyPath`, named `written`
        Existing, // the same bytes already lie at `copyPath`, named `written`: no copy needed
        Refused,  // nothing can be done: `problem` says why
    };
    enum class Why { Fits, Outside, DoesNotFit, FoundElsewhere };

    Need need = Need::Refused;
    Why why = Why::Fits;
    QString written;  // the name for the field
    QString copyPath; // the copy's absolute path (Copy and Existing)
    QString problem;  // why a copy is needed or nothing can be done, in the user's words
};

// Decides where `file` goes for the quiz at `quizPath`. `fits` says whether a name can be written
// in the field (its length, the characters the file can hold), with the reason when not. A name
// that does not fit, a file outside the quiz's folder or one the player would not find under
// its name is given a copy in copyFolderName beside the quiz: the name keeps the letters and
// digits of the file's name (accents dropped, anything else one "_"), cut to fit, with "_2",
// "_3"… added where a different file has the name already. A file with the same bytes already
// there is used as it is. Reads folders and, to compare, files; writes nothing.
MediaPlace placeMedia(const QString& file, const QString& quizPath, MediaKind kind,
                      const std::function<bool(const QString& name, QString* why)>& fits);

// A picture or sound a quiz names that was found from where the quiz was and is not found from
// where it is saved now.
struct MediaLeftBehind
{
    QString written; // the name in the quiz
    QString source;  // the file it named from the old place
    QString target;  // a copy's place under the same name beside the new quiz; empty when the
                     // name leads out of the quiz's folder ("..", an absolute path)
    MediaKind kind = MediaKind::Picture;
};

// The pictures and sounds of `document` (each name once) that the player finds for the quiz at
// `oldQuiz` and would not find for the quiz at `newQuiz`. Reads folders; writes nothing.
QList<MediaLeftBehind> mediaLeftBehind(const QuizDocument& document, const QString& oldQuiz,
                                       const QString& newQuiz);

// Copies the files of `left` beside the quiz at `newQuiz` under their names, each unless a name
// leads out of the quiz's folder or a copy made for an earlier name serves it already; a folder
// whose name differs only in letter case is used rather than made a second time. Never replaces
// a file. Returns the names that could not be copied, each with the reason.
QStringList carryMediaFiles(const QList<MediaLeftBehind>& left, const QString& newQuiz);

// Copies `source` to `target` (making its folder when missing) without ever replacing a file:
// false with the reason when the target exists or anything fails, and nothing half-written is
// left. `madeFolder` tells whether the folder was made for it.
bool copyMediaFile(const QString& source, const QString& target, QString* error,
                   bool* madeFolder = nullptr);

// The copies of files made for an edit that is not saved yet: kept when the edit is saved,
// removed when it is thrown away, each only while it still holds the bytes it was made with.
class MediaCopies
{
public:
    void add(const QString& path, bool madeFolder);
    // The edit was saved: the copies belong to the quiz now.
    void keep() { m_copies.clear(); }
    // The edit was thrown away: removes the copies (and a folder made for them, when empty).
    void discard();
    bool isEmpty() const { return m_copies.isEmpty(); }

private:
    struct Copy
    {
        QString path;
        QByteArray digest;
        bool madeFolder = false;
    };
    QList<Copy> m_copies;
};
