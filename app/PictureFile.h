#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <utility>

// A picture file of which only a part is ever shown: opening reads the header (the size), and
// the pixels are decoded for the part asked for. JPEG and SVG decode just that part; formats
// whose reader cannot (BMP, PNG, GIF …) are decoded whole when opened, and the whole image is
// let go at the first part taken from it.
class PictureFile
{
public:
    PictureFile() = default;
    // A picture known to be readable (a resource), read only when a part is asked for.
    explicit PictureFile(QString path) : m_path(std::move(path)) {}

    // Opens `path`. Fails, and leaves this as it was, for what a whole decode would refuse: no
    // picture, a format that cannot be read, broken header, or a whole image larger than Qt
    // decodes (QImageReader::allocationLimit, the same limit for every format).
    bool open(const QString& path);
    bool isNull() const { return m_path.isEmpty(); }
    QSize size() const { return m_size; }

    // The pixels of `part`, a rectangle inside the picture; a null image when the decoder
    // fails on the picture's data.
    QImage read(QRect part);

private:
    QString m_path;
    QSize m_size;
    QImage m_whole;
};
