#include "TextDecoding.h"

#include <QStringDecoder>

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString decodeQuizText(const QByteArray& bytes, QuizTextEncoding* used)
{
    const bool utf16le = bytes.startsWith("\xFF\xFE");
    if (utf16le || bytes.startsWith("\xFE\xFF")) {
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
        QChar* out = text.data();
        for (char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            *out++ = b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b);
        }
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
    const qsizetype eofMark = text.indexOf(QChar(0x1A));
    if (eofMark >= 0)
        text.truncate(eofMark);
    return text;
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
