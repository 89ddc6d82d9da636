#include "edit/MediaCopy.h"

#include "quiz/PathResolver.h"
#include "quiz/QuizDocument.h"
#include "quiz/QuizFile.h"
#include "quiz/RecordFormat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

namespace {

// The largest file copied: the largest picture the player reads.
constexpr qint64 kLargestCopy = qint64(256) * 1024 * 1024;

// `path` below `folder` with backslashes, or empty when it is not below it.
QString below(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return QString();
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    if (!path.startsWith(prefix) || path.size() == prefix.size())
        return QString();
    QString name = path.mid(prefix.size());
    name.replace(u'/', u'\\');
    return name;
}

// The letters and digits of a name, accents dropped, every other run of characters one "_".
QString plainName(const QString& name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString plain;
    for (const QChar c : decomposed) {
        if (c.isMark())
            continue;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            plain += c;
        else if (!plain.endsWith(u'_'))
            plain += u'_';
    }
    while (plain.startsWith(u'_'))
        plain.remove(0, 1);
    while (plain.endsWith(u'_'))
        plain.chop(1);
    return plain;
}

// The digest of a file's bytes, read without waiting and no further than the largest copy;
// empty when it cannot be read.
QByteArray digestOf(const QString& path)
{
    LimitedFile file(kLargestCopy);
    if (file.openForReading(path) != QuizFileProblem::None)
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 16);
        if (piece.isEmpty())
            break;
        hash.addData(piece);
    }
    if (file.pastLimit() || file.error() != QFileDevice::NoError)
        return QByteArray();
    return hash.result();
}

// The entry of `dir` named `name` in any letter case, as it is written on disk; empty when none.
QString entryIgnoringCase(const QDir& dir, const QString& name)
{
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

// `written` as a path below `folder`, as the player reads it (backslashes or slashes between
// the parts); empty when it leads anywhere else: an absolute path, a drive letter, a "..".
QString pathBelow(const QString& folder, const QString& written)
{
    if (written.startsWith(u'/') || written.startsWith(u'\\') ||
        (written.size() >= 2 && written.at(1) == u':'))
        return QString();
    QStringList parts;
    for (const QString& part : written.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (part == QLatin1String(".."))
            return QString();
        if (!part.isEmpty() && part != QLatin1String("."))
            parts << part;
    }
    return parts.isEmpty() ? QString() : QDir(folder).filePath(parts.join(u'/'));
}

} // namespace

QString quizRelativeName(const QString& file, const QString& quizPath)
{
    const QFileInfo quiz(quizPath);
    const QFileInfo chosen(file);
    // As the paths are written first, so that a folder linked in beside the quiz counts as
    // inside, then with every link followed.
    QString name =
        below(QDir::cleanPath(chosen.absoluteFilePath()), QDir::cleanPath(quiz.absolutePath()));
    if (name.isEmpty())
        name =
            below(chosen.canonicalFilePath(), QFileInfo(quiz.absolutePath()).canonicalFilePath());
    return name;
}

namespace {

// The file the player finds for the name `written` in the quiz at `quizPath`; empty when none.
QString lookUp(const QString& written, const QString& quizPath, MediaKind kind)
{
    QString asLookedUp = written;
    if (kind == MediaKind::Sound) {
        // The player lowers the name of a sound before it looks for it.
        const QString field = written.size() < RecordFields::sound.width
                                  ? written.leftJustified(RecordFields::sound.width)
                                  : written;
        asLookedUp = soundCueName(field).value_or(QString());
    }
    return asLookedUp.isEmpty() ? QString()
                                : resolveQuizPath(asLookedUp, quizPath, QDir::currentPath());
}

} // namespace

bool resolvesTo(const QString& written, const QString& quizPath, const QString& file,
                MediaKind kind)
{
    const QString found = lookUp(written, quizPath, kind);
    const QString target = QFileInfo(file).canonicalFilePath();
    return !found.isEmpty() && !target.isEmpty() && QFileInfo(found).canonicalFilePath() == target;
}

QString copyFolderName(MediaKind kind)
{
    return kind == MediaKind::Picture ? QStringLiteral("Immagini") : QStringLiteral("Suoni");
}

