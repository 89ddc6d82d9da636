// Picture files over any bytes, as the player and velmo-check judge and load them: the input is
// written as a file without an extension (its bytes tell its kind), judged at both depths,
// opened as the window opens a question's picture, and a corner of it read as Frame4 shows it.
// The two judgements and the loading must agree: what the header refuses the decode refuses
// alike, and what the decode passes the player opens.

#include "tests/fuzz/FuzzSupport.h"

#include "display/PictureFile.h"

#include <QGuiApplication>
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

// Qt's readers note every broken picture on stderr, as velmo-check does not.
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
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const PictureFolder folder;
    QFile file(folder.path);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_EXPECT(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    file.close();

    const PictureCheck header = checkPictureFile(folder.path, PictureDepth::Header);
    FUZZ_EXPECT(
        header.status == PictureStatus::Shown || header.status == PictureStatus::NotAPicture ||
        header.status == PictureStatus::TooLarge || header.status == PictureStatus::Damaged);
    FUZZ_EXPECT(!header.partlyShown);

    const PictureCheck decoded = checkPictureFile(folder.path, PictureDepth::Decode);
    FUZZ_EXPECT(!decoded.partlyShown || decoded.status == PictureStatus::Damaged);
    if (header.status != PictureStatus::Shown)
        FUZZ_EXPECT(decoded.status == header.status && decoded.size == header.size);
    else
        FUZZ_EXPECT(
            (decoded.status == PictureStatus::Shown || decoded.status == PictureStatus::Damaged) &&
            decoded.size == header.size);

    PictureFile picture;
    const bool opened = picture.open(folder.path);
    FUZZ_EXPECT(!opened || header.status == PictureStatus::Shown);
    FUZZ_EXPECT(opened || decoded.status != PictureStatus::Shown);
    FUZZ_EXPECT(opened != picture.isNull());
    if (opened && !picture.size().isEmpty()) {
        const QRect corner(QPoint(0, 0), picture.size().boundedTo(QSize(64, 64)));
        const QImage part = picture.read(corner);
        FUZZ_EXPECT(part.isNull() || part.size() == corner.size());
    }
    return 0;
}
