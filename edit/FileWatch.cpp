#include "edit/FileWatch.h"

#include "quiz/QuizDocument.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kSettleMs = 200;

} // namespace

FileWatch::FileWatch(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &FileWatch::check);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A file renamed over the quiz, or the quiz back after it was removed.
        if (!m_watcher.files().contains(m_path) || QFileInfo::exists(m_path))
            m_settle.start();
    });
}

void FileWatch::watch(const QString& path)
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_settle.stop();
    m_path = path;
    if (path.isEmpty())
        return;
    m_watcher.addPath(path);
    m_watcher.addPath(QFileInfo(path).absolutePath());
}

void FileWatch::check()
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    // Only a plain file is read: a pipe put in its place would never end.
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return; // removed: a file that comes back at the same name is noticed through the folder
    if (!m_watcher.files().contains(m_path))
        m_watcher.addPath(m_path); // a new file at the same name
    const QByteArray bytes = file.read(QuizDocument::kLargestFile + 1);
    if (bytes == m_known)
        return;
    m_known = bytes; // asked once for each new content
    emit changedOnDisk();
}
