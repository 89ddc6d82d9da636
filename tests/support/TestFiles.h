#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QString>

// Files the tests write, each ending the test run when it cannot be written: a fixture that is
// not there would make every later check meaningless. Each returns the path it wrote, and
// makes the folders on the way that are missing.

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A picture of one colour, in the format its name ends with.
inline QString writePicture(const QString& path, QSize size, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path))
        qFatal("cannot save %s", qPrintable(path));
    return path;
}

// A picture in which every pixel differs from its neighbours (colour from its place, a fine
// check pattern over it), so that pixels drawn a place off show; `progressive` for a
// progressive JPEG.
inline QString writePatternPicture(const QString& path, QSize size, bool progressive = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int check = ((x / 3 + y / 2) % 2) * 96;
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, (x + y + check) & 255);
        }
    }
    QImageWriter writer(path);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot save %s", qPrintable(path));
    return path;
}
