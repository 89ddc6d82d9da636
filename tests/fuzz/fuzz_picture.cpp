// Picture files over any bytes, as the player and velmo-check judge and load them: the input is
// judged from memory at both depths (its bytes tell its kind); when the header passes, it is
// written as a file without an extension, opened as the window opens a question's picture, and
// a corner of it read as Frame4 shows it. The two judgements and the loading must agree: what
// the header refuses the decode refuses alike, and what the decode passes the player opens.

#include "tests/fuzz/FuzzSupport.h"

#include "display/PictureFile.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

struct PictureFolder
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velmo-fuzz-picture-XXXXXX")};
    QString path;

    PictureFolder()
    {
        FUZZ_EXPECT(dir.isValid());
        path = dir.filePath(QStringLiteral("immagine"));
    }
};

// What Qt itself notes of a broken picture (the decoders' own messages are the library's to
// route, and a message that reaches here is reported), only fatal ones kept.
void dropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

// The fuzzer's own options are not Qt's: the application sees the program name alone.
extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
    QImageReader::setAllocationLimit(kFuzzAllocationLimitMb);
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const PictureFolder folder;
    QByteArray bytes = fuzzBytes(data, size);
    QBuffer buffer(&bytes);
    FUZZ_EXPECT(buffer.open(QIODevice::ReadOnly));

    const PictureCheck header = checkPicture(buffer, PictureDepth::Header);
    FUZZ_EXPECT(
        header.status == PictureStatus::Shown || header.status == PictureStatus::NotAPicture ||
        header.status == PictureStatus::TooLarge || header.status == PictureStatus::Damaged);
    FUZZ_EXPECT(!header.partlyShown);

    const PictureCheck decoded = checkPicture(buffer, PictureDepth::Decode);
    FUZZ_EXPECT(!decoded.partlyShown || decoded.status == PictureStatus::Damaged);
    if (header.status != PictureStatus::Shown)
        FUZZ_EXPECT(decoded.status == header.status && decoded.size == header.size);
    else
        FUZZ_EXPECT(
            (decoded.status == PictureStatus::Shown || decoded.status == PictureStatus::Damaged) &&
            decoded.size == header.size);
    if (header.status != PictureStatus::Shown)
        return 0;

    // Only a picture the header passes is written to be opened by the window's way.
    QFile file(folder.path);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_EXPECT(file.write(bytes) == bytes.size());
    file.close();
    FUZZ_EXPECT(checkPictureFile(folder.path, PictureDepth::Header).status == header.status);
    PictureFile picture;
    const bool opened = picture.open(folder.path);
    FUZZ_EXPECT(opened || decoded.status != PictureStatus::Shown);
    FUZZ_EXPECT(opened != picture.isNull());
    if (opened && !picture.size().isEmpty()) {
        const QRect corner(QPoint(0, 0), picture.size().boundedTo(QSize(64, 64)));
        const QImage part = picture.read(corner);
        FUZZ_EXPECT(part.isNull() || part.size() == corner.size());
    }
    return 0;
}
