#include "quiz/PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <utility>

namespace {

// What a lookup is after: the regular file the player opens, or, to say what stands in its
// place, any entry at all (a folder, a device, a pipe ...).
enum class Wanted { RegularFile, AnyEntry };

bool isWanted(const QString& path, Wanted wanted)
{
    const QFileInfo info(path);
    return wanted == Wanted::RegularFile ? info.isFile() : info.exists();
}

// One search for the components of a path below a folder. A folder reached twice for the same
// component (through two names that differ only in case, or a link back to a folder already
// searched) is searched once: without that, each pair of case twins on the way would double
// the work, and twin links to "." would make it grow exponentially with the path.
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
    QString findBelow(const QString& dir, qsizetype index)
    {
        std::pair<QString, qsizetype> key{QFileInfo(dir).canonicalFilePath(), index};
        if (key.first.isEmpty() || m_visited.contains(key))
            return QString();
        m_visited.insert(std::move(key));

        const QString& part = m_parts.at(index);
        const bool last = index == m_parts.size() - 1;
        const auto follow = [&](const QString& path) -> QString {
            if (last)
                return isWanted(path, m_wanted) ? path : QString();
            return QFileInfo(path).isDir() ? findBelow(path, index + 1) : QString();
        };

        const QString direct = QDir(dir).filePath(part);
        if (QString found = follow(direct); !found.isEmpty())
            return found;
        if (part == u"." || part == u"..")
            return QString();
        if (m_cost)
            ++m_cost->folderListings;
        const QDir::Filters kinds = !last                             ? QDir::Dirs
                                    : m_wanted == Wanted::RegularFile ? QDir::Files
                                                                      : QDir::AllEntries;
        const QStringList entries = QDir(dir).entryList(
            kinds | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& entry : entries) {
            if (entry == part || entry.compare(part, Qt::CaseInsensitive) != 0)
                continue;
            if (QString found = follow(QDir(dir).filePath(entry)); !found.isEmpty())
                return found;
        }
        return QString();
    }

private:
    const QStringList& m_parts;
    Wanted m_wanted;
    PathLookupCost* m_cost;
    QSet<std::pair<QString, qsizetype>> m_visited; // canonical folder, component index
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

// The file at path, or, when no file has that exact path, the file found ignoring case.
QString exactOrIgnoringCase(const QString& path, Wanted wanted, PathLookupCost* cost)
{
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = plainParts(path);
    if (parts.isEmpty())
        return QString();
    if (QString plain = joined(parts, absolute); isWanted(plain, wanted))
        return plain;
    CaseSearch search(parts, wanted, cost);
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
            if (QString found = exactOrIgnoringCase(path, wanted, cost); !found.isEmpty())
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
        if (isWanted(plain, wanted))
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
