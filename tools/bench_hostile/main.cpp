// The hostile files that cost the most to read (tests/support/HostileFiles.h), each played to
// its end in the real main window (offscreen) and checked by velmo-check, as whole processes:
// the wall time and the peak resident memory of each, against the same for a clean quiz of two
// questions, over rounds run in turn after a warm-up. tst_hostile holds the outcomes and the
// counts of work; this prints what they cost on this machine.
//
//   velmo-bench-hostile [rounds, 5 if not given]
//   velmo-bench-hostile --play FILE    plays FILE to its end in the window (the measured child)
#include "app/Form1.h"
#include "tests/support/HostileFiles.h"
#include "tools/bench_common/BenchFigures.h"
#include "tools/bench_common/ProcessRun.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Opens the quiz through the menu and answers 1 to every question, painting each, until the
// summary or a refused file. Message boxes are answered at once.
int play(const QString& path)
{
    SilentSoundControl sound;
    Form1 form(sound);
    form.dialogs().setFileChooser([path](const QString&) { return std::optional<QString>(path); });
    form.dialogs().setMessageBoxHandler([](const QString&) {});
    form.show();
    form.mnuApri_Click();
    form.repaint();
    const QWidget* confirm = form.findChild<QWidget*>(QStringLiteral("cmdOK"));
    for (int offered = 0; offered < 100000 && confirm->isVisible(); ++offered) {
        form.player().Option_Click(1);
        form.player().cmdOK_Click();
        form.player().cmdNewVelmo_Click();
        form.repaint();
    }
    return 0;
}

std::vector<char*> command(std::initializer_list<QByteArray*> parts)
{
    std::vector<char*> argv;
    for (QByteArray* part : parts)
        argv.push_back(part->data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && QByteArray(argv[1]) == "--play") {
        QApplication app(argc, argv);
        return play(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    writeSmallHostileFiles(dir.path());
    writeLargeHostileFiles(dir.path());
    const QStringList files{"garbage.vlm",        "line_10mb.vlm",         "only_quotes.vlm",
                            "broken_records.vlm", "exponential_paths.vlm", "record_10000.vlm",
                            "huge_picture.vlm",   "truncated_picture.vlm"};
    const QString baseline = QStringLiteral("two_questions.vlm");

    QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    QByteArray checker = VELMO_CHECK_BINARY;
    QByteArray play = "--play";
    QByteArray quiet = "--quiet";
    QByteArray clean = QDir(dir.path()).filePath(baseline).toLocal8Bit();
    for (const QString& name : files) {
        QByteArray file = QDir(dir.path()).filePath(name).toLocal8Bit();
        struct Program
        {
            const char* what;
            std::vector<char*> hostile, clean;
        };
        const Program programs[] = {
            {"player", command({&self, &play, &file}), command({&self, &play, &clean})},
            {"velmo-check", command({&checker, &quiet, &file}),
             command({&checker, &quiet, &clean})},
        };
        for (const Program& program : programs) {
            const QString what = name + QStringLiteral(", ") + QLatin1String(program.what);
            bench::Figure time{what + QStringLiteral(", wall time"), name, baseline,
                               QStringLiteral("ms")};
            bench::Figure memory{what + QStringLiteral(", peak resident memory"), name, baseline,
                                 QStringLiteral("MiB")};
            memory.compare = bench::Compare::Difference;
            for (int round = 0; round <= rounds; ++round) {
                const bench::ProcessRun a = bench::runProcess(program.hostile);
                const bench::ProcessRun b = bench::runProcess(program.clean);
                if (!a.exited || !b.exited) {
                    std::fprintf(stderr, "%s: a process did not end by itself\n", qPrintable(what));
                    return 1;
                }
                if (round == 0)
                    continue; // the warm-up
                time.velmo.push_back(a.seconds * 1000);
                time.baseline.push_back(b.seconds * 1000);
                memory.velmo.push_back(a.peakMiB);
                memory.baseline.push_back(b.peakMiB);
            }
            bench::print(time);
            bench::print(memory);
        }
    }
    return 0;
}
