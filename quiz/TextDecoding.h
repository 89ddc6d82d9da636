#pragma once

#include <QByteArray>
#include <QString>

enum class QuizTextEncoding { Utf8, Windows1252 };

// Quiz files are Windows text: bytes that form valid UTF-8 (with or without a byte-order
// mark) are read as UTF-8, anything else as Windows-1252. NUL characters are dropped.
QString decodeQuizText(const QByteArray& bytes, QuizTextEncoding* used = nullptr);

// True when the bytes hold text a teacher can have typed: valid UTF-8, or Windows-1252
// without its five unassigned bytes and without control characters other than tab, line
// ends and a final end-of-file mark.
bool isPlainQuizText(const QByteArray& bytes);
