/*
 * Turns a path, or bytes already in memory, into quiz text or into the reason why they cannot be a
 * quiz. readQuizFile opens the path through LimitedFile, looks at the first bytes for a known
 * binary signature, goes back to the start and decodes the text; readQuizBytes makes the same
 * checks without a file. Both leave their outcome in a QuizFileRead, from which
 * quizFileProblemText makes the message for the user. Names pass through fileNameBytes before each
 * system call, so a name that is not UTF-8 still reaches its file.
 */
#include "quiz/QuizFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far more than any quiz: 32767 records of a few hundred characters are about 20 MiB. A
// larger file is a video or a disk image picked by mistake and would only fill the memory.
constexpr qint64 kLargestQuizFile = qint64(64) * 1024 * 1024;

// The caller must make sure that `size` bytes exist at `at`, and that size is at most 4. The
// highest byte comes last, so the loop runs backwards: 28 00 00 00 gives 40.
unsigned littleEndian(QByteArrayView bytes, qsizetype at, int size)
{
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The name of the zip entry whose local header starts at `at`; empty when there is none.
QByteArrayView zipEntryName(QByteArrayView bytes, qsizetype at, qsizetype* dataStart = nullptr)
{
    // A local header has 30 fixed bytes, then the name, the extra field and the data. The size
    // test comes first because sliced() must not start past the end.
    if (at + 30 > bytes.size() || !bytes.sliced(at).startsWith("PK\x03\x04"))
        return {};
    const qsizetype nameLength = littleEndian(bytes, at + 26, 2);
    const qsizetype extraLength = littleEndian(bytes, at + 28, 2);
    if (at + 30 + nameLength > bytes.size())
        return {};
    // This offset may lie past the end of `bytes`, so the caller compares it before slicing. For
    // "mimetype" without an extra field at offset 0 it is 30 + 8 = 38.
    if (dataStart)
        *dataStart = at + 30 + nameLength + extraLength;
    return bytes.sliced(at + 30, nameLength);
}

// Word writes "[Content_Types].xml" first and its own parts under "word/" after it.
bool hasWordEntry(QByteArrayView bytes)
{
    // Starts at 4 to pass over the first entry's own signature, which zipKind has already looked
    // at. The search goes by signature, not by the sizes in the headers.
    for (qsizetype at = bytes.indexOf("PK\x03\x04", 4); at >= 0;
         at = bytes.indexOf("PK\x03\x04", at + 4)) {
        if (zipEntryName(bytes, at).startsWith("word/"))
            return true;
    }
    return false;
}

QString zipKind(QByteArrayView bytes)
{
    qsizetype dataStart = 0;
    const QByteArrayView first = zipEntryName(bytes, 0, &dataStart);
    // An OpenDocument file starts with its media type, stored uncompressed.
    if (first == "mimetype" && dataStart <= bytes.size() &&
        bytes.sliced(dataStart).startsWith("application/vnd.oasis.opendocument"))
        return QStringLiteral("un documento di LibreOffice");
    // Other Office formats also begin with "[Content_Types].xml", so that name alone does not
    // prove Word; without an entry under "word/" the file is called a plain archive.
    if (first.startsWith("word/") || (first == "[Content_Types].xml" && hasWordEntry(bytes)))
        return QStringLiteral("un documento di Word");
    return QStringLiteral("un archivio ZIP");
}

// What the user can do with each kind of file nonTextFileKind names, instead of opening it.
QString notAQuizAdvice(const QString& kind)
{
    // These tests depend on the exact wording nonTextFileKind and zipKind return. A kind reworded
    // there without a change here falls through to the last advice.
    if (kind.startsWith(u"un'immagine"))
        return QStringLiteral("Un'immagine si mostra scrivendo il suo nome in una domanda del "
                              "quiz: apri il file del quiz, non l'immagine.");
    if (kind.startsWith(u"un suono") || kind.startsWith(u"una musica"))
        return QStringLiteral("Un suono si fa sentire scrivendo il suo nome in una domanda del "
                              "quiz: apri il file del quiz, non il suono.");
    if (kind.startsWith(u"un archivio"))
        return QStringLiteral("Estrai il quiz dall'archivio e apri il file estratto.");
    if (kind == u"un documento PDF")
        return QStringLiteral("Da un PDF non si apre un quiz: apri il file di testo da cui è "
                              "stato fatto, o copiane il testo in un file di testo.");
    return QStringLiteral("Dal programma che l'ha scritto, salvalo come testo (.txt) per "
                          "usarlo come quiz.");
}

bool isBmp(QByteArrayView bytes)
{
    // "BM" alone could begin a question; the size of the header that follows cannot.
    if (bytes.size() < 18 || !bytes.startsWith("BM"))
        return false;
    // The file header takes 14 bytes, and the next header begins with its own size in 4 bytes,
    // hence the minimum of 18 above.
    const unsigned header = littleEndian(bytes, 14, 4);
    return header == 12 || header == 16 || header == 40 || header == 52 || header == 56 ||
           header == 64 || header == 108 || header == 124;
}

} // namespace

