#include "tests/support/HostileFiles.h"

#include "tests/support/RecordQuiz.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QStringEncoder>

#include <utility>
#include <vector>

#include <cstdio>

namespace {

const QByteArray kTwoQuestions = "Quanto fa 2+2?\r\n\r\nTre\r\nQuattro\r\n#2\r\n"
                                 "Di che colore è il cielo?\r\n\r\nBlu\r\nVerde\r\n#1\r\n";

QString question(const QString& text, int rightAnswer = 1)
{
    RecordText r;
    r.question = text;
    r.rightAnswer = QString::number(rightAnswer);
    return r.text();
}

void appendLe(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A zip archive of stored entries, in the given order, as any zip reader reads it.
QByteArray storedZip(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, data] : entries) {
        const quint32 crc = crc32Of(data);
        QByteArray common;
        appendLe(common, 20, 2);   // version needed
        appendLe(common, 0, 2);    // flags
        appendLe(common, 0, 2);    // stored
        appendLe(common, 0, 2);    // time
        appendLe(common, 0x21, 2); // 1 January 1980
        appendLe(common, crc, 4);
        appendLe(common, quint32(data.size()), 4);
        appendLe(common, quint32(data.size()), 4);
        appendLe(common, quint32(name.size()), 2);
        appendLe(common, 0, 2); // extra field
        directory += QByteArray("PK\x01\x02", 4);
        appendLe(directory, 20, 2); // made by
        directory += common;
        appendLe(directory, 0, 2); // comment
        appendLe(directory, 0, 2); // disk
        appendLe(directory, 0, 2); // internal attributes
        appendLe(directory, 0, 4); // external attributes
        appendLe(directory, quint32(out.size()), 4);
        directory += name;
        out += QByteArray("PK\x03\x04", 4) + common + name + data;
    }
    const quint32 directoryStart = quint32(out.size());
    out += directory;
    out += QByteArray("PK\x05\x06", 4);
    appendLe(out, 0, 2);
    appendLe(out, 0, 2);
    appendLe(out, quint32(entries.size()), 2);
    appendLe(out, quint32(entries.size()), 2);
    appendLe(out, quint32(directory.size()), 4);
    appendLe(out, directoryStart, 4);
    appendLe(out, 0, 2);
    return out;
}

// A Word document as Word writes it: the content types first, the document's parts after.
QByteArray wordDocument()
{
    return storedZip({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats"
         ".org/package/2006/content-types\"><Default Extension=\"xml\" ContentType=\"application/"
         "xml\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/vnd."
         "openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
         "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
         "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas."
         "openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>Quanto fa "
         "2+2?</w:t></w:r></w:p></w:body></w:document>"},
    });
}

QByteArray utf16(const QByteArray& utf8)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(QString::fromUtf8(utf8));
}

QString at(const QString& folder, const char* name)
{
    return QDir(folder).filePath(QString::fromLatin1(name));
}

// Bytes that no generator of text would write, the same on every run.
QByteArray garbage(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return bytes;
}

// A chain of folders d/d/…/d, named in capitals by the quiz: each level once cost a reading of
// every link on the way to it.
constexpr int kDeepChain = 1500;
// A folder of many files, among which a name differing in case is looked for.
constexpr int kWideFolder = 10000;

const QString kUpAndDown = QStringLiteral("\\..\\pod").repeated(24);
const QString kTwinLinks = QStringLiteral("\\GIRO").repeated(24);

} // namespace

QString deepChainPicturePath()
{
    return QStringLiteral("D\\").repeated(kDeepChain) + QStringLiteral("Y.BMP");
}

QString wideFolderPicturePath()
{
    return QStringLiteral("LARGO\\MANCA.BMP");
}

QStringList exponentialPicturePaths()
{
    return {QStringLiteral("gemelli\\Pod") + kUpAndDown + QStringLiteral("\\manca.bmp"),
            QStringLiteral("giro") + kTwinLinks + QStringLiteral("\\manca.bmp")};
}

