// Plays text-only record-format questions in the real main window (offscreen unless told
// otherwise) and prints, as velmo / baseline / ratio with the median and the spread of
// interleaved rounds:
//   - one question in a 32,000-record file against the same kind of question in a 100-record
//     file: from "Nuova domanda" to the next question painted;
//   - velmo-check on the 32,000-record file (its checking function, texts measured) against
//     opening the same file in the window (read, format, first question painted).
//
// Usage: velmo-bench-records [rounds of questions, 40 if not given]
#include "app/Form1.h"
#include "check/QuizCheck.h"
#include "tools/bench_common/BenchQuizzes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A record file with questions numbered 1..count, without pictures or sounds: record 1 first (a
// one-digit first number makes it a record file), the others from the last to the second, so
// that the order of play differs from the order in the file throughout.
bool writeQuiz(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = recordQuizBytes(count);
    return file.write(bytes) == bytes.size();
}

// Counts the paint events of the widgets it watches.
struct PaintCounter : QObject
{
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

// One main window with its quiz, as the program has it.
struct Window
{
    explicit Window(const QString& path)
    {
        form.dialogs().setFileChooser(
            [path](const QString&) { return std::optional<QString>(path); });
        form.dialogs().setMessageBoxHandler([this](const QString& text) { messages << text; });
        form.show();
        // Painting is timed too: the window must be on screen before anything is timed.
        QElapsedTimer waited;
        waited.start();
        while (!(form.windowHandle() && form.windowHandle()->isExposed()) &&
               waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        form.installEventFilter(&paints);
        for (QWidget* child : form.findChildren<QWidget*>())
            child->installEventFilter(&paints);
    }

    // Opens the quiz through the menu; returns when its first question is painted.
    void open()
    {
        form.mnuApri_Click();
        form.repaint();
    }

    // Answers the question on screen; then the next one can be timed alone.
    void answer()
    {
        form.player().Option_Click(1);
        form.player().cmdOK_Click();
        form.repaint();
    }

    // "Nuova domanda": returns when the next question is painted.
    void next()
    {
        form.player().cmdNewVelmo_Click();
        form.repaint();
    }

    QString question() { return form.quizScreen().caption(Control::lblVelmo).trimmed(); }

    SilentSoundControl sound;
    Form1 form{sound};
    PaintCounter paints;
    QStringList messages;
};

double millis(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Spread
{
    double median, low, high;
};

// The median and the 10th to 90th percentile.
Spread spread(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) { return ms.at(size_t(q * double(ms.size() - 1) + 0.5)); };
    return {at(0.5), at(0.1), at(0.9)};
}

void print(const char* what, const std::vector<double>& velmo, const char* baselineName,
           const std::vector<double>& baseline, const char* goal)
{
    const Spread v = spread(velmo);
    const Spread b = spread(baseline);
    std::vector<double> ratios;
    for (size_t i = 0; i < velmo.size(); ++i)
        ratios.push_back(velmo[i] / baseline[i]);
    const Spread r = spread(ratios);
    std::printf("%s, %zu rounds (median, 10th-90th percentile)\n", what, velmo.size());
    std::printf("  velmo:    %9.3f ms  (%.3f-%.3f)\n", v.median, v.low, v.high);
    std::printf("  baseline: %9.3f ms  (%.3f-%.3f)  %s\n", b.median, b.low, b.high, baselineName);
    std::printf("  ratio:    %9.2f     (%.2f-%.2f)  goal: %s\n", r.median, r.low, r.high, goal);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    constexpr int kLarge = 32000;
    constexpr int kSmall = 100;

    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("32000.vlm"));
    const QString small = dir.filePath(QStringLiteral("100.vlm"));
    if (!dir.isValid() || !writeQuiz(large, kLarge) || !writeQuiz(small, kSmall)) {
        std::fprintf(stderr, "cannot write the quiz files\n");
        return 1;
    }
    std::printf("record files: %d records, %lld bytes; %d records, %lld bytes\n", kLarge,
                QFile(large).size(), kSmall, QFile(small).size());

    // Opening: the large file in the window against velmo-check on it, in turn.
    const int openings = std::max(3, rounds / 5);
    std::vector<double> open, checking;
    // The questions are counted as checked and not kept, as velmo-check hands them to its report.
    int checked = 0;
    const auto check = [&] {
        checked = 0;
        checkQuizFile(large, [&checked](const CheckReport&, const CheckedQuestion&) { ++checked; });
    };
    millis(check); // warm-up
    for (int i = 0; i < openings; ++i) {
        Window window(large);
        open.push_back(millis([&] { window.open(); }));
        checking.push_back(millis(check));
        if (window.question() != QStringLiteral("Domanda numero 1: quale risposta è giusta?") ||
            !window.messages.isEmpty() || checked != kLarge) {
            std::fprintf(stderr, "the large quiz did not open as expected\n");
            return 1;
        }
    }

    // Questions: one in each window in turn, the same question number in both.
    Window inLarge(large);
    Window inSmall(small);
    inLarge.open();
    inSmall.open();
    std::vector<double> largeQuestion, smallQuestion;
    const int questions = std::min(rounds, kSmall - 1);
    for (int i = 0; i < questions; ++i) {
        inLarge.answer();
        inSmall.answer();
        const int paintsBefore = inLarge.paints.count + inSmall.paints.count;
        largeQuestion.push_back(millis([&] { inLarge.next(); }));
        smallQuestion.push_back(millis([&] { inSmall.next(); }));
        if (i == 0)
            std::printf("widgets painted for one question in both windows: %d\n",
                        inLarge.paints.count + inSmall.paints.count - paintsBefore);
        const QString expected =
            QStringLiteral("Domanda numero %1: quale risposta è giusta?").arg(i + 2);
        if (inLarge.question() != expected || inSmall.question() != expected) {
            std::fprintf(stderr, "question %d was not shown as expected\n", i + 2);
            return 1;
        }
    }

    print("record question, 32000-record file", largeQuestion, "same question, 100-record file",
          smallQuestion, "at most 1.5, and velmo under 16 ms");
    print("velmo-check, 32000-record file", checking, "opening the same file in the window", open,
          "at most 3");
    return 0;
}
