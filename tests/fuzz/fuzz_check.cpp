// The checker's whole read and report over any file: the input is written as a quiz file
// beside copies of the sample pictures and sounds (and folders that differ from theirs only in
// case), checked with its texts measured as velmo-check measures them (offscreen, 96 dpi), and
// reported as text, warnings only and JSON. Relative picture paths are tried beside the quiz,
// then in the current folder (where the fuzzer runs).

#include "FuzzSupport.h"

#include "QuizCheck.h"
#include "TextDecoding.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

struct QuizFolder
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velmo-fuzz-check-XXXXXX")};
    QString quizFile;

    QuizFolder()
    {
        FUZZ_EXPECT(dir.isValid());
        const QString quiz = dir.filePath(QStringLiteral("quiz"));
        const QString examples = QStringLiteral(VELMO_EXAMPLES);
        for (const char* folder : {"Immagini", "Foto", "Suoni"}) {
            const QDir source(examples + u'/' + QLatin1String(folder));
            for (const QString& name : source.entryList(QDir::Files)) {
                QFile file(source.filePath(name));
                FUZZ_EXPECT(file.open(QIODevice::ReadOnly));
                fuzzWriteFile(quiz, QLatin1String(folder) + u'/' + name, file.readAll());
            }
        }
        fuzzWriteFile(quiz, QStringLiteral("IMMAGINI/Cane.jpg"), "non un'immagine");
        fuzzMakeDir(quiz, QStringLiteral("immagini"));
        quizFile = quiz + QStringLiteral("/fuzz.vlm");
    }
};

} // namespace

// The fuzzer's own options are not Qt's: the application sees the program name alone.
extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QuizFolder folder;
    QFile file(folder.quizFile);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_EXPECT(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    file.close();

    const CheckReport report = checkQuizFile(folder.quizFile);
    FUZZ_EXPECT(!report.readable || size > 0);
    FUZZ_EXPECT(report.readable == report.error.isEmpty());
    FUZZ_EXPECT(!report.readable || !report.font.isEmpty());
    // Every question and warning points at a line of the file (0: the file as a whole).
    const int lines = fuzzLineCount(quizText(fuzzBytes(data, size)));
    for (qsizetype i = 0; i < report.questions.size(); ++i) {
        FUZZ_EXPECT(report.questions.at(i).number == i + 1);
        FUZZ_EXPECT(report.questions.at(i).line >= 0 && report.questions.at(i).line <= lines);
    }
    for (const CheckWarning& warning : report.warnings)
        FUZZ_EXPECT(warning.line >= 0 && warning.line <= lines && !warning.message.isEmpty());
    const int status = checkExitStatus({report});
    FUZZ_EXPECT(status == (!report.readable ? 2 : report.warnings.isEmpty() ? 0 : 1));
    FUZZ_EXPECT(!reportToText(report).isEmpty());
    FUZZ_EXPECT(reportToText(report, TextReport::WarningsOnly).isEmpty() == (status == 0));
    FUZZ_EXPECT(!QJsonDocument(reportToJson(report)).toJson().isEmpty());
    return 0;
}