QuizFileStamp quizFileStamp(const QString& path)
{
    struct stat info = {};
    // stat follows symbolic links, so the stamp is that of the target. On failure the default
    // stamp comes back, and two stamps of a missing file compare equal.
    if (::stat(fileNameBytes(path).constData(), &info) != 0)
        return {};
    // Seconds and nanoseconds are joined into milliseconds: 5 s and 250000000 ns give 5250.
    return {true, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000 + qint64(info.st_mtim.tv_nsec) / 1000000};
}

QString nonTextFileKind(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("un'immagine JPEG");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("un'immagine PNG");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("un'immagine GIF");
    if (isBmp(bytes))
        return QStringLiteral("un'immagine BMP");
    if (isWaveSound(bytes))
        return QStringLiteral("un suono WAV");
    if (isMidiSound(bytes))
        return QStringLiteral("una musica MIDI");
    if (bytes.startsWith("%PDF-"))
        return QStringLiteral("un documento PDF");
    // RTF is written in plain characters, so without this test its markup would pass for the text
    // of a quiz.
    if (bytes.startsWith("{\\rtf"))
        return QStringLiteral("un documento RTF");
    // The old binary Word, Excel and PowerPoint files share this container.
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return QStringLiteral("un documento di Office");
    // The other signatures lie at the start, but zipKind may need entries far into the file: the
    // caller passes the whole contents for a zip.
    if (bytes.startsWith("PK\x03\x04"))
        return zipKind(bytes);
    return QString();
}

QByteArray fileNameBytes(const QString& name)
{
    // This only says that a raw byte is possible. The second half of a real character can fall in
    // the same range: U+1F480 is D83D DC80. The loop below tells the two apart.
    bool escaped = false;
    for (const QChar c : name) {
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) {
            escaped = true;
            break;
        }
    }
    if (!escaped)
        return name.toUtf8();
    QByteArray bytes;
    // A UTF-16 unit never needs more than three bytes in UTF-8, so the array does not grow again.
    bytes.reserve(name.size() * 3);
    qsizetype from = 0;
    // Goes one step past the last character so that the final run of ordinary text is written too.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool end = i == name.size();
        const char16_t c = end ? 0 : name.at(i).unicode();
        const bool raw = !end && c >= 0xDC80 && c <= 0xDCFF;
        // A lone low surrogate that follows a high one is half of a real character.
        const bool paired = raw && i > 0 && name.at(i - 1).isHighSurrogate();
        // Ordinary text is converted in runs, and each raw byte ends one: "a", U+DCE8, "b" gives
        // 61 E8 62. Two raw bytes in a row leave an empty run between them, which adds nothing.
        if (end || (raw && !paired)) {
            bytes += QStringView(name).sliced(from, i - from).toUtf8();
            if (!end)
                bytes += char(c - 0xDC00);
            from = i + 1;
        }
    }
    return bytes;
}

QString fileNameFromBytes(const QByteArray& bytes)
{
    // A name that begins with a byte-order mark keeps it: it is part of the name.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Stateless makes a sequence cut off at the end of the name count as an error, instead of
    // being kept for a next call.
    QString name = utf8(bytes);
    if (!utf8.hasError())
        return name;
    // One bad sequence sends the whole name down this way: every byte from 0x80 up becomes its own
    // character, even those of valid sequences. C3 A8 FF becomes U+DCC3 U+DCA8 U+DCFF, which
    // fileNameBytes turns back into the same three bytes.
    name.clear();
    name.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        name += QChar(b < 0x80 ? char16_t(b) : char16_t(0xDC00 + b));
    }
    return name;
}

