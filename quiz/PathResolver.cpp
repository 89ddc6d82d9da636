#include "quiz/PathResolver.h"

#include "quiz/QuizFile.h"
#include "quiz/TextDecoding.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <set>
#include <tuple>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// What a lookup is after: the regular file the player opens, or, to say what stands in its
// place, any entry at all (a folder, a device, a pipe ...).
enum class Wanted { RegularFile, AnyEntry };

// The file system's answer for path, following links; false when nothing is there.
bool lookAt(const QString& path, struct stat* info, PathLookupCost* cost)
{
    if (cost)
        ++cost->entriesLookedAt;
    return ::stat(fileNameBytes(path).constData(), info) == 0;
}

bool isWanted(const QString& path, Wanted wanted, PathLookupCost* cost)
{
    struct stat info = {};
    if (!lookAt(path, &info, cost)) {
        // A link that leads back to itself is an entry too, though no file stands behind it;
        // a path through such a link is not.
        struct stat link = {};
        return wanted == Wanted::AnyEntry && errno == ELOOP &&
               ::lstat(fileNameBytes(path).constData(), &link) == 0 && S_ISLNK(link.st_mode);
    }
    return wanted == Wanted::AnyEntry || S_ISREG(info.st_mode);
}

QString inFolder(const QString& dir, const QString& name)
{
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// A name read from a folder, as the lookup compares it: fileNameFromBytes, and for a name that
// is not UTF-8 also its Windows-1252 reading.
struct FolderName
{
    QString name;
    QString windows1252;
    bool matches(const QString& part) const
    {
        return name.compare(part, Qt::CaseInsensitive) == 0 ||
               (!windows1252.isEmpty() && windows1252.compare(part, Qt::CaseInsensitive) == 0);
    }
};

FolderName folderName(const char* entry)
{
    const QByteArray bytes(entry);
    FolderName read{fileNameFromBytes(bytes), QString()};
    if (read.name.toUtf8() != bytes)
        read.windows1252 = decodeQuizText(bytes);
    return read;
}

// One search for the components of a path below a folder. A folder reached twice for the same
// component (through two names that differ only in case, or a link back to a folder already
// searched) is searched once: without that, each pair of case twins on the way would double
// the work, and twin links to "." would make it grow exponentially with the path. Folders are
// known by device and inode, one look each, so the work grows with the path's length alone.
class CaseSearch
{
public:
    CaseSearch(const QStringList& parts, Wanted wanted, PathLookupCost* cost)
        : m_parts(parts), m_wanted(wanted), m_cost(cost)
    {
    }

    // The file that parts[index..] name below dir: at each level the entry of that exact name,
    // else every entry whose name matches ignoring case, in name order. Each candidate is
    // followed down to the end, since two folders may differ only in case and one of them may
    // lack the file, and an entry of the right name may be a folder where a file is wanted.
    // Only the entries whose names match are looked at, however many the folder holds.
    QString findBelow(const QString& dir, qsizetype index)
    {
        struct stat info = {};
        if (!lookAt(dir, &info, m_cost) || !S_ISDIR(info.st_mode))
            return QString();
        return searchFolder(dir, info, index);
    }

private:
    QString searchFolder(const QString& dir, const struct stat& info, qsizetype index)
    {
        const Key key{quint64(info.st_dev), quint64(info.st_ino), index};
        if (m_visited.count(key) != 0)
            return QString();
        m_visited.insert(key);

        const QString& part = m_parts.at(index);
        const bool last = index == m_parts.size() - 1;
        const auto follow = [&](const QString& path) -> QString {
            if (last)
                return isWanted(path, m_wanted, m_cost) ? path : QString();
            struct stat below = {};
            if (!lookAt(path, &below, m_cost) || !S_ISDIR(below.st_mode))
                return QString();
            return searchFolder(path, below, index + 1);
        };

        if (QString found = follow(inFolder(dir, part)); !found.isEmpty())
            return found;
        if (part == u"." || part == u"..")
            return QString();
        if (m_cost)
            ++m_cost->folderListings;
        // Names in plain ASCII, nearly all of them, are compared by their bytes; any other is
        // decoded first.
        const QByteArray partBytes = part.toUtf8();
        const bool asciiPart = isAscii(partBytes);
        QStringList matches;
        if (DIR* folder = ::opendir(fileNameBytes(dir).constData())) {
            while (const dirent* entry = ::readdir(folder)) {
                const char* bytes = entry->d_name;
                if (qstrcmp(bytes, ".") == 0 || qstrcmp(bytes, "..") == 0)
                    continue;
                if (asciiPart && isAscii(bytes)) {
                    if (qstrlen(bytes) == uint(partBytes.size()) &&
                        qstrnicmp(bytes, partBytes.constData(), partBytes.size()) == 0 &&
                        partBytes != bytes)
                        matches.append(QString::fromLatin1(bytes));
                    continue;
                }
                const FolderName name = folderName(bytes);
                if (name.name != part && name.matches(part))
                    matches.append(name.name);
            }
            ::closedir(folder);
        }
        std::sort(matches.begin(), matches.end());
        for (const QString& entry : std::as_const(matches)) {
            if (QString found = follow(inFolder(dir, entry)); !found.isEmpty())
                return found;
        }
        return QString();
    }

    using Key = std::tuple<quint64, quint64, qsizetype>; // device, inode, component index
    const QStringList& m_parts;
    Wanted m_wanted;
    PathLookupCost* m_cost;
    std::set<Key> m_visited;
};

// The components of path with "." and ".." taken on the text, as Windows takes them: a ".."
// removes the component before it, and at the root it stays at the root. Only a relative path
// keeps its leading ".." components.
QStringList plainParts(const QString& path)
{
    const bool absolute = path.startsWith(u'/');
    QStringList parts;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!parts.isEmpty() && parts.constLast() != u"..")
                parts.removeLast();
            else if (!absolute)
                parts.append(part);
            continue;
        }
        parts.append(part);
    }
    return parts;
}

