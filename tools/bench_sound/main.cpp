// Prints how long each sound command keeps the window's thread busy, for the sample WAV and
// MIDI cues: "Open", "Play" and "close", the first run apart (it opens the audio output, and for
// MIDI loads the sound font) and the median and slowest of the twenty that follow. Then how long
// after the start of a cue ("Open" and "Play" in a row, as a question does) its sound is heard:
// the time until SDL's disk driver, which writes one buffer and then waits as long as it lasts,
// has written the first audible sample.
// velmo-bench-sound            plays into SDL's disk driver (works without a sound card)
// velmo-bench-sound --no-output  with an audio driver that cannot open: every command must
//                                still return at once
#include "SoundCue.h"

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

QString summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("median %1 ms, slowest %2 ms")
        .arg(ms.at(ms.size() / 2), 0, 'f', 3)
        .arg(ms.back(), 0, 'f', 3);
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
    for (const auto& c : cues) {
        Timing t;
        for (int i = 0; i <= 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            openCue(c.file, c.type);
            const double open = millis(timer);
            cue.setCommand(QStringLiteral("Play"));
            const double play = millis(timer);
            cue.setCommand(QStringLiteral("close"));
            const double close = millis(timer);
            if (i == 0) {
                t.firstOpen = open;
                continue;
            }
            t.open.push_back(open);
            t.play.push_back(play);
            t.close.push_back(close);
        }
        out << c.name << (noOutput ? " (no audio output)" : "") << ":\n"
            << "  first Open: " << QString::number(t.firstOpen, 'f', 3) << " ms\n"
            << "  Open:  " << summary(t.open) << "\n"
            << "  Play:  " << summary(t.play) << "\n"
            << "  close: " << summary(t.close) << "\n";
    }
    if (noOutput)
        return 0;

    for (const auto& c : cues) {
        std::vector<double> latency;
        for (int i = 0; i < 9; ++i) {
            // A moment of silence first, so that the cue's own sound is the first one found.
            QThread::msleep(150);
            qint64 scanned = QFile(output).size();
            QElapsedTimer timer;
            timer.start();
            openCue(c.file, c.type);
            cue.setCommand(QStringLiteral("Play"));
            // The wall time until the driver has written the first audible sample.
            while (timer.elapsed() < 1000) {
                const qint64 size = QFile(output).size();
                if (size > scanned && firstAudible(output, scanned, size) >= 0) {
                    latency.push_back(double(timer.nsecsElapsed()) / 1e6);
                    break;
                }
                scanned = std::max(scanned, size - 4);
                QThread::usleep(500);
            }
            cue.setCommand(QStringLiteral("close"));
        }
        if (latency.empty()) {
            out << c.name << ": not heard within a second of the cue\n";
            continue;
        }
        out << c.name << " heard after the cue: " << summary(latency) << " ("
            << QString::number(double(kBufferBytes) * 1000.0 / double(kBytesPerSecond), 'f', 1)
            << " ms an output buffer)\n";
    }
    return 0;
}
