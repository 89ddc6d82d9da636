// The checker's whole read and report over any file: the input is written as a quiz file
// beside copies of the sample pictures and sounds (and folders that differ from theirs only in
// case, a JPEG cut short, a named pipe and a link to /dev/zero), checked with its texts
// measured as velmo-check measures them (offscreen, 96 dpi, the DejaVu fonts alone), and
// reported as text, warnings only and JSON, kept and streamed. Relative picture paths are tried
// beside the quiz, then in the current folder: the run's own folder, wherever the fuzzer was
// started. Qt decodes pictures of at most kFuzzAllocationLimitMb. Each line of the input is also
// a text for QuickFit, held to the layout.

#include "tests/fuzz/FuzzSupport.h"

#include "check/QuestionRules.h"
#include "check/QuizCheck.h"
#include "display/Form1Places.h"
#include "display/TextFit.h"
#include "quiz/TextDecoding.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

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
        QFile jpeg(examples + QStringLiteral("/Immagini/cane.jpg"));
        FUZZ_EXPECT(jpeg.open(QIODevice::ReadOnly));
        fuzzWriteFile(quiz, QStringLiteral("Immagini/mezzo.jpg"), jpeg.read(jpeg.size() / 3));
        fuzzMakeOddEntries(quiz, QStringLiteral("Immagini"));
        quizFile = quiz + QStringLiteral("/fuzz.vlm");
        FUZZ_EXPECT(QDir::setCurrent(dir.path()));
    }
};

QuizFolder& quizFolder()
{
    static QuizFolder folder;
    return folder;
}

// Each line of the input as a text in the places of the window, in the window's fonts with the
// words of every input so far: wherever QuickFit says a text fits whole, the layout must too.
void checkQuickFit(const QString& text)
{
    static WindowTextMeasures measures;
    const QSize places[] = {questionTextSize(),
                            answerTextSize(),
                            correctionTextSize(),
                            {answerTextSize().width() / 2, 400}};
    qsizetype lines = 0;
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        if (++lines > 64)
            break;
        const QString shown = line.left(300).toString();
        for (QuickFit* quick : {&measures.regular, &measures.bold}) {
            for (const QSize place : places) {
                if (!quick->fitsWhole(shown, place))
                    continue;
                const TextFit fit = fitTextByLayout(shown, quick->font(), place, true);
                FUZZ_EXPECT(fit.pointSize == quick->font().pointSizeF() && !fit.cut);
            }
        }
    }
}

} // namespace

// The fuzzer's own options are not Qt's: the application sees the program name alone.
extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    fuzzFixFonts(quizFolder().dir.path());
    QImageReader::setAllocationLimit(kFuzzAllocationLimitMb);
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QuizFolder& folder = quizFolder();
    QFile file(folder.quizFile);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_EXPECT(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    file.close();

    const CheckReport report = checkQuizFile(folder.quizFile);
    FUZZ_EXPECT(!report.readable || size > 0);
    FUZZ_EXPECT(report.readable == report.error.isEmpty());
    FUZZ_EXPECT(!report.readable || !report.font.isEmpty());
    checkQuickFit(quizText(fuzzBytes(data, size)));

    // The questions kept are the ones counted, each at a line of the file.
    const int lines = fuzzLineCount(quizText(fuzzBytes(data, size)));
    FUZZ_EXPECT(report.questionCount == report.questions.size());
    int pictures = 0;
    int sounds = 0;
    int timed = 0;
    for (qsizetype i = 0; i < report.questions.size(); ++i) {
        const CheckedQuestion& q = report.questions.at(i);
        FUZZ_EXPECT(q.number == i + 1 && q.line >= 0 && q.line <= lines);
        pictures += q.picture ? 1 : 0;
        sounds += q.sound ? 1 : 0;
        timed += (q.pictureSeconds ? 1 : 0) + (q.answerSeconds ? 1 : 0);
    }
    FUZZ_EXPECT(report.pictureCount == pictures && report.soundCount == sounds &&
                report.timedCount == timed);

    // The warnings shown are in line order, at lines of the file, and with the ones counted in
    // "... e altri N casi" they are all the warnings found.
    qsizetype counted = 0;
    int lastLine = 0;
    for (const CheckWarning& warning : report.warnings) {
        FUZZ_EXPECT(warning.line >= lastLine && warning.line <= lines);
        FUZZ_EXPECT(!warning.message.isEmpty() && warning.more >= 0);
        lastLine = warning.line;
        counted += warning.more > 0 ? warning.more : 1;
    }
    FUZZ_EXPECT(counted == report.warningCount);
    FUZZ_EXPECT(report.warnings.size() <= report.warningCount);

    const int status = checkExitStatus({report});
    FUZZ_EXPECT(status == (!report.readable ? 2 : report.warningCount == 0 ? 0 : 1));
    FUZZ_EXPECT(!reportToText(report).isEmpty());
    FUZZ_EXPECT(reportToText(report, TextReport::WarningsOnly).isEmpty() == (status == 0));

    // velmo-check's JSON, written question by question while the file is checked, is the
    // document of the report kept whole.
    QString streamed;
    QTextStream out(&streamed);
    FUZZ_EXPECT(writeCheckReports({folder.quizFile}, out, true) == status);
    out.flush();
    FUZZ_EXPECT(streamed == QString::fromUtf8(QJsonDocument(reportToJson(report)).toJson()));
    return 0;
}
