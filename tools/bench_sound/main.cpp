// Prints how long each sound command keeps the window's thread busy, for the sample MIDI cue
// against the sample WAV cue, in turn: "Open", "Play" and "close", the first run apart (it opens
// the audio output, and for MIDI loads the sound font), then the median and spread of the twenty
// that follow. Then how long after the start of a cue ("Open" and "Play" in a row, as a question
// does) its sound is heard: the time until SDL's disk driver, which writes one buffer and then
// waits as long as it lasts, has written the first audible sample.
// velmo-bench-sound            plays into SDL's disk driver (works without a sound card)
// velmo-bench-sound --no-output  with an audio driver that cannot open: every command must
//                                still return at once
#include "media/SoundCue.h"
#include "tools/bench_common/BenchFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// What the sound cue asks SDL for: 16-bit stereo at 44100 Hz, 2048 frames a buffer.
constexpr qint64 kBytesPerSecond = 44100 * 2 * 2;
constexpr qint64 kBufferBytes = 2048 * 2 * 2;
constexpr int kAudible = 300;

struct Timing
{
    double firstOpen = 0;
    std::vector<double> open, play, close;
};

double millis(QElapsedTimer& timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

// The byte offset of the first audible sample in the output between two offsets, or -1.
qint64 firstAudible(const QString& output, qint64 from, qint64 to)
{
    QFile file(output);
    from &= ~qint64(3);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return -1;
    const QByteArray bytes = file.read(to - from);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        if (std::abs(qFromLittleEndian<qint16>(bytes.constData() + i)) >= kAudible)
            return from + i;
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool noOutput = QCoreApplication::arguments().contains(QStringLiteral("--no-output"));
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("output.raw"));
    if (noOutput) {
        qputenv("SDL_AUDIODRIVER", "velmo-none");
    } else {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", output.toLocal8Bit());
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
    auto openCue = [&cue](const char* file, const char* type) {
        cue.setDeviceType(QString::fromLatin1(type));
        cue.setFileName(QStringLiteral(VELMO_EXAMPLES) + QString::fromLatin1(file));
        cue.setCommand(QStringLiteral("Open"));
    };
    // Rounds alternate the wave and the MIDI cue; the first round of each is apart (it opens
    // the audio output, and for MIDI loads the sound font).
    Timing t[2];
    for (int i = 0; i <= 20; ++i) {
        for (int k = 0; k < 2; ++k) {
            QElapsedTimer timer;
            timer.start();
            openCue(cues[k].file, cues[k].type);
            const double open = millis(timer);
            cue.setCommand(QStringLiteral("Play"));
            const double play = millis(timer);
            cue.setCommand(QStringLiteral("close"));
            const double close = millis(timer);
            if (i == 0) {
                t[k].firstOpen = open;
                continue;
            }
            t[k].open.push_back(open);
            t[k].play.push_back(play);
            t[k].close.push_back(close);
        }
    }
    const QString baseline = QStringLiteral("wave");
    const QString midi = QStringLiteral("MIDI");
    const QString after = noOutput ? QStringLiteral(" (no audio output)") : QString();
    out << "first \"Open\" of a run: wave " << QString::number(t[0].firstOpen, 'f', 3) << " ms"
        << after << "\n";
    out.flush();
    // The goal holds for every MIDI cue once the quiz is open: the first one too.
    bench::printAgainstLimit(QStringLiteral("first MIDI \"Open\" of a run%1")
                                 .arg(noOutput ? after : QStringLiteral(" (loads the sound font)")),
                             QStringLiteral("ms"), {t[1].firstOpen}, 16);
    out.flush();
    const struct
    {
        const char* name;
        std::vector<double> Timing::*values;
    } commands[] = {{"Open", &Timing::open}, {"Play", &Timing::play}, {"close", &Timing::close}};
    for (const auto& command : commands) {
        bench::Figure f(QStringLiteral("\"%1\" on the window's thread%2")
                            .arg(QLatin1String(command.name), after),
                        midi, baseline, QStringLiteral("ms"));
        f.velmo = t[1].*command.values;
        f.baseline = t[0].*command.values;
        bench::print(f);
    }
    bench::printAgainstLimit(QStringLiteral("MIDI \"Open\" after the first of a run") + after,
                             QStringLiteral("ms"), t[1].open, 16, true);
    if (noOutput)
        return 0;

    std::vector<double> latency[2];
    for (int i = 0; i < 9; ++i) {
        for (int k = 0; k < 2; ++k) {
            // A moment of silence first, so that the cue's own sound is the first one found.
            QThread::msleep(150);
            qint64 scanned = QFile(output).size();
            QElapsedTimer timer;
            timer.start();
            openCue(cues[k].file, cues[k].type);
            cue.setCommand(QStringLiteral("Play"));
            // The wall time until the driver has written the first audible sample.
            while (timer.elapsed() < 1000) {
                const qint64 size = QFile(output).size();
                if (size > scanned && firstAudible(output, scanned, size) >= 0) {
                    latency[k].push_back(double(timer.nsecsElapsed()) / 1e6);
                    break;
                }
                scanned = std::max(scanned, size - 4);
                QThread::usleep(500);
            }
            cue.setCommand(QStringLiteral("close"));
        }
    }
    if (latency[0].size() != 9 || latency[1].size() != 9) {
        out << "a cue was not heard within a second of its start\n";
        return 1;
    }
    const double buffer = double(kBufferBytes) * 1000.0 / double(kBytesPerSecond);
    bench::Figure heard(QStringLiteral("heard after the cue's start"), midi, baseline,
                        QStringLiteral("ms"));
    heard.velmo = latency[1];
    heard.baseline = latency[0];
    bench::print(heard);
    bench::printAgainstLimit(QStringLiteral("MIDI heard after the cue's start (two output "
                                            "buffers of %1 ms)")
                                 .arg(buffer, 0, 'f', 1),
                             QStringLiteral("ms"), latency[1], 2 * buffer, true);
    return 0;
}
