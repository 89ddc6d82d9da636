/*
 * Finds the byte at which a character of decoded quiz text stands, by walking the bytes and
 * counting the characters that decoding would give, without keeping a decoded copy. byteAt() moves
 * m_byte and m_char forward together, so each call goes on from where the last one stopped; a
 * position before that sends both back to the start.
 */
#include "quiz/TextByteMap.h"

#include <QStringDecoder>

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// Goes by the lead byte alone and checks no sequence; marked text with bytes that break UTF-8
// takes the stepwise path instead.
qsizetype utf8Length(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

TextByteMap::TextByteMap(QByteArray bytes, QuizTextEncoding encoding)
    : m_bytes(std::move(bytes)), m_encoding(encoding)
{
    // Without a byte-order mark, bytes that aren't UTF-8 are read as Windows-1252, so only marked
    // text needs this check. The decoder works lazily: hasError() means something only once the
    // result has become a QString.
    if (m_encoding == QuizTextEncoding::Utf8 && m_bytes.startsWith(kUtf8Bom)) {
        QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = check(QByteArrayView(m_bytes).sliced(3));
        m_stepwise = check.hasError();
    }
    restart();
}

void TextByteMap::restart()
{
    m_char = 0;
    m_byte = 0;
    switch (m_encoding) {
    case QuizTextEncoding::Utf16LE:
    case QuizTextEncoding::Utf16BE:
        m_byte = 2;
        break;
    case QuizTextEncoding::Utf8:
        m_byte = m_bytes.startsWith(kUtf8Bom) ? 3 : 0;
        break;
    case QuizTextEncoding::Windows1252:
        break;
    }
}

qsizetype TextByteMap::step()
{
    const auto at = [this](qsizetype i) { return static_cast<unsigned char>(m_bytes.at(i)); };
    const qsizetype n = m_bytes.size();
    switch (m_encoding) {
    case QuizTextEncoding::Windows1252:
        return at(m_byte++) != 0 ? 1 : 0;
    case QuizTextEncoding::Utf16LE:
    case QuizTextEncoding::Utf16BE: {
        if (m_byte + 1 >= n) {
            m_byte = n;
            return 0;
        }
        const char16_t unit = m_encoding == QuizTextEncoding::Utf16LE
                                  ? char16_t(at(m_byte) | (at(m_byte + 1) << 8))
                                  : char16_t((at(m_byte) << 8) | at(m_byte + 1));
        // The decoder drops a byte-order mark at the start of the text.
        const bool droppedBom = unit == 0xFEFF && m_byte == 2;
        m_byte += 2;
        return unit != 0 && !droppedBom ? 1 : 0;
    }
    case QuizTextEncoding::Utf8:
        break;
    }
    if (m_stepwise) {
        // ASCII bytes are never part of a sequence: the bytes between two of them decode alone
        // as they do within the whole text.
        if (at(m_byte) < 0x80)
            return at(m_byte++) != 0 ? 1 : 0;
        // The whole run is one step, so a position inside it gets the run's end as its answer.
        const qsizetype start = m_byte;
        while (m_byte < n && at(m_byte) >= 0x80)
            ++m_byte;
        // Past the start of the text a byte-order mark is an ordinary character, which the decoder
        // would drop without ConvertInitialBom.
        const bool first = start == 3;
        QStringDecoder run(QStringDecoder::Utf8, first
                                                     ? QStringDecoder::Flag::Stateless
                                                     : QStringDecoder::Flag::Stateless |
                                                           QStringDecoder::Flag::ConvertInitialBom);
        const QString decoded = run(QByteArrayView(m_bytes).sliced(start, m_byte - start));
        return decoded.size();
    }
    const bool afterBom = m_bytes.startsWith(kUtf8Bom) && m_byte == 3;
    if (afterBom && QByteArrayView(m_bytes).sliced(3).startsWith(kUtf8Bom)) {
        m_byte += 3;
        return 0;
    }
    const unsigned char lead = at(m_byte);
    const qsizetype length = utf8Length(lead);
    m_byte = qMin(n, m_byte + length);
    if (lead == 0)
        return 0;
    // Positions count UTF-16 units, and a four-byte sequence becomes a surrogate pair.
    return length == 4 ? 2 : 1;
}

qsizetype TextByteMap::byteAt(qsizetype textPosition)
{
    if (textPosition < m_char)
        restart();
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const qsizetype n = m_bytes.size();
    // Byte 3 is left to step(), which looks for a second byte-order mark there. The choice is made
    // before the loop, so a UTF-8 walk from the start uses step() for the whole call.
    const bool oneByteChars = m_encoding == QuizTextEncoding::Windows1252 ||
                              (m_encoding == QuizTextEncoding::Utf8 && !m_stepwise && m_byte > 3);
    while (m_char < textPosition && m_byte < n) {
        // The common case, a byte a character, without a call for each.
        if (oneByteChars && bytes[m_byte] != 0 &&
            (bytes[m_byte] < 0x80 || m_encoding == QuizTextEncoding::Windows1252)) {
            ++m_byte;
            ++m_char;
            continue;
        }
        m_char += step();
    }
    return m_byte;
}
