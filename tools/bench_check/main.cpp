// How velmo-check's time and memory grow with the size of a quiz file. Generates record-format
// quizzes of 15,000 and 30,000 records, line-format quizzes of 15,000 and 30,000 questions, and
// files of 1 and 4 MiB of "a,a,a,..." (a warning for every comma), then prints, over five rounds
// in turn after a warm-up round:
//   the time of the checking function in this process, where no text is measured (no
//   QGuiApplication): its processor time, 30,000 against 15,000 for each format — about 2 when
//   it is linear — and the time passed on the 30,000 records against `wc -l`;
//   the velmo-check program on each file (texts measured, report thrown away), in a process of
//   its own: its processor time, 30,000 against 15,000 (4 MiB against 1 MiB of "a,a,a,...",
//   about 4 when linear), its peak resident memory and how much more it takes for each further
//   byte of file, in text and, for "a,a,a,...", in --json.
//   velmo-bench-check [--checker PATH]   measure another velmo-check (an older build, say)
//   velmo-bench-check --peak PROGRAM ARGUMENT...   print one run's peak memory in KiB and its
//                                                  processor time in ms
#include "check/QuizCheck.h"
#include "tools/bench_common/BenchFigures.h"
#include "tools/bench_common/BenchQuizzes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

bool saveBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A record file with questions numbered 1..count: record 1 first (a one-digit first number
// makes it a record file), the others from the last to the second, so that the order of play
// differs from the order in the file throughout.
bool writeRecordQuiz(const QString& path, int count)
{
    const QByteArray bytes = recordQuizBytes(count);
    return saveBytes(path, bytes);
}

// A line-format file of `count` questions of five answers, about as long as the records above.
bool writeLineQuiz(const QString& path, int count)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n) {
        QString block = QStringLiteral("Domanda numero %1: fra le risposte qui sotto quale è "
                                       "quella giusta? Leggile tutte prima di scegliere.\r\n\r\n")
                            .arg(n);
        for (int a = 1; a <= 5; ++a)
            block +=
                QStringLiteral("Risposta %1 della domanda %2 scritta per intero\r\n").arg(a).arg(n);
        block += QStringLiteral("#%1\r\n").arg(1 + n % 5);
        bytes += block.toUtf8();
    }
    return saveBytes(path, bytes);
}

// "a,a,a,...": to the checker a record file whose every pair is a warning or two.
bool writeCommas(const QString& path, qsizetype bytes)
{
    return saveBytes(path, QByteArray("a,").repeated(bytes / 2));
}

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// How long the work takes: the time passed, and the processor time of this process (which other
// programs on the machine disturb less).
struct Took
{
    double seconds = 0;
    double processorSeconds = 0;
};

Took took(const std::function<void()>& work)
{
    QElapsedTimer timer;
    const double processor = processorSeconds();
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) / 1e9, processorSeconds() - processor};
}

// Runs the checker as `argv` says, its output thrown away, and prints the peak resident memory of
// its process in KiB and its processor time in ms; false when it failed or found a file
// unreadable. A child shares the pages of the process that forks it, and they count in its peak:
// this process must still be small, so it is run as a process of its own (--peak) before
// anything else is done.
bool printRun(char* argv[])
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1)
        return false;
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    std::printf("%ld %.3f\n", usage.ru_maxrss, ms(usage.ru_utime) + ms(usage.ru_stime));
    return true;
}

// One velmo-check process on one file.
struct Run
{
    double peakMiB = 0;
    double cpuMs = 0;
};

// A run through a small process of this program; a peak of 0 when it failed.
Run runCheck(const QString& checker, const QString& path, bool json)
{
    QStringList args{QStringLiteral("--peak"), checker};
    if (json)
        args << QStringLiteral("--json");
    args << path;
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), args);
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return {};
    const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toDouble() / 1024.0, figures.value(1).toDouble()};
}

