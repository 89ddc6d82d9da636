// Generates record-format quizzes of 15,000 and 30,000 records and prints, over five rounds in
// turn after a warm-up round:
//   time(30,000) / time(15,000)  — about 2 when the checker reads each file once;
//   time(30,000) / time(wc -l)   — the checker against the plainest pass over the same file;
//   the peak memory of a process checking each file, and how much more it takes for each byte
//   more of file.
// velmo-bench-check --child FILE checks one file and prints the process's peak memory in MiB.
#include "BenchFigures.h"
#include "QuizCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

QString field(const QString& text, int width)
{
    return text.leftJustified(width, u' ', true);
}

// A record file with questions numbered 1..count: record 1 first (a one-digit first number
// makes it a record file), the others from the last to the second, so that the order of play
// differs from the order in the file throughout.
bool writeQuiz(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const int n = i == 0 ? 1 : count - i + 1;
        QString text = QStringLiteral("YYYYYYYYYYY000YNNN   0   0") + QString(24, u' ')
            + QString(80, u' ');
        for (int a = 1; a <= 5; ++a)
            text += field(QStringLiteral("Risposta %1 della domanda %2").arg(a).arg(n), 48);
        text += field(QStringLiteral("Domanda numero %1: quale risposta è giusta?").arg(n), 120)
            + QString(30, u' ') + QString::number(1 + n % 5);
        bytes += QStringLiteral("%1,\"%2\"\r\n").arg(n).arg(text).toUtf8();
    }
    return file.write(bytes) == bytes.size();
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The most memory the process has held so far, in MiB.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Checks one file in a process of its own and returns its peak memory, 0 on failure.
double peakOfCheck(const QString& path)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), path});
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return 0;
    return process.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--child") && args.size() == 3) {
        const bool checked = !checkQuizFile(args[2]).questions.empty();
        std::printf("%.3f\n", peakMiB());
        return checked ? 0 : 1;
    }
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("15000.vlm"));
    const QString large = dir.filePath(QStringLiteral("30000.vlm"));
    if (!dir.isValid() || !writeQuiz(small, 15000) || !writeQuiz(large, 30000)) {
        out << "cannot write the test files\n";
        return 1;
    }

    int questions = 0;
    auto check = [&questions](const QString& path) {
        return [&questions, path] { questions = int(checkQuizFile(path).questions.size()); };
    };
    bench::Figure growth(QStringLiteral("velmo-check time, 30000 records (linear is about 2)"),
                         QStringLiteral("30000 records"), QStringLiteral("15000 records"),
                         QStringLiteral("ms"));
    growth.goal = 2.2;
    bench::Figure againstWc(QStringLiteral("velmo-check time on 30000 records"),
                            QStringLiteral("velmo-check"), QStringLiteral("wc -l"),
                            QStringLiteral("ms"));
    againstWc.goal = 20;
    bench::Figure memory(QStringLiteral("velmo-check peak resident memory"),
                         QStringLiteral("30000 records"), QStringLiteral("15000 records"),
                         QStringLiteral("MiB"));
    std::vector<double> perFileByte;
    const double extraFileMiB =
        double(QFileInfo(large).size() - QFileInfo(small).size()) / (1024.0 * 1024.0);
    // Rounds in turn after a warm-up round; the memory in processes of their own.
    for (int round = 0; round <= 5; ++round) {
        const double tSmall = seconds(check(small));
        const int smallQuestions = questions;
        const double tLarge = seconds(check(large));
        const int largeQuestions = questions;
        const double tWc = seconds([&] {
            QProcess wc;
            wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), large});
            wc.waitForFinished();
        });
        const double mSmall = peakOfCheck(small);
        const double mLarge = peakOfCheck(large);
        if (smallQuestions != 15000 || largeQuestions != 30000 || mSmall <= 0 || mLarge <= 0) {
            out << "velmo-check did not find every question\n";
            return 1;
        }
        if (round == 0)
            continue;
        growth.velmo.push_back(tLarge * 1000);
        growth.baseline.push_back(tSmall * 1000);
        againstWc.velmo.push_back(tLarge * 1000);
        againstWc.baseline.push_back(tWc * 1000);
        memory.velmo.push_back(mLarge);
        memory.baseline.push_back(mSmall);
        perFileByte.push_back((mLarge - mSmall) / extraFileMiB);
    }
    out.flush();
    bench::print(growth);
    bench::print(againstWc);
    bench::print(memory);
    bench::printAgainstLimit(QStringLiteral("velmo-check memory for each further byte of file "
                                            "(peak growth from 15000 to 30000 records)"),
                             QStringLiteral("bytes"), perFileByte, 3);
    return 0;
}
