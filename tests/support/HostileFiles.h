#pragma once

#include <QString>
#include <QStringList>

// The hostile files: quizzes that are empty, not quizzes at all, in odd encodings, oversized or
// broken, with numbers out of every range, naming pictures and sounds that are huge, cut short
// or reached through exploding paths. The player and velmo-check must give each a clear outcome
// in bounded work. The small files are committed in tests/data/hostile/; the large ones (a few
// megabytes, or a folder tree with links that git does not hold) are made at test time. The
// program make_hostile_files writes either set into a folder.

// Writes the small files (the committed ones) into folder.
void writeSmallHostileFiles(const QString& folder);

// Writes the large files into folder, with the folder tree that exponential_paths.vlm names.
void writeLargeHostileFiles(const QString& folder);

// The picture path of deep_chain.vlm, through a chain of folders named in another case, and the
// one that each question of wide_folder.vlm looks for, in another case, in a folder of many
// files. Neither is there.
QString deepChainPicturePath();
QString wideFolderPicturePath();

// The picture paths written in exponential_paths.vlm, in order: each once took a number of
// folder reads that doubled with every step.
QStringList exponentialPicturePaths();
