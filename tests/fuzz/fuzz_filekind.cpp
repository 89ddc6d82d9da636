// What a file is by its first bytes, as the player refuses a picture, a sound, a document or an
// archive picked as a quiz: over any bytes, from memory. The kind is one of the program's own
// phrases; a kind told by the first bytes alone stays the same whatever follows them, and a zip
// is always one of the three zip kinds.

#include "tests/fuzz/FuzzSupport.h"

#include "quiz/QuizFile.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QSet<QString> kinds = {
        QStringLiteral("un'immagine JPEG"),       QStringLiteral("un'immagine PNG"),
        QStringLiteral("un'immagine GIF"),        QStringLiteral("un'immagine BMP"),
        QStringLiteral("un suono WAV"),           QStringLiteral("una musica MIDI"),
        QStringLiteral("un documento PDF"),       QStringLiteral("un documento RTF"),
        QStringLiteral("un documento di Office"), QStringLiteral("un documento di LibreOffice"),
        QStringLiteral("un documento di Word"),   QStringLiteral("un archivio ZIP"),
    };
    static const QSet<QString> zipKinds = {
        QStringLiteral("un documento di LibreOffice"),
        QStringLiteral("un documento di Word"),
        QStringLiteral("un archivio ZIP"),
    };
    const QByteArray bytes = fuzzBytes(data, size);
    const QString kind = nonTextFileKind(bytes);
    FUZZ_EXPECT(kind.isEmpty() || kinds.contains(kind));
    if (bytes.startsWith("PK\x03\x04")) {
        FUZZ_EXPECT(zipKinds.contains(kind));
        return 0;
    }
    // The first 64 bytes are all the player looks at for any kind but a zip.
    if (bytes.size() > 64)
        FUZZ_EXPECT(nonTextFileKind(bytes.left(64)) == kind);
    FUZZ_EXPECT(nonTextFileKind(bytes + QByteArray(16, '\0')) == kind || kind.isEmpty());
    return 0;
}
