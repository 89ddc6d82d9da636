#pragma once

// Helpers shared by the libFuzzer targets in this folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

// Stops the run with a finding when a promise of the code under test does not hold: libFuzzer
// saves the input that broke it, as for a crash.
#define FUZZ_EXPECT(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: promise broken: %s\n", __FILE__, __LINE__, #condition);   \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// How many lines a quiz text has, counted apart from the reader: CR LF, a lone CR and a lone
// LF each end one.
inline int fuzzLineCount(const QString& text)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n')))
            ++lines;
    }
    return lines;
}

// Writes a small file below root, creating its folders; aborts when the tree cannot be made,
// since every later input would then be fuzzed against the wrong tree.
inline void fuzzWriteFile(const QString& root, const QString& relative,
                          const QByteArray& contents = QByteArray("x"))
{
    const QString path = QDir(root).filePath(relative);
    FUZZ_EXPECT(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_EXPECT(file.write(contents) == contents.size());
}

inline void fuzzMakeDir(const QString& root, const QString& relative)
{
    FUZZ_EXPECT(QDir().mkpath(QDir(root).filePath(relative)));
}

// Qt decodes at most this many megabytes of pixels in the fuzz targets, as the program 256:
// pictures up to the limit are as interesting when small, and each input decodes in
// milliseconds, not seconds.
constexpr int kFuzzAllocationLimitMb = 16;

// Points fontconfig at the one font family the project installs (fonts-dejavu-core), with its
// cache in folder: texts measure the same whatever else the machine has installed.
inline void fuzzFixFonts(const QString& folder)
{
    const QString config = QDir(folder).filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>" +
               QFile::encodeName(folder) + "/fontcache</cachedir></fontconfig>\n");
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
}

// Entries below root that stand where a picture is looked for but are no file to read: a named
// pipe (opening it would wait for a writer for ever), a link to /dev/zero (reading it never
// ends), a link to nothing and a link to itself.
inline void fuzzMakeOddEntries(const QString& root, const QString& folder)
{
    const QString dir = QDir(root).filePath(folder);
    FUZZ_EXPECT(QDir().mkpath(dir));
    FUZZ_EXPECT(::mkfifo(QFile::encodeName(dir + QStringLiteral("/tubo.bmp")).constData(), 0600) ==
                0);
    FUZZ_EXPECT(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/zero.jpg")));
    FUZZ_EXPECT(QFile::link(QStringLiteral("nessuno"), dir + QStringLiteral("/rotto.jpg")));
    FUZZ_EXPECT(QFile::link(QStringLiteral("giro.jpg"), dir + QStringLiteral("/giro.jpg")));
}
