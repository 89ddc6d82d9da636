#pragma once

#include "quiz/TextDecoding.h"

#include <QByteArray>

// A stretch of a file's bytes: from begin up to, not including, end.
struct ByteSpan
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - begin; }
    bool operator==(const ByteSpan& other) const
    {
        return begin == other.begin && end == other.end;
    }
    bool operator!=(const ByteSpan& other) const { return !(*this == other); }
};

// Where a position of the text quizText decodes from bytes stands in those bytes. The bytes are
// shared, not copied. Positions asked for in increasing order cost one pass over the bytes in
// all; a position before the last one asked for starts the pass again.
class TextByteMap
{
public:
    TextByteMap(QByteArray bytes, QuizTextEncoding encoding);

    // The byte at which the character at textPosition begins. NUL bytes in front of a character
    // belong to it; past the text's end the answer is where the text ended (before the NUL bytes
    // and the end-of-file mark that follow it).
    qsizetype byteAt(qsizetype textPosition);

private:
    void restart();
    // Reads one character's bytes (or a NUL, or a byte-order mark that the decoder drops);
    // returns how many characters of the text they give.
    qsizetype step();

    QByteArray m_bytes;
    QuizTextEncoding m_encoding;
    bool m_stepwise = false; // UTF-8 after a byte-order mark with bytes that are not UTF-8
    qsizetype m_byte = 0;
    qsizetype m_char = 0;
};
