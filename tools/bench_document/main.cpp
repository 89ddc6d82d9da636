// How long velmo-edit's document takes to read a 32,767-record quiz (17 MB) and write it back,
// against a plain script that reads it, decodes it, splits every record into its fields and
// writes it back (plain_roundtrip.py); each round runs both as whole processes, in turn.
//   velmo-bench-document [ROUNDS]             the figures
//   velmo-bench-document --roundtrip IN OUT   one read and write (what a round times)
//   velmo-bench-document --move IN OUT        the same with the first question moved to the
//                                             end between them: every question changes place
#include "quiz/QuizDocument.h"
#include "tools/bench_common/BenchFigures.h"
#include "tools/bench_common/BenchQuizzes.h"
#include "tools/bench_common/ProcessRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// What roundtrip() does between the read and the save. A child process picks it by its switch:
// --roundtrip gives Nothing, --roundtrip-all gives ReadAll, --move gives MoveFirstToEnd.
enum class Between { Nothing, ReadAll, MoveFirstToEnd };

// Its result becomes the child's exit code, 0 or 2, which is how the measuring process learns of a
// failure. The message on stderr shows only when the command is run by hand, since runProcess()
// sends a child's stderr to /dev/null.
int roundtrip(const QString& in, const QString& out, Between between)
{
    QuizDocument document;
    QString error;
    if (!document.read(in, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (between == Between::ReadAll) {
        // The fields are thrown away: only the cost of asking the document for each question
        // counts here.
        for (int i = 0; i < document.questionCount(); ++i)
            (void)document.question(i);
    }
    if (between == Between::MoveFirstToEnd &&
        !document.moveQuestion(0, document.questionCount() - 1, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (!document.save(out, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    return 0;
}

// The result points into the buffers of `words`, so the list must outlive its use. In main the
// braced list is a temporary that lives until the whole runProcess() call has returned, which is
// long enough; storing the result in a variable would leave dangling pointers.
std::vector<char*> argv(const QList<QByteArray>& words)
{
    std::vector<char*> result;
    for (const QByteArray& word : words)
        result.push_back(const_cast<char*>(word.constData()));
    result.push_back(nullptr);
    return result;
}

} // namespace

int main(int argc, char* argv_[])
{
    QCoreApplication app(argc, argv_);
    const QStringList args = QCoreApplication::arguments();
    // The child modes are handled before any quiz is generated, so that a timed process does one
    // round trip and nothing else. With a path missing, the switch falls through to the rounds
    // argument and is read as a number.
    if (args.size() == 4 && args.at(1) == u"--roundtrip")
        return roundtrip(args.at(2), args.at(3), Between::Nothing);
    if (args.size() == 4 && args.at(1) == u"--roundtrip-all")
        return roundtrip(args.at(2), args.at(3), Between::ReadAll);
    if (args.size() == 4 && args.at(1) == u"--move")
        return roundtrip(args.at(2), args.at(3), Between::MoveFirstToEnd);

    // Text that is not a number converts to 0 and is raised to 1 round; no argument gives 7.
    const int rounds = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 7;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("grande.vlm"));
    QFile file(in);
    const QByteArray bytes = recordQuizBytes(32767);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 2;
    // Closed before any child starts, because QFile may still hold part of the bytes in its
    // buffer.
    file.close();
    // The program runs itself as the child, so velmo's time includes process start-up just as the
    // script's includes starting Python.
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray script = QByteArray(VELMO_BENCH_SCRIPT);
    const QByteArray inPath = in.toLocal8Bit();
    // a.vlm is kept apart because it is compared with the input after each round; c.vlm is
    // overwritten by several runs and never read back here.
    const QByteArray outA = dir.filePath(QStringLiteral("a.vlm")).toLocal8Bit();
    const QByteArray outB = dir.filePath(QStringLiteral("b.vlm")).toLocal8Bit();
    const QByteArray outC = dir.filePath(QStringLiteral("c.vlm")).toLocal8Bit();
    // The same questions with the judging letter written once, in record 1: every other
    // question takes it over from the first.
    const QString onceIn = dir.filePath(QStringLiteral("una-lettera.vlm"));
    QFile once(onceIn);
    // The expected size is that of the first quiz: a blank stands where a letter stood, so both
    // files must be equally long.
    if (!once.open(QIODevice::WriteOnly) ||
        once.write(recordQuizBytes(32767, true)) != bytes.size())
        return 2;
    once.close();
    const QByteArray oncePath = onceIn.toLocal8Bit();

    bench::Figure time(QStringLiteral("read and write back %1 records (%2 MB), wall time")
                           .arg(32767)
                           .arg(bytes.size() / 1e6, 0, 'f', 1),
                       QStringLiteral("velmo document"), QStringLiteral("plain script"),
                       QStringLiteral("ms"));
    // A ratio, as Figure compares by default: 400 ms against 1000 ms gives 0.4 and meets it. The
    // figures below set no goal and print no verdict.
    time.goal = 0.5;
    bench::Figure memory(QStringLiteral("the same, peak memory"), QStringLiteral("velmo document"),
                         QStringLiteral("plain script"), QStringLiteral("MiB"));
    bench::Figure all(QStringLiteral("the same, every question's fields read too, wall time"),
                      QStringLiteral("velmo document"), QStringLiteral("plain script"),
                      QStringLiteral("ms"));
    bench::Figure taken(QStringLiteral("the same, the judging letter in record 1 alone"),
                        QStringLiteral("velmo document"), QStringLiteral("plain script"),
                        QStringLiteral("ms"));
    bench::Figure moved(QStringLiteral("the same, the first question moved to the end"),
                        QStringLiteral("velmo document"), QStringLiteral("plain script"),
                        QStringLiteral("ms"));
    // Memory per further byte of file: the peak with the whole file less the peak with half of
    // it, over the bytes between them (what the program and Qt hold anyway cancels out).
    const QString halfIn = dir.filePath(QStringLiteral("meta.vlm"));
    QFile half(halfIn);
    // Integer division: 16383 records.
    const QByteArray halfBytes = recordQuizBytes(32767 / 2);
    if (!half.open(QIODevice::WriteOnly) || half.write(halfBytes) != halfBytes.size())
        return 2;
    half.close();
    const QByteArray halfPath = halfIn.toLocal8Bit();
    std::vector<double> bytesHeld;
    bool identical = true;
    for (int round = 0; round < rounds; ++round) {
        const bench::ProcessRun a =
            bench::runProcess(argv({self, QByteArray("--roundtrip"), inPath, outA}));
        // This one run of the script is the baseline for every figure of the round.
        const bench::ProcessRun b =
            bench::runProcess(argv({QByteArray("python3"), script, inPath, outB}));
        const bench::ProcessRun c =
            bench::runProcess(argv({self, QByteArray("--roundtrip-all"), inPath, outC}));
        // Reads all fields like the run before it, so the two differ only in their input file.
        const bench::ProcessRun d =
            bench::runProcess(argv({self, QByteArray("--roundtrip-all"), oncePath, outC}));
        const bench::ProcessRun e =
            bench::runProcess(argv({self, QByteArray("--move"), inPath, outC}));
        // For c, d and e the exit code is enough: it stays -1 when a process was ended by a
        // signal.
        if (!a.exited || a.exitCode != 0 || !b.exited || b.exitCode != 0 || c.exitCode != 0 ||
            d.exitCode != 0 || e.exitCode != 0) {
            std::fprintf(stderr, "a round failed\n");
            return 1;
        }
        time.velmo.push_back(a.seconds * 1000);
        time.baseline.push_back(b.seconds * 1000);
        memory.velmo.push_back(a.peakMiB);
        memory.baseline.push_back(b.peakMiB);
        all.velmo.push_back(c.seconds * 1000);
        all.baseline.push_back(b.seconds * 1000);
        taken.velmo.push_back(d.seconds * 1000);
        taken.baseline.push_back(b.seconds * 1000);
        moved.velmo.push_back(e.seconds * 1000);
        moved.baseline.push_back(b.seconds * 1000);
        const bench::ProcessRun h =
            bench::runProcess(argv({self, QByteArray("--roundtrip"), halfPath, outC}));
        // Both runs use the same mode, so only the file size differs. With 17 MB against 8.5 MB, a
        // peak 24 MiB higher gives 25,165,824 / 8,500,000, about 2.96 bytes per byte.
        bytesHeld.push_back((a.peakMiB - h.peakMiB) * 1024 * 1024 /
                            double(bytes.size() - halfBytes.size()));
        QFile written(QString::fromLocal8Bit(outA));
        // Once false it stays false, so a single differing round decides the result.
        identical = identical && written.open(QIODevice::ReadOnly) && written.readAll() == bytes;
    }
    // The time figure comes first because the titles after it say "the same" and refer back to it.
    bench::print(time);
    bench::print(memory);
    bench::print(all);
    bench::print(taken);
    bench::print(moved);
    // The median is held against 3, not the largest round.
    bench::printAgainstLimit(QStringLiteral("peak memory of the read and write per further "
                                            "byte of file"),
                             QStringLiteral("bytes"), bytesHeld, 3);
    std::printf("written back identical: %s\n", identical ? "yes" : "NO");
    // Only a changed file makes the exit code 1 here; a missed goal is just printed.
    return identical ? 0 : 1;
}
