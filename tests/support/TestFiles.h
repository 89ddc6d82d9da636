#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes a test file, ending the test run when it cannot: a fixture that is not there would
// make every later check meaningless.
inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
