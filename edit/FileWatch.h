#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Watches the open quiz file for changes made by other programs. A file replaced whole (written
// to a new file and renamed over it) is watched again, through its folder. Contents equal to the
// editor's own (its own save) are no change.
class FileWatch : public QObject
{
    Q_OBJECT

public:
    explicit FileWatch(QObject* parent = nullptr);

    // Watches `path` from now on; nothing for an empty path.
    void watch(const QString& path);
    // The bytes the editor knows the file to hold: read or written by itself.
    void setKnown(QByteArray bytes) { m_known = std::move(bytes); }

signals:
    // The file holds bytes other than the known ones.
    void changedOnDisk();

private:
    void check();

    QFileSystemWatcher m_watcher;
    QString m_path;
    QByteArray m_known;
    QTimer m_settle; // lets a writer finish before the file is read
};