MediaPlace placeMedia(const QString& file, const QString& quizPath, MediaKind kind,
                      const std::function<bool(const QString& name, QString* why)>& fits)
{
    MediaPlace place;
    const QFileInfo chosen(file);
    if (!chosen.isFile()) {
        place.problem = QStringLiteral("«%1» non è un file.").arg(chosen.fileName());
        return place;
    }
    const QString relative = quizRelativeName(file, quizPath);
    QString why;
    if (relative.isEmpty()) {
        place.why = MediaPlace::Why::Outside;
        place.problem = QStringLiteral("«%1» non è nella cartella del quiz né in una sua "
                                       "sottocartella.")
                            .arg(chosen.fileName());
    } else if (!fits(relative, &why)) {
        place.why = MediaPlace::Why::DoesNotFit;
        place.problem =
            QStringLiteral("Il nome «%1» non si può scrivere nel quiz: %2").arg(relative, why);
    } else if (!resolvesTo(relative, quizPath, file, kind)) {
        // Another file of the same name in another letter case would be played in its place.
        place.why = MediaPlace::Why::FoundElsewhere;
        place.problem =
            QStringLiteral("Con il nome «%1» il quiz troverebbe un altro file.").arg(relative);
    } else {
        place.need = MediaPlace::Need::Nothing;
        place.written = relative;
        return place;
    }

    const QDir quizFolder = QFileInfo(quizPath).absoluteDir();
    QString folder = entryIgnoringCase(quizFolder, copyFolderName(kind));
    if (folder.isEmpty())
        folder = copyFolderName(kind);
    const QDir copies(quizFolder.filePath(folder));
    const QStringList taken = copies.exists()
                                  ? copies.entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot)
                                  : QStringList();
    QString base = plainName(chosen.completeBaseName());
    if (base.isEmpty())
        base = kind == MediaKind::Picture ? QStringLiteral("immagine") : QStringLiteral("suono");
    const QString suffix = plainName(chosen.suffix());
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
    QByteArray digest; // of the chosen file, read once a same-named file is found
    for (int n = 1; n < 1000; ++n) {
        const QString number = n == 1 ? QString() : QStringLiteral("_%1").arg(n);
        QString name;
        qsizetype keep = base.size();
        for (;; --keep) {
            if (keep < 1) {
                place.need = MediaPlace::Need::Refused;
                place.problem = QStringLiteral("Nessun nome nella cartella «%1» entra nel quiz: %2")
                                    .arg(folder, why);
                return place;
            }
            QString cut = base.left(keep);
            while (cut.endsWith(u'_'))
                cut.chop(1);
            name = cut + number + extension;
            if (fits(folder + u'\\' + name, &why))
                break;
        }
        // Quizzes go back to Windows, where names differ by more than letter case.
        QString same;
        for (const QString& entry : taken)
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                same = entry;
        place.written = folder + u'\\' + (same.isEmpty() ? name : same);
        place.copyPath = copies.filePath(same.isEmpty() ? name : same);
        if (same.isEmpty()) {
            place.need = MediaPlace::Need::Copy;
            return place;
        }
        if (digest.isEmpty())
            digest = digestOf(file);
        if (!digest.isEmpty() && digestOf(place.copyPath) == digest &&
            fits(place.written, nullptr) &&
            resolvesTo(place.written, quizPath, place.copyPath, kind)) {
            place.need = MediaPlace::Need::Existing;
            return place;
        }
    }
    place.need = MediaPlace::Need::Refused;
    place.problem =
        QStringLiteral("Troppi file con lo stesso nome nella cartella «%1».").arg(folder);
    return place;
}