// The mode must come from stat or fstat, which follow links; a link itself would end up as Device,
// the answer for whatever the tests above it do not name.
FileKind fileKindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Device;
}

// Takes errno as it was right after the failed call; any later call may overwrite it. ENOTDIR
// counts as Missing because a part of the path is not a folder, so nothing can stand below it.
QuizFileProblem openProblem(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QuizFileProblem::Missing;
    case EACCES:
    case EPERM:
        return QuizFileProblem::PermissionDenied;
    case ELOOP:
        return QuizFileProblem::Loop;
    default:
        return QuizFileProblem::Unreadable;
    }
}

QuizFileProblem LimitedFile::openForReading(const QString& path)
{
    if (isOpen())
        close();
    // Everything but the limit starts afresh, so one object can open several files in turn. If the
    // first stat fails, kind() stays Regular and tells nothing.
    m_at = 0;
    m_pastLimit = false;
    m_sawEnd = false;
    m_kind = FileKind::Regular;
    const QByteArray name = fileNameBytes(path);
    // A look first, so that a device is not even opened; then the opened file is judged again.
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0)
        return openProblem(errno);
    m_kind = fileKindOf(info.st_mode);
    if (m_kind == FileKind::Folder)
        return QuizFileProblem::Folder;
    if (m_kind != FileKind::Regular)
        return QuizFileProblem::NotRegularFile;

    // Without waiting: a pipe swapped in opens at once, and reading a file that has nothing to
    // give yet (/proc/kmsg) fails instead of waiting for ever.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return openProblem(errno);
    // From here until QFile accepts it, the descriptor belongs to this function, and each failing
    // path has to close it.
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return QuizFileProblem::Unreadable;
    }
    m_kind = fileKindOf(info.st_mode);
    if (m_kind != FileKind::Regular) {
        ::close(fd);
        return m_kind == FileKind::Folder ? QuizFileProblem::Folder
                                          : QuizFileProblem::NotRegularFile;
    }
    // AutoCloseHandle hands the descriptor to QFile, whose close() then closes it.
    if (!QFile::open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QuizFileProblem::Unreadable;
    }
    return QuizFileProblem::None;
}

// Keeps m_at in step with the real position, on which the limit in readData depends. Forgetting
// the end seen earlier lets a file that reports no size be read again.
bool LimitedFile::seek(qint64 pos)
{
    if (!QFile::seek(pos))
        return false;
    m_at = pos;
    m_sawEnd = false;
    return true;
}

bool LimitedFile::atEnd() const
{
    if (!isOpen() || m_sawEnd)
        return true;
    const qint64 known = size();
    // A reported size of 0 proves nothing, so such a file is not at its end until a read has
    // returned nothing.
    return known > 0 && pos() >= known;
}

qint64 LimitedFile::readData(char* data, qint64 maxSize)
{
    if (m_at > m_limit) {
        m_pastLimit = true;
        setErrorString(QStringLiteral("file larger than %1 bytes").arg(m_limit));
        return -1;
    }
    // The one byte beyond the limit tells a full file from a larger one. With a limit of 10, a
    // file of 10 bytes ends normally, while one of 11 brings m_at to 11 and the next read fails.
    const qint64 got = QFile::readData(data, qMin(maxSize, m_limit + 1 - m_at));
    // A request for 0 bytes also returns 0 without meaning the end, and an error changes neither
    // the position nor the end flag.
    if (got > 0)
        m_at += got;
    else if (got == 0 && maxSize > 0)
        m_sawEnd = true;
    return got;
}

