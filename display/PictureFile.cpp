#include "display/PictureFile.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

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

// What is at path, by the file system alone: nothing is opened, since opening a pipe waits
// for a writer and reading a device may never end.
PictureStatus fileKind(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0)
        return errno == EACCES ? PictureStatus::NoPermission : PictureStatus::Missing;
    if (S_ISREG(info.st_mode))
        return ::access(name.constData(), R_OK) == 0 ? PictureStatus::Shown
                                                     : PictureStatus::NoPermission;
    if (S_ISDIR(info.st_mode))
        return PictureStatus::Folder;
    if (S_ISFIFO(info.st_mode))
        return PictureStatus::Pipe;
    if (S_ISSOCK(info.st_mode))
        return PictureStatus::Socket;
    return PictureStatus::Device;
}

// libjpeg's way to report: a fatal error jumps back to the decoding call; warnings that mean
// pixels are missing or wrong are noted.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf failed;
    bool damaged;
};

[[noreturn]] void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->failed, 1);
}

void jpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace messages
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    switch (errors->manager.msg_code) {
    case JWRN_JPEG_EOF:          // the file ends before the picture does
    case JWRN_HIT_MARKER:        // a scan's data ends early
    case JWRN_MUST_RESYNC:       // restart markers out of order: rows lost
    case JWRN_HUFF_BAD_CODE:     // data that no code table can decode
    case JWRN_BOGUS_PROGRESSION: // scans that do not fit together
        errors->damaged = true;
        break;
    default: // unknown colour transform, JFIF revision, stray bytes between markers: harmless
        break;
    }
}

enum class JpegDecode { Clean, Damaged, Failed };

// Decodes the JPEG at path through all of its data, as Qt's reader does with the same
// library, but at an eighth of its size: a row of output is all the pixel memory it takes
// (a progressive JPEG also needs its coefficients, as the player does when showing it).
// Nothing here may need destroying when libjpeg jumps back out of its calls.
JpegDecode decodeJpeg(const QString& path)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return JpegDecode::Failed;
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    errors.damaged = false;
    jpeg_create_decompress(&info);
    volatile JpegDecode result = JpegDecode::Failed;
    if (setjmp(errors.failed) == 0) {
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = 8;
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
        jpeg_start_decompress(&info);
        JSAMPARRAY row =
            (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                      info.output_width * info.output_components, 1);
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, row, 1);
        jpeg_finish_decompress(&info);
        result = errors.damaged ? JpegDecode::Damaged : JpegDecode::Clean;
    }
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return result;
}

// An uncompressed BMP shorter than its header's rows need. Qt's reader gives no error for it:
// it shows the rows that are there and leaves the rest black. Run-length data has no size set
// beforehand and is not judged here.
bool bmpCutShort(const QString& path, qint64 fileSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(34);
    if (head.size() < 26 || !head.startsWith("BM"))
        return false;
    const auto le16 = [&](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    const auto le32 = [&](int at) { return qFromLittleEndian<quint32>(head.constData() + at); };
    const qint64 dataStart = le32(10);
    const quint32 headerSize = le32(14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    if (headerSize == 12) {
        width = le16(18);
        height = le16(20);
        bits = le16(24);
    } else if (headerSize >= 40 && head.size() >= 34) {
        width = qint32(le32(18));
        height = qint32(le32(22));
        bits = le16(28);
        const quint32 compression = le32(30);
        if (compression != 0 && compression != 3 && compression != 6) // RGB, bit fields
            return false;
    } else {
        return false;
    }
    const qint64 bytesPerRow = ((qAbs(width) * bits + 31) / 32) * 4;
    return fileSize < dataStart + bytesPerRow * qAbs(height);
}

PictureCheck damaged(QSize size, bool partlyShown)
{
    return {PictureStatus::Damaged, size, partlyShown};
}

} // namespace

PictureCheck checkPictureFile(const QString& path, PictureDepth depth)
{
    const PictureStatus kind = fileKind(path);
    if (kind != PictureStatus::Shown)
        return {kind, {}, false};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {PictureStatus::NoPermission, {}, false};

    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {PictureStatus::NotAPicture, {}, false};
    const QSize size = reader.size();
    // A known format whose header does not give a size is cut or broken there.
    if (reader.supportsOption(QImageIOHandler::Size) && (!size.isValid() || size.isEmpty()))
        return damaged({}, false);
    if (size.isValid() && !withinAllocationLimit(size, reader.imageFormat()))
        return {PictureStatus::TooLarge, size, false};
    if (depth == PictureDepth::Header)
        return {PictureStatus::Shown, size, false};

    if (reader.format() == "jpeg") {
        file.close();
        switch (decodeJpeg(path)) {
        case JpegDecode::Clean:
            return {PictureStatus::Shown, size, false};
        case JpegDecode::Damaged:
            return damaged(size, true);
        case JpegDecode::Failed:
            return damaged(size, false);
        }
    }
    const bool bmp = reader.format() == "bmp";
    if (reader.read().isNull())
        return damaged(size, false);
    if (bmp && bmpCutShort(path, file.size()))
        return damaged(size, true);
    return {PictureStatus::Shown, size, false};
}

bool PictureFile::open(const QString& path)
{
    const PictureCheck check = checkPictureFile(path, PictureDepth::Header);
    if (check.status != PictureStatus::Shown)
        return false;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (check.size.isValid() && reader.supportsOption(QImageIOHandler::ClipRect)) {
        m_whole = QImage();
    } else {
        QImage whole = reader.read();
        if (whole.isNull())
            return false;
        m_whole = std::move(whole);
    }
    m_path = path;
    m_size = m_whole.isNull() ? check.size : m_whole.size();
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
