#include "quiz/QuizFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// Far more than any quiz: 32767 records of a few hundred characters are about 20 MiB. A
// larger file is a video or a disk image picked by mistake and would only fill the memory.
constexpr qint64 kLargestQuizFile = qint64(64) * 1024 * 1024;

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
    if (at + 30 > bytes.size() || !bytes.sliced(at).startsWith("PK\x03\x04"))
        return {};
    const qsizetype nameLength = littleEndian(bytes, at + 26, 2);
    const qsizetype extraLength = littleEndian(bytes, at + 28, 2);
    if (at + 30 + nameLength > bytes.size())
        return {};
    if (dataStart)
        *dataStart = at + 30 + nameLength + extraLength;
    return bytes.sliced(at + 30, nameLength);
}

// Word writes "[Content_Types].xml" first and its own parts under "word/" after it.
bool hasWordEntry(QByteArrayView bytes)
{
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
    if (first.startsWith("word/") || (first == "[Content_Types].xml" && hasWordEntry(bytes)))
        return QStringLiteral("un documento di Word");
    return QStringLiteral("un archivio ZIP");
}

// What the user can do with each kind of file nonTextFileKind names, instead of opening it.
QString notAQuizAdvice(const QString& kind)
{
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
    const unsigned header = littleEndian(bytes, 14, 4);
    return header == 12 || header == 16 || header == 40 || header == 52 || header == 56 ||
           header == 64 || header == 108 || header == 124;
}

} // namespace

QuizFileStamp quizFileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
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
    if (bytes.startsWith("{\\rtf"))
        return QStringLiteral("un documento RTF");
    // The old binary Word, Excel and PowerPoint files share this container.
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return QStringLiteral("un documento di Office");
    if (bytes.startsWith("PK\x03\x04"))
        return zipKind(bytes);
    return QString();
}

QuizFileRead readQuizFile(const QString& path)
{
    QuizFileRead read;
    const QFileInfo info(path);
    if (!info.exists()) {
        read.problem = QuizFileProblem::Missing;
        return read;
    }
    if (info.isDir()) {
        read.problem = QuizFileProblem::Folder;
        return read;
    }
    if (!info.isFile()) {
        read.problem = QuizFileProblem::NotRegularFile;
        return read;
    }
    if (info.size() > kLargestQuizFile) {
        read.problem = QuizFileProblem::TooLarge;
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.problem =
            info.isReadable() ? QuizFileProblem::Unreadable : QuizFileProblem::PermissionDenied;
        return read;
    }
    // The first bytes tell every kind but a zip's, which takes its entries.
    const QByteArray head = file.peek(64);
    read.kind = nonTextFileKind(head.startsWith("PK\x03\x04") ? file.readAll() : head);
    if (file.error() != QFileDevice::NoError) {
        read.problem = QuizFileProblem::Unreadable;
        return read;
    }
    if (!read.kind.isEmpty()) {
        read.problem = QuizFileProblem::NotAQuiz;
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
    if (read.text.isEmpty())
        read.problem = QuizFileProblem::Empty;
    return read;
}

QString quizFileName(const QString& path)
{
    const QString name = QFileInfo(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).fileName();
    return name.isEmpty() ? path : name;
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
    case QuizFileProblem::NotAQuiz:
        return QStringLiteral("Il file «%1» non è un quiz: è %2. %3")
            .arg(name, read.kind, notAQuizAdvice(read.kind));
    case QuizFileProblem::TooLarge:
        return QStringLiteral("Il file «%1» è troppo grande per essere un quiz: il limite è "
                              "%2 MB.")
            .arg(name)
            .arg(kLargestQuizFile / (qint64(1024) * 1024));
    }
    return QString();
}
