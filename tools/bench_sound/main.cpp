// Prints how long each sound command keeps the window's thread busy, for the sample WAV and
// MIDI cues: "Open", "Play" and "close", the slowest and the typical run of twenty.
// velmo-bench-sound            plays into SDL's disk driver (works without a sound card)
// velmo-bench-sound --no-output  with an audio driver that cannot open: every command must
//                                still return at once
#include "SoundCue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

struct Timing
{
    std::vector<double> open, play, close;
};

double millis(QElapsedTimer& timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

QString summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("median %1 ms, slowest %2 ms")
        .arg(ms.at(ms.size() / 2), 0, 'f', 3)
        .arg(ms.back(), 0, 'f', 3);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool noOutput = QCoreApplication::arguments().contains(QStringLiteral("--no-output"));
    QTemporaryDir dir;
    if (noOutput) {
        qputenv("SDL_AUDIODRIVER", "velmo-none");
    } else {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", dir.filePath(QStringLiteral("output.raw")).toLocal8Bit());
    }

    QTextStream out(stdout);
    const struct
    {
        const char* name;
        const char* file;
        const char* type;
    } cues[] = {{"wave", "/Suoni/Campana.WAV", "WaveAudio"},
                {"MIDI", "/Suoni/Melodia.MID", "Sequencer"}};
    SoundCue cue;
    for (const auto& c : cues) {
        Timing t;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            cue.setDeviceType(QString::fromLatin1(c.type));
            cue.setFileName(QStringLiteral(VELMO_EXAMPLES) + QString::fromLatin1(c.file));
            cue.setCommand(QStringLiteral("Open"));
            t.open.push_back(millis(timer));
            cue.setCommand(QStringLiteral("Play"));
            t.play.push_back(millis(timer));
            cue.setCommand(QStringLiteral("close"));
            t.close.push_back(millis(timer));
        }
        out << c.name << (noOutput ? " (no audio output)" : "") << ":\n"
            << "  Open:  " << summary(t.open) << "\n"
            << "  Play:  " << summary(t.play) << "\n"
            << "  close: " << summary(t.close) << "\n";
    }
    return 0;
}
