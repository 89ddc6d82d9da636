// A line-format question with a 4000 x 3000 JPEG, centred in the real window (offscreen unless
// told otherwise), against a bare decode of the whole picture (QImageReader::read) in the same
// process, in turn; and the resident memory while the question is shown against that of a
// process showing a text-only question. Once with a baseline JPEG, once with a progressive one.
//
// velmo-bench-picture [--rounds N]      N processes of each kind (5 if not given), each timing
//                                       three questions against three bare decodes
// velmo-bench-picture --child QUIZ PICTURE QUESTIONS   one process: prints its memory once the
//                                       first question is shown, then a line per question
#include "app/Form1.h"
#include "tools/bench_common/BenchFigures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Each quiz is written with one question more than this. The first is already on screen when
// timing starts, and each timed step moves on to the next, so 3 timings need 4 questions.
constexpr int kQuestionsPerProcess = 3;

// A picture like a photograph to the decoder: smooth shading under fine grain.
bool writePhoto(const QString& path, bool progressive)
{
    const QSize size(4000, 3000);
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives both calls the same pixels, so the baseline and progressive files
    // differ only in how they are encoded.
    QRandomGenerator random(2002);
    for (int y = 0; y < size.height(); ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes this cast valid.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(48));
            // Red and green stay below 256: at x = 3999 the shade is 199, at most 246 with grain.
            // Blue wraps: in the far corner (3999 + 2999) / 16 is 437, and the mask brings it back
            // into 0 to 255, which leaves diagonal bands.
            line[x] =
                qRgb((x * 200 / size.width() + grain) & 255,
                     (y * 200 / size.height() + grain / 2) & 255, ((x + y) / 16 + grain) & 255);
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image);
}

