#pragma once

#include <QString>

// Finds a picture or sound file named inside a quiz file written on Windows. Tries, in order,
// and at each step first the exact name, then a case-insensitive match of every component
// (trying each folder whose name differs only in case):
//   1. the path as written, a relative one against the folder of the quiz file;
//   2. the same with backslashes read as folder separators;
//   3. steps 1 and 2 with a relative path against currentDir;
//   4. for an absolute path, with a drive letter ("C:\Quiz\img\a.bmp"), from the root
//      ("\Quiz\img\a.bmp") or from a share ("\\server\Quiz\img\a.bmp"), its trailing
//      parts ("Quiz/img/a.bmp", "img/a.bmp", "a.bmp") against the folder of the quiz file.
// Returns the path of an existing regular file, or an empty string. Never creates anything.
QString resolveQuizPath(const QString& written, const QString& quizFile, const QString& currentDir);
