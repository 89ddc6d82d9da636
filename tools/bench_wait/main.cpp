// Runs the real main window (offscreen unless told otherwise) through a timed answer that
// nobody answers, and prints the processor time the process used while the answer was awaited.
//
// Usage: velmo-bench-wait [seconds of the answer time, 10 if not given]

#include "app/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// One record whose answer must be given within the given seconds.
QByteArray timedQuiz(int seconds)
{
    QString text = QStringLiteral("YYYYYYYYYYY000YNNY   0") +
                   QString::number(seconds).rightJustified(4, u' ') + QString(24 + 40 + 40, u' ');
    for (const char* answer : {"Uno", "Due", "Tre", "Quattro", "Cinque"})
        text += QString::fromLatin1(answer).leftJustified(48, u' ');
    text += QStringLiteral("Quanto tempo resta?").leftJustified(120, u' ') + QString(30, u' ');
    text += u'1';
    return (QStringLiteral("1,\"") + text + QStringLiteral("\"\r\n")).toLatin1();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.vlm"));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(timedQuiz(seconds)) < 0) {
        std::fprintf(stderr, "cannot write the quiz file\n");
        return 1;
    }
    file.close();

    SilentSoundControl sound;
    Form1 form(sound);
    WidgetScreen& screen = form.quizScreen();
    form.show();
    form.dialogs().setFileChooser([&path](const QString&) { return std::optional<QString>(path); });
    form.dialogs().setMessageBoxHandler([](const QString&) {});

    // The first event handled inside the wait marks its start.
    double cpuStart = -1;
    QElapsedTimer wall;
    QTimer::singleShot(0, &form, [&] {
        cpuStart = processCpuSeconds();
        wall.start();
    });
    // Opening the quiz shows the question and returns when its time has run out.
    form.mnuApri_Click();
    const double cpu = processCpuSeconds() - cpuStart;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;

    if (cpuStart < 0 || !screen.caption(Control::txtAnswer).contains(QStringLiteral("SCADUTO"))) {
        std::fprintf(stderr, "the timed answer did not run out as expected\n");
        return 1;
    }
    std::printf("timed answer of %d s: the wait lasted %.3f s and used %.4f s of processor time"
                " (%.3f %% of one core)\n",
                seconds, elapsed, cpu, 100.0 * cpu / elapsed);
    return 0;
}
