#pragma once

// Sound files written by the sound cue tests, the opening of a cue, and a reader for what SDL's
// disk audio driver renders: 16-bit stereo at 44100 Hz, the format the sound cue asks for.

#include "quiz/SoundControl.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <cmath>

namespace fixture {

// Output bytes per second of audio, and the loudness from which a sample counts as audible.
constexpr qint64 kOutputBytesPerSecond = 44100 * 2 * 2;
constexpr int kAudible = 300;

inline void appendLe16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}

inline void appendLe32(QByteArray& out, quint32 v)
{
    appendLe16(out, quint16(v & 0xffff));
    appendLe16(out, quint16(v >> 16));
}

// A PCM mono wave file holding an 880 Hz tone at half scale.
inline QByteArray toneWave(double seconds, int rate = 22050, int bits = 16)
{
    const int frames = int(seconds * rate);
    QByteArray samples;
    for (int i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * M_PI * 880.0 * i / rate);
        if (bits == 8)
            samples.append(char(quint8(128 + int(v * 127))));
        else
            appendLe16(samples, quint16(qint16(v * 32767)));
    }
    QByteArray out("RIFF");
    appendLe32(out, quint32(36 + samples.size()));
    out.append("WAVEfmt ");
    appendLe32(out, 16);
    appendLe16(out, 1); // PCM
    appendLe16(out, 1); // mono
    appendLe32(out, quint32(rate));
    appendLe32(out, quint32(rate * bits / 8));
    appendLe16(out, quint16(bits / 8));
    appendLe16(out, quint16(bits));
    out.append("data");
    appendLe32(out, quint32(samples.size()));
    return out + samples;
}

inline void appendBe16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8)).append(char(v & 0xff));
}

inline void appendBe32(QByteArray& out, quint32 v)
{
    appendBe16(out, quint16(v >> 16));
    appendBe16(out, quint16(v & 0xffff));
}

// A 16-bit mono AIFF file at 22050 Hz holding the tone of toneWave. `claimedFrames`, when not
// 0, is the number of frames its header says, whatever it holds.
inline QByteArray toneAiff(double seconds, quint32 claimedFrames = 0)
{
    const int rate = 22050;
    const int frames = int(seconds * rate);
    QByteArray samples;
    for (int i = 0; i < frames; ++i)
        appendBe16(samples, quint16(qint16(0.5 * std::sin(2 * M_PI * 880.0 * i / rate) * 32767)));
    QByteArray comm;
    appendBe16(comm, 1); // mono
    appendBe32(comm, claimedFrames ? claimedFrames : quint32(frames));
    appendBe16(comm, 16);
    // 22050 as an 80-bit extended number: exponent 14, mantissa 22050 << 49.
    comm.append(QByteArray::fromHex("400DAC44000000000000"));
    QByteArray body("AIFFCOMM");
    appendBe32(body, quint32(comm.size()));
    body += comm;
    body += "SSND";
    appendBe32(body, quint32(8 + samples.size()));
    appendBe32(body, 0); // offset
    appendBe32(body, 0); // block size
    body += samples;
    QByteArray out("FORM");
    appendBe32(out, quint32(body.size()));
    return out + body;
}

// A format 0 MIDI file: four piano notes of a quarter second each.
inline QByteArray midiTune()
{
    QByteArray track;
    track.append("\x00\xc0\x00", 3); // piano
    for (const char note : {60, 64, 67, 72}) {
        track.append('\x00').append('\x90').append(note).append('\x64');
        track.append("\x81\x70", 2).append('\x80').append(note).append('\x40'); // 240 ticks
    }
    track.append("\x00\xff\x2f\x00", 4);
    QByteArray out("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0", 14); // 480 per quarter
    out.append("MTrk");
    out.append(char(0)).append(char(0)).append(char(track.size() >> 8)).append(char(track.size()));
    return out + track;
}

// Opens a sound with the properties the player sets before a question's cue, and the given
// device type.
inline void openSound(SoundControl& cue, const QString& fileName, const QString& deviceType)
{
    cue.setNotify(false);
    cue.setWait(true);
    cue.setShareable(false);
    cue.setDeviceType(deviceType);
    cue.setFileName(fileName);
    cue.setCommand(QStringLiteral("Open"));
}

inline qint64 outputSize(const QString& outputFile)
{
    return QFile(outputFile).size();
}

// The largest sample magnitude in the output between two byte offsets.
inline int loudest(const QString& outputFile, qint64 from, qint64 to)
{
    QFile file(outputFile);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from & ~qint64(3)))
        return -1;
    const QByteArray bytes = file.read(to - from);
    int peak = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const int v = qFromLittleEndian<qint16>(bytes.constData() + i);
        peak = qMax(peak, std::abs(v));
    }
    return peak;
}

} // namespace fixture
