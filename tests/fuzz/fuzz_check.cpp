// The checker's whole read and report over any file: the input is written as a quiz file
// beside copies of the sample pictures and sounds (and folders that differ from theirs only in
// case), checked, and reported as text and as JSON. As in the player, relative picture paths
// are tried in the current folder first (where the fuzzer runs), then beside the quiz.

#include "FuzzSupport.h"

#include "QuizCheck.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QuizFolder folder;
    QFile file(folder.quizFile);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_EXPECT(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    file.close();

    const CheckReport report = checkQuizFile(folder.quizFile);
    FUZZ_EXPECT(!report.readable || size > 0);
    for (qsizetype i = 0; i < report.questions.size(); ++i)
        FUZZ_EXPECT(report.questions.at(i).number == i + 1);
    const int status = checkExitStatus({report});
    FUZZ_EXPECT(status == (!report.readable ? 2 : report.warnings.isEmpty() ? 0 : 1));
    FUZZ_EXPECT(!reportToText(report).isEmpty());
    FUZZ_EXPECT(!QJsonDocument(reportToJson(report)).toJson().isEmpty());
    return 0;
}
