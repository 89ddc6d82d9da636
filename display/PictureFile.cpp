#include "display/PictureFile.h"

#include "quiz/QuizFile.h"

#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QtEndian>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include <jerror.h>
#include <jpeglib.h>

Q_LOGGING_CATEGORY(lcPictureDecoder, "velmo.picture.decoder", QtCriticalMsg)

namespace {

// Far more than any picture a quiz shows: Qt decodes at most QImageReader::allocationLimit
// (256 MB) of pixels, and a file larger than that holds more than any picture it can decode.
// A picture file is never read past this size.
constexpr qint64 kLargestPictureFile = qint64(256) * 1024 * 1024;

// The decoders' own messages ("libpng warning: iCCP: known incorrect sRGB profile") say nothing
// the program does not say itself: while a picture is read they go to the category
// velmo.picture.decoder (quiet unless QT_LOGGING_RULES turns it on) instead of the standard
// error. The editor reads pictures on its window's thread and on the threads that check the
// whole file, so readings overlap: the handler is installed by the first reading and put back
// by the last.
class DecoderMessages
{
public:
    DecoderMessages()
    {
        const QMutexLocker lock(&s_mutex);
        if (s_readings++ == 0)
            s_previous = qInstallMessageHandler(&DecoderMessages::handle);
    }
    ~DecoderMessages()
    {
        const QMutexLocker lock(&s_mutex);
        if (--s_readings == 0)
            qInstallMessageHandler(s_previous.load());
    }
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        const bool decoder = message.startsWith(u"libpng") || message.startsWith(u"libjpeg") ||
                             message.startsWith(u"QImageIOHandler") ||
                             message.startsWith(u"QBmpHandler") ||
                             message.startsWith(u"QGifHandler");
        if (!decoder) {
            pass(type, context, message);
        } else if (lcPictureDecoder().isWarningEnabled()) {
            // Passed on as the category's own warning: a message logged from inside a handler
            // would go straight to the standard error.
            const QMessageLogContext decoderContext(context.file, context.line, context.function,
                                                    lcPictureDecoder().categoryName());
            pass(QtWarningMsg, decoderContext, message);
        }
    }
    static void pass(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (const QtMessageHandler previous = s_previous.load())
            previous(type, context, message);
        else
            qt_message_output(type, context, message);
    }
    static inline QMutex s_mutex;
    static inline int s_readings = 0;
    static inline std::atomic<QtMessageHandler> s_previous = nullptr;
};

// libpng's error and warning functions.
using PngMessage = void (*)(void* png, const char* message);

// libpng's own error function writes why it gave up on a picture ("libpng error: IDAT: invalid
// distance too far back") to the standard error, and Qt's PNG reader keeps it. This one says it
// in the decoders' category instead, then returns to the reader as libpng's own does.
[[noreturn]] void pngError(void* png, const char* message)
{
    qCWarning(lcPictureDecoder, "libpng error: %s", message);
    using Jump = void (*)(void*, int);
    static const auto jump = reinterpret_cast<Jump>(dlsym(RTLD_DEFAULT, "png_longjmp"));
    if (jump)
        jump(png, 1);
    std::abort(); // only libpng calls this, so png_longjmp is there
}

// Opens path as a picture file is read: see LimitedFile. The status says why it cannot be read.
PictureStatus openPicture(LimitedFile& file, const QString& path)
{
    switch (file.openForReading(path)) {
    case QuizFileProblem::None:
        return file.size() > kLargestPictureFile ? PictureStatus::TooLarge : PictureStatus::Shown;
    case QuizFileProblem::PermissionDenied:
        return PictureStatus::NoPermission;
    case QuizFileProblem::Folder:
        return PictureStatus::Folder;
    case QuizFileProblem::NotRegularFile:
        switch (file.kind()) {
        case FileKind::Pipe:
            return PictureStatus::Pipe;
        case FileKind::Socket:
            return PictureStatus::Socket;
        default:
            return PictureStatus::Device;
        }
    case QuizFileProblem::Unreadable:
        return PictureStatus::NoPermission;
    default: // missing, or a link that leads to itself
        return PictureStatus::Missing;
    }
}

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

// libjpeg reads the picture through the file the checker opened, so that it is bounded alike.
struct DeviceSource
{
    jpeg_source_mgr manager;
    QIODevice* device;
    JOCTET buffer[4096];
};

void sourceStart(j_decompress_ptr) {}
void sourceTerm(j_decompress_ptr) {}