void writeSmallHostileFiles(const QString& folder)
{
    writeFile(at(folder, "empty.vlm"), QByteArray());
    QFile::remove(at(folder, "jpeg_renamed.vlm"));
    if (!QFile::rename(writePatternPicture(at(folder, "jpeg_renamed.jpg"), QSize(160, 120)),
                       at(folder, "jpeg_renamed.vlm")))
        qFatal("cannot rename the JPEG");
    writeFile(at(folder, "word_renamed.vlm"), wordDocument());
    writeFile(at(folder, "utf16.vlm"), "\xFF\xFE" + utf16(kTwoQuestions));
    writeFile(at(folder, "utf16_no_bom.vlm"), utf16(kTwoQuestions));
    writeFile(at(folder, "only_nul.vlm"), QByteArray(4096, '\0'));
    QByteArray nul = kTwoQuestions;
    nul.replace(" ", QByteArray(" \0", 2)).replace("#", QByteArray("#\0", 2));
    writeFile(at(folder, "nul_in_texts.vlm"), nul);

    // The fixed part of a record is 520 characters: one fewer cannot be read.
    const QString second = question(QStringLiteral("Seconda?"));
    const QString first = question(QStringLiteral("Prima?"));
    writeFile(at(folder, "record_519.vlm"), recordQuiz({{"1", first.left(519)}, {"2", second}}));
    writeFile(at(folder, "record_520.vlm"), recordQuiz({{"1", first.left(520)}, {"2", second}}));
    writeFile(at(folder, "record_10000.vlm"),
              recordQuiz({{"1", first + QString(10000 - first.size(), u'x')}, {"2", second}}));
    writeFile(at(folder, "numbers_beyond_16_bits.vlm"),
              recordQuiz({{"1", question(QStringLiteral("Prima?"), 70000)},
                          {"2", second},
                          {"65536", question(QStringLiteral("Zero?"))},
                          {"40000", question(QStringLiteral("Quarantamila?"))},
                          {"-99999", question(QStringLiteral("Negativa?"))},
                          {"1E+30", question(QStringLiteral("Enorme?"))}}));

    // Pictures: one larger than Qt decodes, one cut to a third of its bytes.
    const QByteArray pictureQuestion =
        "Che cosa mostra la foto?\r\n#%1\r\nUn gatto\r\nUn cane\r\n#1\r\n";
    writeFile(at(folder, "huge.png"), pngSaying(QSize(20000, 20000)));
    writeFile(at(folder, "huge_picture.vlm"),
              QByteArray(pictureQuestion).replace("%1", "huge.png"));
    const QString cut = writePatternPicture(at(folder, "truncated.jpg"), QSize(400, 300));
    cutFile(cut, QFileInfo(cut).size() / 3);
    writeFile(at(folder, "truncated_picture.vlm"),
              QByteArray(pictureQuestion).replace("%1", "truncated.jpg"));

    // Sounds cut in half, each the cue of a record.
    const QByteArray wave = fixture::toneWave(0.5);
    writeFile(at(folder, "half.wav"), wave.left(wave.size() / 2));
    const QByteArray midi = fixture::midiTune();
    writeFile(at(folder, "half.mid"), midi.left(midi.size() / 2));
    for (const char* name : {"wav", "mid"}) {
        RecordText r;
        r.question = QStringLiteral("Che cosa si sente?");
        r.sound = QStringLiteral("half.") + QLatin1String(name);
        writeFile(at(folder, name == QByteArrayView("wav") ? "wav_cut.vlm" : "midi_cut.vlm"),
                  recordQuiz({{"1", r.text()}}));
    }

    // Two questions, to be deleted or cut between them.
    writeFile(at(folder, "two_questions.vlm"), kTwoQuestions);
    writeFile(at(folder, "two_records.vlm"), recordQuiz({{"1", first}, {"2", second}}));
}