// A line-format quiz of `count` questions, each showing `picture` (none when empty).
bool writeQuiz(const QString& path, const QString& picture, int count)
{
    // Six lines per question, ended by CR LF. Without a picture the second line is left blank
    // rather than dropped, so the answers keep their place in the layout.
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
        text += "Domanda " + QByteArray::number(i) + ": che cosa vedi?\r\n";
        text += picture.isEmpty() ? QByteArray("\r\n") : "#" + picture.toLocal8Bit() + "\r\n";
        text += "Uno\r\nDue\r\nTre\r\n#1\r\n";
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Kilobytes from a line of /proc/self/status ("VmRSS:", "VmHWM:").
double statusMiB(const char* key)
{
    // This describes the calling process, so it has to be read inside the child being measured.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   51200 kB" loses its key and padding, its first word is 51200,
        // and the result is 50 MiB. If no line matches, the function returns 0, which runChild
        // takes as a failed measurement for resident memory.
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// QAbstractButton::click does nothing on a disabled button, so the state is tested first and a
// step that cannot happen ends the child with an error instead of yielding a meaningless time.
bool click(Form1& form, const char* name)
{
    auto* button = form.findChild<QAbstractButton*>(QLatin1String(name));
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

double millis(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Standard output is the protocol that runChild parses: one "memory" line, then one "question"
// line per timed question. Any step that fails returns 1, and the parent then discards the whole
// process.
int child(const QString& quiz, const QString& picture, int questions)
{
    // Declared before the form, which uses it, and so destroyed after it.
    SilentSoundControl sound;
    Form1 form(sound);
    form.show();
    // Both handlers stand in for real dialogs, which would otherwise wait for a user.
    form.dialogs().setFileChooser([&quiz](const QString&) { return std::optional<QString>(quiz); });
    form.dialogs().setMessageBoxHandler([](const QString&) {});
    QCoreApplication::processEvents();

    form.mnuApri_Click();
    form.repaint();
    QCoreApplication::processEvents();
    // Memory is read before the loop because the bare decode below runs in this same process: 4000
    // x 3000 pixels at 4 bytes are about 46 MiB, which would raise the peak and hide what the
    // window itself needs.
    std::printf("memory %.2f %.2f\n", statusMiB("VmRSS:"), statusMiB("VmHWM:"));

    for (int i = 0; i < questions; ++i) {
        // Answering happens before the timer starts and is not part of the figure.
        if (!click(form, "Option1") || !click(form, "cmdOK"))
            return 1;
        // From the click on "Nuova domanda" to the next question painted.
        QElapsedTimer timer;
        timer.start();
        if (!click(form, "cmdNewVelmo"))
            return 1;
        // repaint draws at once instead of queuing an event, so the time includes the painting.
        form.repaint();
        const double question = millis(timer);
        double decode = 0;
        // A text-only quiz has nothing to decode and reports 0, which keeps its lines at the three
        // words the parent expects.
        if (!picture.isEmpty()) {
            timer.start();
            const QImage whole = QImageReader(picture).read();
            decode = millis(timer);
            if (whole.isNull())
                return 1;
        }
        std::printf("question %.3f %.3f\n", question, decode);
        std::fflush(stdout);
    }
    return 0;
}

// `ok` starts false, so each early return from runChild already means failure. `question` and
// `decode` grow together, one pair per timed question.
struct Measured
{
    double residentMiB = 0, peakMiB = 0;
    std::vector<double> question, decode;
    bool ok = false;
};

Measured runChild(const QString& quiz, const QString& picture)
{
    Measured m;
    QProcess process;
    // Messages on stderr stay out of the output that is parsed.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--child"), quiz, picture, QString::number(kQuestionsPerProcess)});
    // Also false when the process could not start or is still running after two minutes.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return m;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // value(0) copes with the empty piece after the last newline, and lines of another shape
        // are ignored.
        if (f.value(0) == "memory" && f.size() == 3) {
            m.residentMiB = f[1].toDouble();
            m.peakMiB = f[2].toDouble();
        } else if (f.value(0) == "question" && f.size() == 3) {
            m.question.push_back(f[1].toDouble());
            m.decode.push_back(f[2].toDouble());
        }
    }
    // A child that exits with 0 but reports no memory or too few questions is still rejected.
    m.ok = m.residentMiB > 0 && int(m.question.size()) == kQuestionsPerProcess;
    return m;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be set before QApplication is constructed, which picks the platform then; the child
    // processes inherit it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // An empty PICTURE still counts as an argument, so the text-only child also has five.
    if (args.value(1) == QLatin1String("--child") && args.size() == 5)
        return child(args[2], args[3], args[4].toInt());
    // A missing or non-numeric count becomes 0 and leads to the usage message.
    const int rounds = args.value(1) == QLatin1String("--rounds") ? args.value(2).toInt() : 5;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: velmo-bench-picture [--rounds N]\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("testo.vlm"));
    const struct
    {
        const char* name;
        bool progressive;
    } kinds[] = {{"baseline", false}, {"progressive", true}};
    bool written = dir.isValid() && writeQuiz(text, QString(), kQuestionsPerProcess + 1);
    for (const auto& kind : kinds) {
        const QString name = QString::fromLatin1(kind.name);
        // After the first failure the && skips all further writing. The quiz names the picture
        // without a folder, and both files lie in the same one.
        written = written &&
                  writePhoto(dir.filePath(name + QStringLiteral(".jpg")), kind.progressive) &&
                  writeQuiz(dir.filePath(name + QStringLiteral(".vlm")),
                            name + QStringLiteral(".jpg"), kQuestionsPerProcess + 1);
    }
    if (!written) {
        std::fprintf(stderr, "cannot write the pictures and quizzes\n");
        return 1;
    }

    // Index k means the same kind of JPEG in these arrays, in `kinds` and in `picture`.
    bench::Figure time[2], resident[2], peak[2];
    for (int k = 0; k < 2; ++k) {
        const QString what = QStringLiteral("question with a 4000 x 3000 %1 JPEG centred")
                                 .arg(QLatin1String(kinds[k].name));
        time[k] = {what + QStringLiteral(", time"), QStringLiteral("velmo"),
                   QStringLiteral("bare whole decode"), QStringLiteral("ms")};
        // A ratio: showing the question should take at most 0.3 of the time of the bare decode.
        time[k].goal = 0.3;
        resident[k] = {what + QStringLiteral(", resident memory while shown"),
                       QStringLiteral("velmo"), QStringLiteral("text-only question"),
                       QStringLiteral("MiB")};
        // Memory is compared by subtraction, so the goal of 8 is in MiB above the text-only
        // process.
        resident[k].compare = bench::Compare::Difference;
        resident[k].goal = 8;
        peak[k] = {what + QStringLiteral(", peak resident memory"), QStringLiteral("velmo"),
                   QStringLiteral("text-only question"), QStringLiteral("MiB")};
        peak[k].compare = bench::Compare::Difference;
    }
    // Warm-up: one process of each kind, not counted.
    for (int round = 0; round <= rounds; ++round) {
        Measured picture[2];
        for (int k = 0; k < 2; ++k) {
            const QString name = QString::fromLatin1(kinds[k].name);
            picture[k] = runChild(dir.filePath(name + QStringLiteral(".vlm")),
                                  dir.filePath(name + QStringLiteral(".jpg")));
        }
        // One text-only process per round is the memory baseline for both kinds.
        const Measured textOnly = runChild(text, QString());
        if (!picture[0].ok || !picture[1].ok || !textOnly.ok) {
            std::fprintf(stderr, "a question did not run to its end\n");
            return 1;
        }
        // With 5 rounds, 6 are run, of 3 processes each, and the first is dropped.
        if (round == 0)
            continue;
        for (int k = 0; k < 2; ++k) {
            // Time gains three samples per round and memory one, so 5 rounds give 15 times and 5
            // memory values for each kind.
            time[k].velmo.insert(time[k].velmo.end(), picture[k].question.begin(),
                                 picture[k].question.end());
            time[k].baseline.insert(time[k].baseline.end(), picture[k].decode.begin(),
                                    picture[k].decode.end());
            resident[k].velmo.push_back(picture[k].residentMiB);
            resident[k].baseline.push_back(textOnly.residentMiB);
            peak[k].velmo.push_back(picture[k].peakMiB);
            peak[k].baseline.push_back(textOnly.peakMiB);
        }
    }
    for (int k = 0; k < 2; ++k) {
        bench::print(time[k]);
        bench::print(resident[k]);
        bench::print(peak[k]);
    }
    return 0;
}
