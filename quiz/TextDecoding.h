#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

enum class QuizTextEncoding { Utf8, Windows1252, Utf16LE, Utf16BE };

// Quiz files are Windows text: bytes that begin with a UTF-16 byte-order mark (Notepad's
// "Unicode") are read as UTF-16 of that byte order; bytes that form valid UTF-8 (with or
// without a byte-order mark) as UTF-8; anything else as Windows-1252. NUL characters are
// dropped.
QString decodeQuizText(const QByteArray& bytes, QuizTextEncoding* used = nullptr);

// The text a quiz reader sees: the decoded text up to its first end-of-file mark (Ctrl+Z).
QString quizText(const QByteArray& bytes, QuizTextEncoding* used = nullptr);

// What readQuizText read from a device.
struct QuizTextRead
{
    QString text; // as quizText gives it for the same bytes
    QuizTextEncoding encoding = QuizTextEncoding::Utf8;
    bool ok = true;              // false when the device failed before its end
    qsizetype mostBytesHeld = 0; // the most bytes of the device held at once
};

// A quiz text is read this many bytes at a time.
constexpr qsizetype kQuizTextPiece = qsizetype(64) * 1024;

// Reads the device to its end and decodes it as quizText decodes the same bytes, a piece at a
// time: a file is never held whole as bytes beside its text, which for UTF-8 and Windows-1252
// takes twice the bytes' room. Bytes that are not UTF-8 are read a second time from the start
// (the device must be able to seek); UTF-16 text, no larger than its bytes, is read whole.
QuizTextRead readQuizText(QIODevice& device, qsizetype pieceSize = kQuizTextPiece);

// The first line (from 1) of decoded quiz text that holds something a teacher cannot have
// typed: a Windows-1252 byte without a character, or a control character other than tab,
// the line ends and a final end-of-file mark. 0 when there is none.
int firstUnusualLine(const QString& text);

// The character a Windows-1252 byte reads as (the five unassigned bytes keep their C1 code
// points), and the byte that writes a character back: nothing for a character the table lacks.
char16_t windows1252Character(unsigned char byte);
std::optional<char> windows1252Byte(char16_t character);
