// Runs a velmo command and its baseline in turn (one warm-up run of each, then A B A B …) and
// prints, velmo / baseline: the wall time of each run, its processor time and its peak
// resident memory, as the kernel accounts them for the finished process (the figures
// /usr/bin/time -v gives). The commands' output is thrown away.
//
// velmo-bench-pair [--runs N] [--goal-time R] [--goal-memory R] [--baseline NAME]
//                  TITLE -- VELMO COMMAND ... -- BASELINE COMMAND ...
#include "tools/bench_common/BenchFigures.h"
#include "tools/bench_common/ProcessRun.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: velmo-bench-pair [--runs N] [--goal-time R] [--goal-memory R]"
                         " [--baseline NAME] TITLE -- VELMO COMMAND ... -- BASELINE COMMAND ...\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 15;
    double goalTime = std::nan("");
    double goalMemory = std::nan("");
    QString baselineName = QStringLiteral("baseline");
    QString title;
    int at = 1;
    for (; at < argc && QString::fromLocal8Bit(argv[at]) != QLatin1String("--"); ++at) {
        const QString arg = QString::fromLocal8Bit(argv[at]);
        const bool hasValue = at + 1 < argc;
        if (arg == QLatin1String("--runs") && hasValue)
            runs = std::atoi(argv[++at]);
        else if (arg == QLatin1String("--goal-time") && hasValue)
            goalTime = std::atof(argv[++at]);
        else if (arg == QLatin1String("--goal-memory") && hasValue)
            goalMemory = std::atof(argv[++at]);
        else if (arg == QLatin1String("--baseline") && hasValue)
            baselineName = QString::fromLocal8Bit(argv[++at]);
        else if (title.isEmpty() && !arg.startsWith(QLatin1String("--")))
            title = arg;
        else
            return usage();
    }
    std::vector<char*> commands[2];
    for (int which = 0; which < 2; ++which) {
        if (at >= argc || QString::fromLocal8Bit(argv[at]) != QLatin1String("--"))
            return usage();
        for (++at; at < argc && QString::fromLocal8Bit(argv[at]) != QLatin1String("--"); ++at)
            commands[which].push_back(argv[at]);
        if (commands[which].empty())
            return usage();
        commands[which].push_back(nullptr);
    }
    if (title.isEmpty() || runs < 1)
        return usage();

    bench::Figure time{title + QStringLiteral(", wall time"), QStringLiteral("velmo"), baselineName,
                       QStringLiteral("ms")};
    bench::Figure cpu{title + QStringLiteral(", processor time"), QStringLiteral("velmo"),
                      baselineName, QStringLiteral("ms")};
    bench::Figure memory{title + QStringLiteral(", peak resident memory"), QStringLiteral("velmo"),
                         baselineName, QStringLiteral("MiB")};
    time.goal = goalTime;
    memory.goal = goalMemory;
    for (int round = 0; round <= runs; ++round) {
        const bench::ProcessRun a = bench::runProcess(commands[0]);
        const bench::ProcessRun b = bench::runProcess(commands[1]);
        const bool aOk = a.exited && a.exitCode == 0;
        const bool bOk = b.exited && b.exitCode == 0;
        if (!aOk || !bOk) {
            std::fprintf(stderr, "%s: the %s command failed\n", qPrintable(title),
                         aOk ? "baseline" : "velmo");
            return 1;
        }
        if (round == 0)
            continue; // the warm-up
        time.velmo.push_back(a.seconds * 1000);
        time.baseline.push_back(b.seconds * 1000);
        cpu.velmo.push_back(a.cpuSeconds * 1000);
        cpu.baseline.push_back(b.cpuSeconds * 1000);
        memory.velmo.push_back(a.peakMiB);
        memory.baseline.push_back(b.peakMiB);
    }
    bench::print(time);
    bench::print(cpu);
    bench::print(memory);
    return 0;
}
