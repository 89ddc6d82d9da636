/*
 * Looks up the pictures and sounds a quiz names and turns what stands in the way of showing or
 * playing them into Italian warnings. Each public lookup first asks its cache, keyed by the text
 * given, and only on a miss runs the matching private lookup, which resolves the path against the
 * quiz file and the current folder. Where no usable file is found, a second look tells a name with
 * nothing behind it from a folder, pipe or looping link, so the warning can be "missing" or
 * "unreadable". A lookup without a problem is cached like the others.
 */
#include "check/MediaLookup.h"

#include "display/PictureFile.h"
#include "quiz/PathResolver.h"
#include "quiz/QuizFile.h"
#include "quiz/SoundSignatures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <cerrno>

#include <sys/stat.h>

namespace {

// Why the player will not show a picture as it is, in the checker's words; empty when it will.
QString pictureProblem(const PictureCheck& check)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // status added later without its message.
    switch (check.status) {
    case PictureStatus::Shown:
        break;
    case PictureStatus::Missing:
        return QStringLiteral("immagine non trovata");
    case PictureStatus::Folder:
        return QStringLiteral("immagine non leggibile (è una cartella, non un file)");
    case PictureStatus::Device:
        return QStringLiteral("immagine non leggibile (è un dispositivo, non un file)");
    case PictureStatus::Pipe:
        return QStringLiteral("immagine non leggibile (è una pipe, non un file)");
    case PictureStatus::Socket:
        return QStringLiteral("immagine non leggibile (è un socket, non un file)");
    case PictureStatus::NoPermission:
        return QStringLiteral("immagine non leggibile (permesso negato)");
    case PictureStatus::NotAPicture:
        return QStringLiteral("immagine non leggibile (non è un'immagine di un formato noto)");
    case PictureStatus::TooLarge:
        // The limit is asked of Qt when the message is built, in megabytes, so the text follows
        // the setting in force.
        return QStringLiteral("immagine troppo grande da mostrare (%1 x %2 pixel, oltre i %3 MB "
                              "che il programma decodifica)")
            .arg(check.size.width())
            .arg(check.size.height())
            .arg(QImageReader::allocationLimit());
    case PictureStatus::Damaged:
        return check.partlyShown
                   ? QStringLiteral("immagine incompleta o danneggiata (sarà mostrata solo in "
                                    "parte)")
                   : QStringLiteral("immagine danneggiata (il riquadro resterà vuoto)");
    }
    return QString();
}

// What stands at a path where no regular file was found, as the media messages name it
// ("è una pipe, non un file"); empty when nothing does.
QString entryKind(const QString& path)
{
    struct stat info = {};
    if (path.isEmpty())
        return QString();
    // stat follows symbolic links, so a link to a folder is named as a folder. A link whose target
    // is gone fails with an error other than ELOOP and gives the empty string, which callers
    // report as missing.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return errno == ELOOP
                   ? QStringLiteral("è un collegamento simbolico che rimanda a sé stesso")
                   : QString();
    }
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("è una cartella, non un file");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("è una pipe, non un file");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("è un socket, non un file");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("è un dispositivo, non un file");
    // A regular file ends here too, and so has no kind to name.
    return QString();
}

} // namespace

// The reference is to the cached entry itself. A later lookup can insert into the same container,
// so copy what must outlast it.
const MediaLookup::Picture& MediaLookup::picture(const QString& written)
{
    auto it = m_pictures.find(written);
    if (it == m_pictures.end())
        it = m_pictures.insert(written, lookUpPicture(written));
    return *it;
}

const std::optional<MediaProblem>& MediaLookup::sound(const QString& name)
{
    auto it = m_sounds.find(name);
    if (it == m_sounds.end())
        it = m_sounds.insert(name, lookUpSound(name));
    return *it;
}

MediaLookup::Picture MediaLookup::lookUpPicture(const QString& written) const
{
    // The second search runs only when the first finds nothing; it can still return an entry that
    // is not a regular file, which the picture check then classifies.
    QString found = resolveQuizPath(written, m_quizPath, QDir::currentPath());
    if (found.isEmpty())
        found = findQuizPathEntry(written, m_quizPath, QDir::currentPath());
    const PictureCheck check =
        found.isEmpty() ? PictureCheck{} : checkPictureFile(found, PictureDepth::Decode);
    Picture picture;
    // The size is kept whether or not a problem follows.
    picture.size = check.size;
    // An entry found that no file stands behind: a link that leads back to itself.
    if (const QString kind = check.status == PictureStatus::Missing ? entryKind(found) : QString();
        !kind.isEmpty()) {
        picture.problem =
            MediaProblem{Warn::PictureUnreadable,
                         QStringLiteral("immagine non leggibile (%1): %2").arg(kind, written)};
    } else if (const QString problem = pictureProblem(check); !problem.isEmpty()) {
        // Missing arrives here only when entryKind had nothing to name, so it means that nothing
        // usable stands at the path.
        picture.problem = MediaProblem{
            check.status == PictureStatus::Missing ? Warn::PictureMissing : Warn::PictureUnreadable,
            QStringLiteral("%1: %2").arg(problem, written)};
    }
    return picture;
}

std::optional<MediaProblem> MediaLookup::lookUpSound(const QString& name) const
{
    const QString found = resolveQuizPath(name, m_quizPath, QDir::currentPath());
    if (found.isEmpty()) {
        const QString kind = entryKind(findQuizPathEntry(name, m_quizPath, QDir::currentPath()));
        if (!kind.isEmpty())
            return MediaProblem{Warn::SoundUnreadable,
                                QStringLiteral("suono non leggibile (%1): %2").arg(kind, name)};
        return MediaProblem{Warn::SoundMissing, QStringLiteral("suono non trovato: %1").arg(name)};
    }
    // Opened without waiting and read no further than the player reads a sound, so that a pipe
    // put in the file's place or a file that never ends cannot stall the check.
    LimitedFile file(kLargestSoundFile);
    const bool opened = file.openForReading(found) == QuizFileProblem::None;
    // Twelve bytes reach the end of a WAV signature: "RIFF", a four-byte length, then "WAVE". A
    // file that did not open leaves this empty and goes through the same format test.
    const QByteArray head = opened ? file.read(12) : QByteArray();
    if (!isWaveSound(head) && !isMidiSound(head))
        return MediaProblem{Warn::SoundUnreadable,
                            QStringLiteral("suono non leggibile (né WAV né MIDI): %1").arg(name)};
    const auto tooLarge = [&name] {
        return MediaProblem{
            Warn::SoundUnreadable,
            QStringLiteral("suono troppo grande (oltre 32 MB), non sarà suonato: %1").arg(name)};
    };
    // A file of exactly the limit passes. For a WAV this is the last test, as its sound data is
    // not read here.
    if (file.size() > kLargestSoundFile)
        return tooLarge();
    if (!isMidiSound(head))
        return std::nullopt;
    // The head is put back in front because reading has moved past it, and the chunks must be
    // walked from the first byte: a standard MIDI header chunk takes 14 bytes, so the 12 already
    // read end inside it.
    const QByteArray tune = head + file.readAll();
    // The size reported before reading may not tell how much the file yields, so the limit is
    // tested again on what was read, before the chunks are judged on a tune cut short.
    if (file.pastLimit())
        return tooLarge();
    // The player refuses a tune whose chunks run past the end of the file: it stays silent.
    if (!midiChunksFit(tune))
        return MediaProblem{
            Warn::SoundUnreadable,
            QStringLiteral("suono MIDI incompleto o danneggiato, non sarà suonato: %1").arg(name)};
    return std::nullopt;
}
