#pragma once

#include <QByteArray>
#include <QString>

enum class QuizTextEncoding { Utf8, Windows1252, Utf16LE, Utf16BE };

// Quiz files are Windows text: bytes that begin with a UTF-16 byte-order mark (Notepad's
// "Unicode") are read as UTF-16 of that byte order; bytes that form valid UTF-8 (with or
// without a byte-order mark) as UTF-8; anything else as Windows-1252. NUL characters are
// dropped.
QString decodeQuizText(const QByteArray& bytes, QuizTextEncoding* used = nullptr);

// The text a quiz reader sees: the decoded text up to its first end-of-file mark (Ctrl+Z).
QString quizText(const QByteArray& bytes, QuizTextEncoding* used = nullptr);

// The first line (from 1) of decoded quiz text that holds something a teacher cannot have
// typed: a Windows-1252 byte without a character, or a control character other than tab,
// the line ends and a final end-of-file mark. 0 when there is none.
int firstUnusualLine(const QString& text);
