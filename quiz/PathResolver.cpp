#include "PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

// Walks the components of a relative or absolute path, taking at each level the entry of
// that name, or else the first entry (in name order) whose name matches ignoring case.
QString matchIgnoringCase(const QString& path)
{
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const QString direct = QDir(current).filePath(part);
        const bool last = i == parts.size() - 1;
        if (part == u"." || part == u".." || QFileInfo::exists(direct)) {
            current = direct;
            continue;
        }
        const QStringList entries = QDir(current).entryList(
            (last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDir::Name);
        QString found;
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty())
            return QString();
        current = QDir(current).filePath(found);
    }
    return isFile(current) ? current : QString();
}

QString exactOrIgnoringCase(const QString& path)
{
    if (isFile(path))
        return path;
    return matchIgnoringCase(path);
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
    const QDir cwd(currentDir);
    const QString asWritten = cwd.filePath(written);
    if (QString found = exactOrIgnoringCase(asWritten); !found.isEmpty())
        return found;

    const QString slashed = QString(written).replace(u'\\', u'/');
    if (slashed != written) {
        if (QString found = exactOrIgnoringCase(cwd.filePath(slashed)); !found.isEmpty())
            return found;
    }

    if (quizFile.isEmpty())
        return QString();
    const QDir quizDir = QFileInfo(quizFile).absoluteDir();
    if (QDir::isRelativePath(slashed) && !hasDriveLetter(slashed)) {
        if (QString found = exactOrIgnoringCase(quizDir.filePath(slashed)); !found.isEmpty())
            return found;
    }

    if (hasDriveLetter(slashed)) {
        QStringList parts = slashed.mid(2).split(u'/', Qt::SkipEmptyParts);
        while (!parts.isEmpty()) {
            if (QString found = exactOrIgnoringCase(quizDir.filePath(parts.join(u'/')));
                !found.isEmpty())
                return found;
            parts.removeFirst();
        }
    }
    return QString();
}