void writeLargeHostileFiles(const QString& folder)
{
    writeFile(at(folder, "garbage.vlm"), garbage(1 << 20));
    writeFile(at(folder, "line_10mb.vlm"),
              "Domanda " + QByteArray(qsizetype(10) * 1000 * 1000, 'x'));
    writeFile(at(folder, "only_quotes.vlm"), QByteArray(1 << 20, '"'));
    QByteArray broken;
    for (int i = 1; i <= 40000; ++i)
        broken += QByteArray::number(i) + ",\"?\"\r\n";
    writeFile(at(folder, "broken_records.vlm"), broken);

    // Folders that differ only in case, and links back to their own folder under two names.
    const QDir root(folder);
    if (!root.mkpath("gemelli/Pod") || !root.mkpath("gemelli/pod") || !root.mkpath("giro"))
        qFatal("cannot make the folder tree");
    for (const char* twin : {"giro/Giro", "giro/giro"}) {
        if (!QFileInfo::exists(at(folder, twin)) && !QFile::link(".", at(folder, twin)))
            qFatal("cannot link %s", twin);
    }
    QByteArray quiz;
    for (const QString& path : exponentialPicturePaths())
        quiz += "Che cosa mostra?\r\n#" + path.toUtf8() + "\r\nUno\r\nDue\r\n#1\r\n";
    writeFile(at(folder, "exponential_paths.vlm"), quiz);

    // A deep chain of folders, and a wide folder looked into by 200 questions.
    if (!root.mkpath(QStringLiteral("d/").repeated(kDeepChain)) || !root.mkpath("largo"))
        qFatal("cannot make the folder tree");
    for (int i = 0; i < kWideFolder; ++i)
        writeFile(root.filePath(QStringLiteral("largo/foto%1.jpg").arg(i, 5, 10, QChar(u'0'))),
                  QByteArray());
    writeFile(at(folder, "deep_chain.vlm"), "Che cosa mostra?\r\n#" +
                                                deepChainPicturePath().toUtf8() +
                                                "\r\nUno\r\nDue\r\n#1\r\n");
    quiz.clear();
    for (int i = 1; i <= 200; ++i)
        quiz += "Domanda " + QByteArray::number(i) + "?\r\n#" + wideFolderPicturePath().toUtf8() +
                "\r\nUno\r\nDue\r\n#1\r\n";
    writeFile(at(folder, "wide_folder.vlm"), quiz);

    // A PNG with a text chunk whose checksum is wrong: libpng warns about it and shows the
    // picture, and its warning is the library's to keep.
    writeFile(at(folder, "crc.png"),
              pngWithChunk("tEXt", QByteArray("Title\0Oca", 9), "\xde\xad\xbe\xef"));
    writeFile(at(folder, "png_warning.vlm"),
              "Che cosa mostra la foto?\r\n#crc.png\r\nUn gatto\r\nUn cane\r\n#1\r\n");
    // A PNG whose second chunk's type is not four letters: libpng gives up on it, and says why.
    writeFile(at(folder, "chunk.png"), pngWithChunk("I\xc2GI", {}, QByteArray(4, '\0')));
    writeFile(at(folder, "png_error.vlm"),
              "Che cosa mostra la foto?\r\n#chunk.png\r\nUn gatto\r\nUn cane\r\n#1\r\n");

    // A link that leads to itself.
    if (!QFileInfo(at(folder, "loop.vlm")).isSymLink() &&
        !QFile::link("loop.vlm", at(folder, "loop.vlm")))
        qFatal("cannot link loop.vlm");

    // A picture whose name was written by Windows in its code page, named in the quiz as the
    // teacher typed it.
    const QString picture = writePatternPicture(at(folder, "perche.jpg"), QSize(160, 120));
    const QByteArray windowsName = QFile::encodeName(folder) + "/perch\xe8.jpg";
    if (::rename(QFile::encodeName(picture).constData(), windowsName.constData()) != 0)
        qFatal("cannot rename the picture");
    writeFile(at(folder, "windows_name.vlm"),
              "Che cosa mostra la foto?\r\n#perch\xc3\xa8.jpg\r\nUn gatto\r\nUn cane\r\n#1\r\n");
}
