#include "PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

// The file that parts[index..] name below dir: at each level the entry of that exact name,
// else every entry whose name matches ignoring case, in name order. Each candidate is followed
// down to the end, since two folders may differ only in case and one of them may lack the
// file, and an entry of the right name may be a folder where a file is wanted.
QString findBelow(const QString& dir, const QStringList& parts, qsizetype index)
{
    const QString& part = parts.at(index);
    const bool last = index == parts.size() - 1;
    const auto follow = [&](const QString& path) -> QString {
        if (last)
            return isFile(path) ? path : QString();
        return QFileInfo(path).isDir() ? findBelow(path, parts, index + 1) : QString();
    };

    const QString direct = QDir(dir).filePath(part);
    if (QString found = follow(direct); !found.isEmpty())
        return found;
    if (part == u"." || part == u"..")
        return QString();
    const QStringList entries = QDir(dir).entryList(
        (last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name);
    for (const QString& entry : entries) {
        if (entry == part || entry.compare(part, Qt::CaseInsensitive) != 0)
            continue;
        if (QString found = follow(QDir(dir).filePath(entry)); !found.isEmpty())
            return found;
    }
    return QString();
}

QString exactOrIgnoringCase(const QString& path)
{
    if (isFile(path))
        return path;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    return findBelow(path.startsWith(u'/') ? QStringLiteral("/") : QStringLiteral("."), parts, 0);
}

bool hasDriveLetter(const QString& path)
{
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter();
}

} // namespace

QString resolveQuizPath(const QString& written, const QString& quizFile, const QString& currentDir)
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
            if (QString found = exactOrIgnoringCase(path); !found.isEmpty())
                return found;
        }
    }

    const bool drive = hasDriveLetter(slashed);
    if (quizFile.isEmpty() || (!drive && QDir::isRelativePath(slashed)))
        return QString();

    // An absolute path from another machine ("C:\Quiz\img\a.bmp", "\Quiz\img\a.bmp",
    // "\\server\Quiz\img\a.bmp"): the quiz was moved with its files, so its trailing parts
    // are looked for in the quiz file's folder, the longest first.
    const QDir quizDir = folders.first();
    QStringList parts = (drive ? slashed.mid(2) : slashed).split(u'/', Qt::SkipEmptyParts);
    while (!parts.isEmpty()) {
        if (QString found = exactOrIgnoringCase(quizDir.filePath(parts.join(u'/')));
            !found.isEmpty())
            return found;
        parts.removeFirst();
    }
    return QString();
}
