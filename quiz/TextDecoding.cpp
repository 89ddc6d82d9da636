#include "quiz/TextDecoding.h"

#include <QIODevice>
#include <QStringDecoder>

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes the characters of Windows-1252 bytes from `out` on; returns the end.
QChar* appendWindows1252(QChar* out, QByteArrayView bytes)
{
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

bool startsUtf16(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// How much of `bytes` ends on a whole UTF-8 sequence: a sequence that the end of the piece
// cuts is left for the next piece, so that each piece decodes as it would within the whole.
qsizetype wholeUtf8Length(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80)
            return n;
        if (b >= 0xC0) {
            const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            return n - i < length ? i : n;
        }
    }
    return n;
}

// The text a quiz reader sees of decoded text: without NUL characters, up to its first
// end-of-file mark.
void keepReadableText(QString& text)
{
    if (text.contains(QChar(u'\0')))
        text.remove(QChar(u'\0'));
    const qsizetype eofMark = text.indexOf(QChar(0x1A));
    if (eofMark >= 0)
        text.truncate(eofMark);
}

} // namespace

QString decodeQuizText(const QByteArray& bytes, QuizTextEncoding* used)
{
    const bool utf16le = bytes.startsWith("\xFF\xFE");
    if (startsUtf16(bytes)) {
        QStringDecoder utf16(utf16le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        QString text = utf16(QByteArrayView(bytes).sliced(2));
        if (used)
            *used = utf16le ? QuizTextEncoding::Utf16LE : QuizTextEncoding::Utf16BE;
        if (text.contains(QChar(u'\0')))
            text.remove(QChar(u'\0'));
        return text;
    }
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = bom ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (bom || !utf8.hasError()) {
        if (used)
            *used = QuizTextEncoding::Utf8;
    } else {
        text.resize(bytes.size());
        appendWindows1252(text.data(), bytes);
        if (used)
            *used = QuizTextEncoding::Windows1252;
    }
    if (text.contains(QChar(u'\0')))
        text.remove(QChar(u'\0'));
    return text;
}

QString quizText(const QByteArray& bytes, QuizTextEncoding* used)
{
    QString text = decodeQuizText(bytes, used);
    keepReadableText(text);
    return text;
}

namespace {

// Reads a device a piece at a time into the bytes not yet decoded, and keeps the tally of what
// was read: whether the device failed, and the most bytes held at once.
class PieceReader
{
public:
    PieceReader(QIODevice& device, qsizetype pieceSize, QuizTextRead& read)
        : m_device(device), m_pieceSize(pieceSize), m_read(read)
    {
    }

    bool atEnd() const { return m_device.atEnd(); }

    // Appends the next piece to bytes; false once the device has failed.
    bool readInto(QByteArray& bytes)
    {
        const QByteArray more = m_device.read(m_pieceSize);
        if (more.isEmpty() && !m_device.atEnd())
            m_read.ok = false;
        bytes += more;
        m_read.mostBytesHeld = qMax(m_read.mostBytesHeld, bytes.size());
        return m_read.ok;
    }

    // Reads on to the end into bytes (a UTF-16 text is decoded whole).
    bool readAllInto(QByteArray& bytes)
    {
        while (!m_device.atEnd()) {
            if (!readInto(bytes))
                return false;
        }
        return true;
    }

    bool rewind()
    {
        if (!m_device.seek(0))
            m_read.ok = false;
        return m_read.ok;
    }

private:
    QIODevice& m_device;
    qsizetype m_pieceSize;
    QuizTextRead& m_read;
};

// Decodes the text as UTF-8 piece by piece, from the bytes read so far (piece) on. False when a
// piece is not UTF-8 (and there is no byte-order mark that keeps it UTF-8 whatever follows) or
// the device failed; read.text then holds what was decoded so far.
bool decodeUtf8Pieces(PieceReader& reader, QByteArray& piece, QString& text)
{
    const bool bom = piece.startsWith("\xEF\xBB\xBF");
    qsizetype skip = bom ? 3 : 0;
    // Only the text's first character may be a byte-order mark to drop, as in the whole text.
    QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless;
    for (;;) {
        const bool last = reader.atEnd();
        const qsizetype whole = last ? piece.size() : qMax(skip, wholeUtf8Length(piece));
        QStringDecoder decoder(QStringDecoder::Utf8, flags);
        text += decoder(QByteArrayView(piece).sliced(skip, whole - skip));
        if (decoder.hasError() && !bom)
            return false;
        if (last)
            return true;
        if (whole > skip)
            flags |= QStringDecoder::Flag::ConvertInitialBom;
        skip = 0;
        piece.remove(0, whole);
        if (!reader.readInto(piece))
            return false;
    }
}

// Decodes the whole device again from its start as Windows-1252, one character a byte.
bool decodeWindows1252Pieces(PieceReader& reader, QString& text)
{
    if (!reader.rewind())
        return false;
    text.resize(0);
    QByteArray piece;
    while (!reader.atEnd()) {
        if (!reader.readInto(piece))
            return false;
        const qsizetype at = text.size();
        text.resize(at + piece.size());
        appendWindows1252(text.data() + at, piece);
        piece.clear();
    }
    return true;
}

} // namespace

QuizTextRead readQuizText(QIODevice& device, qsizetype pieceSize)
{
    QuizTextRead read;
    PieceReader reader(device, pieceSize, read);
    QByteArray piece;
    if (!reader.readInto(piece))
        return read;
    while (piece.size() < 3 && !reader.atEnd() && reader.readInto(piece)) {
    }
    if (startsUtf16(piece)) {
        if (reader.readAllInto(piece))
            read.text = quizText(piece, &read.encoding);
        return read;
    }

    // At most a character a byte; room that is not written to is never touched.
    const qint64 size = device.size();
    if (size > 0)
        read.text.reserve(qsizetype(qMin(size, qint64(1) << 30)));
    if (!decodeUtf8Pieces(reader, piece, read.text)) {
        if (!read.ok || !decodeWindows1252Pieces(reader, read.text))
            return read;
        read.encoding = QuizTextEncoding::Windows1252;
    }
    keepReadableText(read.text);
    return read;
}

int firstUnusualLine(const QString& text)
{
    int line = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0))
            continue;
        if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text.at(i + 1) == u'\n')))
            ++line;
        else if (c != u'\t' && c != u'\r' && !(c == 0x1A && i == n - 1))
            return line;
    }
    return 0;
}

char16_t windows1252Character(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte);
}

std::optional<char> windows1252Byte(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return char(character);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == character)
            return char(0x80 + i);
    }
    return std::nullopt;
}