double fileMiB(const QString& path)
{
    return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// The velmo-check program on a smaller and a larger file: its processor time, its peak memory
// and the growth of the peak per further byte of file.
struct ProgramPair
{
    QString small, large;
    bool json = false;
    bench::Figure time, memory;
    std::vector<double> perByte;
    QString perByteWhat;

    ProgramPair(const QString& what, const QString& small, const QString& smallName,
                const QString& large, const QString& largeName, double linear, bool json = false)
        : small(small), large(large), json(json),
          time(QStringLiteral("velmo-check%1 processor time, %2 (linear is about %3)")
                   .arg(json ? QStringLiteral(" --json") : QString(), what)
                   .arg(linear),
               largeName, smallName, QStringLiteral("ms")),
          memory(QStringLiteral("velmo-check%1 peak resident memory, %2")
                     .arg(json ? QStringLiteral(" --json") : QString(), what),
                 largeName, smallName, QStringLiteral("MiB")),
          perByteWhat(QStringLiteral("velmo-check%1 memory for each further byte of file, %2")
                          .arg(json ? QStringLiteral(" --json") : QString(), what))
    {
        time.goal = linear * 1.1;
    }

    // False when a check failed.
    bool measure(const QString& checker, bool keep)
    {
        const Run runSmall = runCheck(checker, small, json);
        const Run runLarge = runCheck(checker, large, json);
        if (runSmall.peakMiB <= 0 || runLarge.peakMiB <= 0)
            return false;
        if (keep) {
            time.velmo.push_back(runLarge.cpuMs);
            time.baseline.push_back(runSmall.cpuMs);
            memory.velmo.push_back(runLarge.peakMiB);
            memory.baseline.push_back(runSmall.peakMiB);
            perByte.push_back((runLarge.peakMiB - runSmall.peakMiB) /
                              (fileMiB(large) - fileMiB(small)));
        }
        return true;
    }
    void print() const
    {
        bench::print(time);
        bench::print(memory);
        bench::printAgainstLimit(perByteWhat, QStringLiteral("bytes"), perByte, 3);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && std::strcmp(argv[1], "--peak") == 0)
        return printRun(argv + 2) ? 0 : 1;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    QString checker = QStringLiteral(VELMO_CHECK_BINARY);
    if (args.size() == 3 && args.at(1) == QLatin1String("--checker"))
        checker = args.at(2);
    else if (args.size() != 1) {
        out << "usage: velmo-bench-check [--checker PATH]\n";
        return 2;
    }

    QTemporaryDir dir;
    const QString records15 = dir.filePath(QStringLiteral("15000.vlm"));
    const QString records30 = dir.filePath(QStringLiteral("30000.vlm"));
    const QString lines15 = dir.filePath(QStringLiteral("righe15000.vlm"));
    const QString lines30 = dir.filePath(QStringLiteral("righe30000.vlm"));
    const QString commas1 = dir.filePath(QStringLiteral("virgole1.vlm"));
    const QString commas4 = dir.filePath(QStringLiteral("virgole4.vlm"));
    if (!dir.isValid() || !writeRecordQuiz(records15, 15000) ||
        !writeRecordQuiz(records30, 30000) || !writeLineQuiz(lines15, 15000) ||
        !writeLineQuiz(lines30, 30000) || !writeCommas(commas1, 1 << 20) ||
        !writeCommas(commas4, 4 << 20)) {
        out << "cannot write the test files\n";
        return 1;
    }
    out << "files: records " << bench::number(fileMiB(records15)) << " and "
        << bench::number(fileMiB(records30)) << " MiB, lines " << bench::number(fileMiB(lines15))
        << " and " << bench::number(fileMiB(lines30)) << " MiB; the program: " << checker << "\n";
    out.flush();

    // The questions each check found, counted as velmo-check counts them for its text report.
    int questions = 0;
    auto check = [&questions](const QString& path) {
        return [&questions, path] {
            questions = checkQuizFile(path, [](const CheckReport&, const CheckedQuestion&) {
                        }).questionCount;
        };
    };
    bench::Figure recordTime(QStringLiteral("checking processor time in-process, record format "
                                            "(linear is about 2)"),
                             QStringLiteral("30000 records"), QStringLiteral("15000 records"),
                             QStringLiteral("ms"));
    recordTime.goal = 2.2;
    bench::Figure lineTime(QStringLiteral("checking processor time in-process, line format "
                                          "(linear is about 2)"),
                           QStringLiteral("30000 questions"), QStringLiteral("15000 questions"),
                           QStringLiteral("ms"));
    lineTime.goal = 2.2;
    bench::Figure againstWc(QStringLiteral("checking time in-process on 30000 records"),
                            QStringLiteral("velmo-check"), QStringLiteral("wc -l"),
                            QStringLiteral("ms"));
    againstWc.goal = 20;
    std::vector<ProgramPair> programs{
        {QStringLiteral("record format"), records15, QStringLiteral("15000 records"), records30,
         QStringLiteral("30000 records"), 2},
        {QStringLiteral("line format"), lines15, QStringLiteral("15000 questions"), lines30,
         QStringLiteral("30000 questions"), 2},
        {QStringLiteral("\"a,a,a,...\""), commas1, QStringLiteral("1 MiB"), commas4,
         QStringLiteral("4 MiB"), 4},
        {QStringLiteral("\"a,a,a,...\""), commas1, QStringLiteral("1 MiB"), commas4,
         QStringLiteral("4 MiB"), 4, true},
    };

    for (int round = 0; round <= 5; ++round) {
        const bool keep = round > 0; // round 0 warms up
        const Took tRecords15 = took(check(records15));
        const int records15Found = questions;
        const Took tRecords30 = took(check(records30));
        const int records30Found = questions;
        const Took tLines15 = took(check(lines15));
        const int lines15Found = questions;
        const Took tLines30 = took(check(lines30));
        const int lines30Found = questions;
        // wc in a process of its own: the time passed, for both.
        const Took tWc = took([&] {
            QProcess wc;
            wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), records30});
            wc.waitForFinished();
        });
        if (records15Found != 15000 || records30Found != 30000 || lines15Found != 15000 ||
            lines30Found != 30000) {
            out << "velmo-check did not find every question\n";
            return 1;
        }
        for (ProgramPair& program : programs) {
            if (!program.measure(checker, keep)) {
                out << "velmo-check failed on " << program.large << "\n";
                return 1;
            }
        }
        if (!keep)
            continue;
        recordTime.velmo.push_back(tRecords30.processorSeconds * 1000);
        recordTime.baseline.push_back(tRecords15.processorSeconds * 1000);
        lineTime.velmo.push_back(tLines30.processorSeconds * 1000);
        lineTime.baseline.push_back(tLines15.processorSeconds * 1000);
        againstWc.velmo.push_back(tRecords30.seconds * 1000);
        againstWc.baseline.push_back(tWc.seconds * 1000);
    }
    out.flush();
    bench::print(recordTime);
    bench::print(lineTime);
    bench::print(againstWc);
    for (const ProgramPair& program : programs)
        program.print();
    return 0;
}