QString joined(const QStringList& parts, bool absolute)
{
    return (absolute ? QStringLiteral("/") : QString()) + parts.join(u'/');
}

// The file that name (absolute, or relative to base) names, or, when no file has that exact
// path, the file found ignoring case. Only the components that come from name are matched
// ignoring case: the folders of base that it keeps are taken as they are, so a lookup never
// reads the folders above the quiz (/, /tmp, a home folder full of files).
QString exactOrIgnoringCase(const QString& base, const QString& name, Wanted wanted,
                            PathLookupCost* cost)
{
    const QString path = QDir::isAbsolutePath(name) ? name : inFolder(base, name);
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = plainParts(path);
    if (parts.isEmpty())
        return QString();
    if (QString plain = joined(parts, absolute); isWanted(plain, wanted, cost))
        return plain;
    qsizetype kept = 0;
    if (!QDir::isAbsolutePath(name) && absolute) {
        const QStringList baseParts = plainParts(base);
        while (kept < baseParts.size() && kept < parts.size() - 1 &&
               parts.at(kept) == baseParts.at(kept))
            ++kept;
    }
    CaseSearch search(parts, wanted, cost);
    if (kept > 0)
        return search.findBelow(joined(parts.mid(0, kept), true), kept);
    return search.findBelow(absolute ? QStringLiteral("/") : QStringLiteral("."), 0);
}

bool hasDriveLetter(const QString& path)
{
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter();
}

QString lookUp(const QString& written, const QString& quizFile, const QString& currentDir,
               Wanted wanted, PathLookupCost* cost)
{
    if (written.isEmpty())
        return QString();
    const QString slashed = QString(written).replace(u'\\', u'/');

    // A relative name is first looked for beside the quiz (quizzes travel with their picture
    // folders, and the program may be started anywhere), then in the current folder; an
    // absolute name is the same in both.
    QList<QDir> folders;
    if (!quizFile.isEmpty())
        folders.append(QFileInfo(quizFile).absoluteDir());
    folders.append(QDir(currentDir));
    QStringList tried;
    for (const QDir& folder : folders) {
        for (const QString& name : {written, slashed}) {
            const QString path = folder.filePath(name);
            if (tried.contains(path))
                continue;
            tried.append(path);
            if (QString found = exactOrIgnoringCase(folder.absolutePath(), name, wanted, cost);
                !found.isEmpty())
                return found;
        }
    }

    const bool drive = hasDriveLetter(slashed);
    if (quizFile.isEmpty() || (!drive && QDir::isRelativePath(slashed)))
        return QString();

    // An absolute path from another machine ("C:\Quiz\img\a.bmp", "\Quiz\img\a.bmp",
    // "\\server\Quiz\img\a.bmp"): the quiz was moved with its files, so its trailing parts
    // are looked for in the quiz file's folder, the longest first.
    // Every trailing part is looked for in one search, so a folder already searched for a
    // component is not searched again for a shorter tail.
    const QStringList quizDirParts = plainParts(folders.first().absolutePath());
    const QStringList tail = plainParts(u'/' + (drive ? slashed.mid(2) : slashed));
    const QStringList parts = quizDirParts + tail;
    const QString quizDir = joined(quizDirParts, true);
    CaseSearch search(parts, wanted, cost);
    for (qsizetype first = quizDirParts.size(); first < parts.size(); ++first) {
        QString plain = quizDir + u'/' + joined(parts.mid(first), false);
        if (isWanted(plain, wanted, cost))
            return plain;
        if (QString found = search.findBelow(quizDir, first); !found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace

QString resolveQuizPath(const QString& written, const QString& quizFile, const QString& currentDir,
                        PathLookupCost* cost)
{
    return lookUp(written, quizFile, currentDir, Wanted::RegularFile, cost);
}

QString findQuizPathEntry(const QString& written, const QString& quizFile,
                          const QString& currentDir, PathLookupCost* cost)
{
    return lookUp(written, quizFile, currentDir, Wanted::AnyEntry, cost);
}
