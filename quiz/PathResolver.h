#pragma once

#include <QString>

// How much work a lookup did: tests and tools use it to bound the cost of a path.
struct PathLookupCost
{
    int folderListings = 0;  // folders read to match a name ignoring case
    int entriesLookedAt = 0; // entries whose kind was asked of the file system (stat)
};

// Finds a picture or sound file named inside a quiz file written on Windows. The path is first
// made plain: "." and ".." steps are taken on the text of the path, as Windows does, before
// anything is looked up. Then tries, in order, and at each step first the exact name, then a
// case-insensitive match of every component (trying each folder whose name differs only in
// case, each real folder, known by device and inode, at most once per component; a name on
// disk that is not UTF-8, as old Windows copies leave them, also matches by its Windows-1252
// reading, "perch\xe8.jpg" for "perchè.jpg"):
//   1. the path as written, a relative one against the folder of the quiz file;
//   2. the same with backslashes read as folder separators;
//   3. steps 1 and 2 with a relative path against currentDir;
//   4. for an absolute path, with a drive letter ("C:\Quiz\img\a.bmp"), from the root
//      ("\Quiz\img\a.bmp") or from a share ("\\server\Quiz\img\a.bmp"), its trailing
//      parts ("Quiz/img/a.bmp", "img/a.bmp", "a.bmp") against the folder of the quiz file.
// Returns the path of an existing regular file, or an empty string. Never creates anything.
// The number of folders read grows at most with the path's length times the number of real
// folders that match it ignoring case, and only the entries whose names match are looked at;
// cost, when given, counts both. A name found that is not UTF-8 is returned as
// fileNameFromBytes gives it (quiz/QuizFile.h), which fileNameBytes turns back into its bytes.
QString resolveQuizPath(const QString& written, const QString& quizFile, const QString& currentDir,
                        PathLookupCost* cost = nullptr);

// What the same lookup finds when any kind of entry counts, not only a regular file: for a
// path that resolveQuizPath does not resolve, the folder, device, pipe or link to itself that
// stands at its place, so that a message can say what it is. Empty when nothing is there either.
QString findQuizPathEntry(const QString& written, const QString& quizFile,
                          const QString& currentDir, PathLookupCost* cost = nullptr);
