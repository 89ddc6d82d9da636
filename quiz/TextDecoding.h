#pragma once

#include <QByteArray>
#include <QString>

enum class QuizTextEncoding { Utf8, Windows1252 };

// Quiz files are Windows text: bytes that form valid UTF-8 (with or without a byte-order
// mark) are read as UTF-8, anything else as Windows-1252. NUL characters are dropped.
QString decodeQuizText(const QByteArray& bytes, QuizTextEncoding* used = nullptr);

// The first line (from 1) of decoded quiz text that holds something a teacher cannot have
// typed: a Windows-1252 byte without a character, or a control character other than tab,
// the line ends and a final end-of-file mark. 0 when there is none.
int firstUnusualLine(const QString& text);