bool copyMediaFile(const QString& source, const QString& target, QString* error, bool* madeFolder)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (madeFolder)
        *madeFolder = false;
    const QFileInfo to(target);
    if (to.exists() || to.isSymLink())
        return fail(QStringLiteral("«%1» esiste già e non viene sostituito.").arg(to.fileName()));
    LimitedFile in(kLargestCopy);
    if (in.openForReading(source) != QuizFileProblem::None)
        return fail(QStringLiteral("«%1» non si può leggere.").arg(QFileInfo(source).fileName()));
    QDir folder = to.absoluteDir();
    if (!folder.exists()) {
        if (!QDir().mkpath(folder.absolutePath()))
            return fail(
                QStringLiteral("La cartella «%1» non si può creare.").arg(folder.dirName()));
        if (madeFolder)
            *madeFolder = true;
    }
    const auto undoFolder = [&] {
        if (madeFolder && *madeFolder)
            QDir().rmdir(folder.absolutePath());
    };
    // Written under another name and moved into place only when whole; the move never
    // replaces a file that appeared meanwhile.
    QTemporaryFile out(folder.filePath(QStringLiteral(".velmo-copia-XXXXXX")));
    if (!out.open()) {
        undoFolder();
        return fail(
            QStringLiteral("Nella cartella «%1» non si può scrivere.").arg(folder.dirName()));
    }
    bool written = true;
    while (written && !in.atEnd()) {
        const QByteArray piece = in.read(1 << 16);
        if (piece.isEmpty())
            break;
        written = out.write(piece) == piece.size();
    }
    const QString name = QFileInfo(source).fileName();
    if (in.pastLimit()) {
        out.remove();
        undoFolder();
        return fail(QStringLiteral("«%1» è troppo grande (oltre 256 MB).").arg(name));
    }
    if (!written || !out.flush() || in.error() != QFileDevice::NoError) {
        out.remove();
        undoFolder();
        return fail(QStringLiteral("La copia di «%1» non è riuscita.").arg(name));
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    if (!out.rename(target)) {
        out.remove();
        undoFolder();
        return fail(
            QFileInfo::exists(target)
                ? QStringLiteral("«%1» esiste già e non viene sostituito.").arg(to.fileName())
                : QStringLiteral("«%1» non si può scrivere.").arg(to.fileName()));
    }
    out.setAutoRemove(false);
    return true;
}

void MediaCopies::add(const QString& path, bool madeFolder)
{
    m_copies.append({path, digestOf(path), madeFolder});
}

void MediaCopies::discard()
{
    for (const Copy& copy : std::as_const(m_copies)) {
        // A file changed since it was copied is somebody's work now: it stays.
        if (copy.digest.isEmpty() || digestOf(copy.path) != copy.digest)
            continue;
        QFile::remove(copy.path);
        if (copy.madeFolder)
            QDir().rmdir(QFileInfo(copy.path).absolutePath()); // only when empty
    }
    m_copies.clear();
}

QList<MediaLeftBehind> mediaLeftBehind(const QuizDocument& document, const QString& oldQuiz,
                                       const QString& newQuiz)
{
    QList<MediaLeftBehind> left;
    QSet<QString> seen;
    const QString newFolder = QFileInfo(newQuiz).absolutePath();
    const auto look = [&](const std::optional<QString>& name, MediaKind kind) {
        if (!name || name->trimmed().isEmpty())
            return;
        const QString written = name->trimmed();
        const QString key = (kind == MediaKind::Sound ? u'S' : u'P') + written;
        if (seen.contains(key))
            return;
        seen.insert(key);
        const QString source = lookUp(written, oldQuiz, kind);
        if (source.isEmpty() || !lookUp(written, newQuiz, kind).isEmpty())
            return;
        left.append({written, source, pathBelow(newFolder, written), kind});
    };
    for (int index = 0; index < document.questionCount(); ++index) {
        const QuizQuestion question = document.question(index);
        look(question.picture, MediaKind::Picture);
        look(question.sound, MediaKind::Sound);
    }
    return left;
}

QStringList carryMediaFiles(const QList<MediaLeftBehind>& left, const QString& newQuiz)
{
    const QDir newFolder = QFileInfo(newQuiz).absoluteDir();
    QStringList failed;
    for (const MediaLeftBehind& file : left) {
        // A copy made for an earlier name may serve this one too.
        if (file.target.isEmpty() || !lookUp(file.written, newQuiz, file.kind).isEmpty())
            continue;
        // Into the folders already there whose names differ only in letter case, rather than
        // beside them: "SUONI\a.wav" after "Suoni\b.wav" goes into "Suoni".
        QStringList parts = newFolder.relativeFilePath(file.target).split(u'/');
        QDir at = newFolder;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            const QString existing = entryIgnoringCase(at, parts.at(i));
            if (existing.isEmpty())
                break;
            parts[i] = existing;
            at.setPath(at.filePath(existing));
        }
        QString error;
        if (!copyMediaFile(file.source, newFolder.filePath(parts.join(u'/')), &error))
            failed << QStringLiteral("«%1»: %2").arg(file.written, error);
    }
    return failed;
}