boolean sourceFill(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<DeviceSource*>(info->src);
    qint64 got = source->device->read(reinterpret_cast<char*>(source->buffer),
                                      qint64(sizeof source->buffer));
    if (got <= 0) {
        // As libjpeg's own file source: a warning, then an end-of-image marker.
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = size_t(got);
    return TRUE;
}

void sourceSkip(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<DeviceSource*>(info->src);
    while (count > long(source->manager.bytes_in_buffer)) {
        count -= long(source->manager.bytes_in_buffer);
        sourceFill(info);
    }
    if (count > 0) {
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= size_t(count);
    }
}

// Decodes the JPEG at path through all of its data, as Qt's reader does with the same
// library, but at an eighth of its size: a row of output is all the pixel memory it takes
// (a progressive JPEG also needs its coefficients, as the player does when showing it).
// Nothing here may need destroying when libjpeg jumps back out of its calls.
JpegDecode decodeJpeg(QIODevice& file)
{
    if (!file.seek(0))
        return JpegDecode::Failed;
    DeviceSource source = {};
    source.device = &file;
    source.manager.init_source = sourceStart;
    source.manager.fill_input_buffer = sourceFill;
    source.manager.skip_input_data = sourceSkip;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = sourceTerm;
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    errors.damaged = false;
    jpeg_create_decompress(&info);
    volatile JpegDecode result = JpegDecode::Failed;
    if (setjmp(errors.failed) == 0) {
        info.src = &source.manager;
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
    return result;
}

// A BMP whose own header, or the start of its pixels by that header, lies at or past its end.
// Qt's reader takes such a file from a file (which seeks past its end and reads nothing) as
// unreadable, but from memory (which refuses the seek and reads on where it is) as a picture of
// whatever follows: the same bytes are judged alike wherever they are read from. The device is
// left where the reader had it.
bool bmpHeaderPastEnd(QIODevice& file)
{
    const qint64 at = file.pos();
    if (!file.seek(0))
        return false;
    const QByteArray head = file.read(18);
    file.seek(at);
    if (head.size() < 14 || !head.startsWith("BM"))
        return false;
    const qint64 pixels = qFromLittleEndian<quint32>(head.constData() + 10);
    const qint64 header =
        head.size() == 18 ? 14 + qint64(qFromLittleEndian<quint32>(head.constData() + 14)) : 18;
    return pixels >= file.size() || header > file.size();
}

// An uncompressed BMP shorter than its header's rows need. Qt's reader gives no error for it:
// it shows the rows that are there and leaves the rest black. Run-length data has no size set
// beforehand and is not judged here.
bool bmpCutShort(QIODevice& file)
{
    const qint64 fileSize = file.size();
    if (!file.seek(0))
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
    LimitedFile file(kLargestPictureFile);
    const PictureStatus kind = openPicture(file, path);
    if (kind != PictureStatus::Shown)
        return {kind, {}, false};
    return checkPicture(file, depth);
}

PictureCheck checkPicture(QIODevice& file, PictureDepth depth)
{
    if (!file.seek(0))
        return {PictureStatus::NoPermission, {}, false};
    const DecoderMessages quiet;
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
        switch (decodeJpeg(file)) {
        case JpegDecode::Clean:
            return {PictureStatus::Shown, size, false};
        case JpegDecode::Damaged:
            return damaged(size, true);
        case JpegDecode::Failed:
            return damaged(size, false);
        }
    }
    const bool bmp = reader.format() == "bmp";
    if (bmp && bmpHeaderPastEnd(file))
        return damaged(size, false);
    if (reader.read().isNull())
        return damaged(size, false);
    if (bmp && bmpCutShort(file))
        return damaged(size, true);
    return {PictureStatus::Shown, size, false};
}

bool PictureFile::open(const QString& path)
{
    const PictureCheck check = checkPictureFile(path, PictureDepth::Header);
    if (check.status != PictureStatus::Shown)
        return false;
    LimitedFile file(kLargestPictureFile);
    if (openPicture(file, path) != PictureStatus::Shown)
        return false;
    const DecoderMessages quiet;
    QImageReader reader(&file);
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
    // A resource is read by Qt; a file as every picture file is, bounded.
    LimitedFile file(kLargestPictureFile);
    const DecoderMessages quiet;
    QImageReader reader;
    if (m_path.startsWith(u':'))
        reader.setFileName(m_path);
    else if (openPicture(file, m_path) == PictureStatus::Shown)
        reader.setDevice(&file);
    else
        return QImage();
    reader.setDecideFormatFromContent(true);
    reader.setClipRect(part);
    return reader.read();
}

// Qt's PNG reader gives libpng its message functions with this call, leaving the error function
// libpng's own (a null one). The program's definition comes before libpng's in the dynamic
// lookup (the link exports it): it passes the call on with pngError in place of the default.
extern "C" void png_set_error_fn(void* png, void* data, PngMessage error, PngMessage warning)
{
    using Set = void (*)(void*, void*, PngMessage, PngMessage);
    static const auto set = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "png_set_error_fn"));
    if (set)
        set(png, data, error ? error : pngError, warning);
}