QuizFileRead readQuizFile(const QString& path)
{
    QuizFileRead read;
    LimitedFile file(kLargestQuizFile);
    read.problem = file.openForReading(path);
    if (read.problem != QuizFileProblem::None)
        return read;
    // Refuses a large file before reading it; one that reports a smaller size than it delivers is
    // stopped by LimitedFile.
    if (file.size() > kLargestQuizFile) {
        read.problem = QuizFileProblem::TooLarge;
        return read;
    }
    // The first bytes tell every kind but a zip's, which takes its entries.
    const QByteArray head = file.peek(64);
    read.kind = nonTextFileKind(head.startsWith("PK\x03\x04") ? file.readAll() : head);
    // peek and readAll return only bytes, so a failure shows here alone. It is tested before the
    // kind, so that a partly read archive is reported as unreadable.
    if (file.error() != QFileDevice::NoError) {
        read.problem = QuizFileProblem::Unreadable;
        return read;
    }
    if (!read.kind.isEmpty()) {
        read.problem = QuizFileProblem::NotAQuiz;
        return read;
    }
    // The peek may already have met the end of a short file; without this seek atEnd() could be
    // true before the text is read.
    if (head.size() > 0 && !file.seek(0)) {
        read.problem = QuizFileProblem::Unreadable;
        return read;
    }
    QuizTextRead text = readQuizText(file);
    if (!text.ok || file.error() != QFileDevice::NoError) {
        read.problem = QuizFileProblem::Unreadable;
        return read;
    }
    read.text = std::move(text.text);
    read.encoding = text.encoding;
    read.mostBytesHeld = text.mostBytesHeld;
    // Judged by the decoded text, not by the file's size.
    if (read.text.isEmpty())
        read.problem = QuizFileProblem::Empty;
    return read;
}

QuizFileRead readQuizBytes(const QByteArray& bytes)
{
    QuizFileRead read;
    // The bytes are in memory already; the limit keeps the verdict equal to that of readQuizFile.
    if (bytes.size() > kLargestQuizFile) {
        read.problem = QuizFileProblem::TooLarge;
        return read;
    }
    read.kind = nonTextFileKind(bytes);
    if (!read.kind.isEmpty()) {
        read.problem = QuizFileProblem::NotAQuiz;
        return read;
    }
    read.text = quizText(bytes, &read.encoding);
    read.mostBytesHeld = bytes.size();
    if (read.text.isEmpty())
        read.problem = QuizFileProblem::Empty;
    return read;
}

QString quizFileName(const QString& path)
{
    // cleanPath drops a final "/" or "/.", which would leave fileName() empty or ".": "/a/quiz/."
    // gives "quiz". The root folder has no name, so its path is returned as given.
    QString name = QFileInfo(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).fileName();
    if (name.isEmpty())
        return path;
    // A name in Windows-1252 bytes is shown as Windows shows it.
    const QByteArray bytes = fileNameBytes(name);
    // The two differ only when the name holds raw bytes, which toUtf8 cannot give back.
    if (bytes != name.toUtf8())
        name = decodeQuizText(bytes);
    return name;
}

QString quizFileProblemText(const QuizFileRead& read, const QString& name)
{
    switch (read.problem) {
    case QuizFileProblem::None:
        break;
    case QuizFileProblem::Missing:
        return QStringLiteral("Il file «%1» non esiste.").arg(name);
    case QuizFileProblem::PermissionDenied:
        return QStringLiteral("Il file «%1» non si può leggere: permesso negato.").arg(name);
    case QuizFileProblem::Folder:
        return QStringLiteral("«%1» è una cartella, non un quiz.").arg(name);
    case QuizFileProblem::NotRegularFile:
        return QStringLiteral("«%1» non è un file normale.").arg(name);
    case QuizFileProblem::Unreadable:
        return QStringLiteral("Il file «%1» non si può leggere.").arg(name);
    case QuizFileProblem::Empty:
        return QStringLiteral("Il file «%1» è vuoto.").arg(name);
    case QuizFileProblem::Loop:
        return QStringLiteral("Il file «%1» non si può aprire: è un collegamento simbolico che "
                              "rimanda a sé stesso.")
            .arg(name);
    case QuizFileProblem::NotAQuiz:
        // Both values go in with one arg() call, so a "%2" inside the file name is not taken for a
        // placeholder.
        return QStringLiteral("Il file «%1» non è un quiz: è %2. %3")
            .arg(name, read.kind, notAQuizAdvice(read.kind));
    case QuizFileProblem::TooLarge:
        return QStringLiteral("Il file «%1» è troppo grande per essere un quiz: il limite è "
                              "%2 MB.")
            .arg(name)
            .arg(kLargestQuizFile / (qint64(1024) * 1024));
    }
    // Reached for None, which has no message.
    return QString();
}
