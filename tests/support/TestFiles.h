#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QString>
#include <QtEndian>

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

// Keeps the first `keep` bytes of a file, as a copy or a download cut short leaves it.
inline QString cutFile(const QString& path, qint64 keep)
{
    QFile file(path);
    if (!file.resize(keep))
        qFatal("cannot cut %s", qPrintable(path));
    return path;
}

// A JPEG whose header gives another size than its data has (64 x 48 pixels of one colour).
inline QByteArray jpegSaying(QSize size, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!writer.write(image))
        qFatal("cannot write a JPEG");
    QByteArray bytes = buffer.data();
    // Walk the markers to the frame header (SOF0 or SOF2): height, then width, after 5 bytes.
    for (qsizetype at = 2; at + 9 < bytes.size();) {
        const uchar marker = uchar(bytes.at(at + 1));
        if (marker == 0xC0 || marker == 0xC2) {
            qToBigEndian(quint16(size.height()), bytes.data() + at + 5);
            qToBigEndian(quint16(size.width()), bytes.data() + at + 7);
            return bytes;
        }
        at += 2 + qFromBigEndian<quint16>(bytes.constData() + at + 2);
    }
    qFatal("no frame header in the JPEG");
}

// The CRC-32 of zip entries and PNG chunks.
inline quint32 crc32Of(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A small PNG with a chunk of the given type, data and checksum after its header chunk: a
// text chunk with a wrong checksum makes libpng warn, a type that is not letters makes it give up.
inline QByteArray pngWithChunk(const QByteArray& type, const QByteArray& data,
                               const QByteArray& crc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    if (!image.save(&buffer, "png"))
        qFatal("cannot write a PNG");
    QByteArray bytes = buffer.data();
    QByteArray length(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    bytes.insert(8 + 25, length + type + data + crc); // after the signature and the header chunk
    return bytes;
}

// A PNG whose header gives another size than its data has (8 x 8 pixels): a colour picture of
// 20000 x 20000 pixels in a few hundred bytes, which reads as far as its header.
inline QByteArray pngSaying(QSize size)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(&buffer, "png"))
        qFatal("cannot write a PNG");
    QByteArray bytes = buffer.data();
    // The signature (8 bytes), then the IHDR chunk: length, type, width, height, ..., CRC.
    char* header = bytes.data() + 8;
    qToBigEndian(quint32(size.width()), header + 8);
    qToBigEndian(quint32(size.height()), header + 12);
    qToBigEndian(crc32Of(QByteArrayView(header + 4, 4 + 13)), header + 8 + 13);
    return bytes;
}
