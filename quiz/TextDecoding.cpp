#include "TextDecoding.h"

#include <QStringDecoder>

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QByteArray withoutBom(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

QString decodeQuizText(const QByteArray& bytes, QuizTextEncoding* used)
{
    QString text;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (bom || isValidUtf8(bytes)) {
        text = QString::fromUtf8(withoutBom(bytes));
        if (used)
            *used = QuizTextEncoding::Utf8;
    } else {
        text.reserve(bytes.size());
        for (char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            text.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
        }
        if (used)
            *used = QuizTextEncoding::Windows1252;
    }
    text.remove(QChar(u'\0'));
    return text;
}

bool isPlainQuizText(const QByteArray& bytes)
{
    QuizTextEncoding encoding;
    const QString text = decodeQuizText(bytes, &encoding);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        if (c == 0x1A && i == text.size() - 1)
            continue;
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return false;
    }
    return true;
}
