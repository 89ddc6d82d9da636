// Generates record-format quizzes of 15,000 and 30,000 records and prints how long velmo-check
// takes on each, as two ratios measured in one run:
//   time(30,000) / time(15,000)  — about 2 when the checker reads each file once;
//   time(30,000) / time(wc -l)   — the checker against the plainest pass over the same file.
// Each figure is the best of several runs, to keep other load on the machine out of it.
#include "QuizCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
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

double bestSeconds(int runs, const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("15000.vlm"));
    const QString large = dir.filePath(QStringLiteral("30000.vlm"));
    if (!dir.isValid() || !writeQuiz(small, 15000) || !writeQuiz(large, 30000)) {
        out << "cannot write the test files\n";
        return 1;
    }

    int questions = 0;
    auto check = [&](const QString& path) {
        return [&questions, path] { questions = int(checkQuizFile(path).questions.size()); };
    };
    const double tSmall = bestSeconds(5, check(small));
    const int smallQuestions = questions;
    const double tLarge = bestSeconds(5, check(large));
    const int largeQuestions = questions;
    const double tWc = bestSeconds(5, [&] {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), large});
        wc.waitForFinished();
    });

    out << QStringLiteral("velmo-check, 15000 records: %1 s (%2 questions)\n")
               .arg(tSmall, 0, 'f', 4)
               .arg(smallQuestions);
    out << QStringLiteral("velmo-check, 30000 records: %1 s (%2 questions)\n")
               .arg(tLarge, 0, 'f', 4)
               .arg(largeQuestions);
    out << QStringLiteral("wc -l,       30000 records: %1 s\n").arg(tWc, 0, 'f', 4);
    out << QStringLiteral("time(30000) / time(15000) = %1 (linear is about 2, limit 2.2)\n")
               .arg(tLarge / tSmall, 0, 'f', 2);
    out << QStringLiteral("time(30000) / time(wc -l) = %1 (limit 20)\n")
               .arg(tLarge / tWc, 0, 'f', 2);
    return smallQuestions == 15000 && largeQuestions == 30000 ? 0 : 1;
}
