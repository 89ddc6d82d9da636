#include "PictureFile.h"

#include <QImageReader>

namespace {

// Whether Qt's readers would decode the whole image: they refuse one whose pixels take more
// than QImageReader::allocationLimit megabytes. A part within that limit of a larger picture
// would decode, but slowly for a huge JPEG and, when progressive, with the whole picture's
// coefficients in memory (a 20000 x 20000 one takes seconds and a gigabyte), so such a picture
// is refused as before.
bool withinAllocationLimit(QSize size, QImage::Format format)
{
    const int limitMb = QImageReader::allocationLimit();
    if (limitMb <= 0)
        return true;
    const int depth =
        format == QImage::Format_Invalid ? 32 : int(QImage::toPixelFormat(format).bitsPerPixel());
    const qint64 bytesPerLine = ((qint64(size.width()) * depth + 31) >> 5) << 2;
    return bytesPerLine * size.height() <= qint64(limitMb) << 20;
}

} // namespace

bool PictureFile::open(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ClipRect)) {
        if (size.isEmpty() || !withinAllocationLimit(size, reader.imageFormat()))
            return false;
        m_whole = QImage();
    } else {
        QImage whole = reader.read();
        if (whole.isNull())
            return false;
        m_whole = std::move(whole);
    }
    m_path = path;
    m_size = m_whole.isNull() ? size : m_whole.size();
    return true;
}

QImage PictureFile::read(QRect part)
{
    if (!m_whole.isNull()) {
        QImage whole = std::move(m_whole);
        m_whole = QImage();
        return part == whole.rect() ? whole : whole.copy(part);
    }
    QImageReader reader(m_path);
    reader.setDecideFormatFromContent(true);
    reader.setClipRect(part);
    return reader.read();
}
