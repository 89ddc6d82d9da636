#pragma once

#include <QByteArrayView>
#include <QtEndian>

#include <cstring>

// The byte signatures of the two kinds of sound a question can play: a RIFF wave file and a
// standard MIDI file. Written inline so that the sound module, which links no quiz code, tests
// a file by the same rule as the player and velmo-check.
inline bool isWaveSound(QByteArrayView bytes)
{
    return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.sliced(8, 4) == "WAVE";
}

inline bool isMidiSound(QByteArrayView bytes)
{
    return bytes.startsWith("MThd");
}

// A sound file larger than this is not a cue (a video or a disk image picked by mistake), and
// is not read.
inline constexpr qint64 kLargestSoundFile = qint64(32) * 1024 * 1024;

// Every chunk of a MIDI file lies within the file, and one of them at least is a track: the
// synthesizer's reader would otherwise play whatever bytes follow a damaged chunk length, and
// a file cut short is refused.
inline bool midiChunksFit(QByteArrayView data)
{
    qsizetype at = 0;
    int tracks = 0;
    while (data.size() - at >= 8) {
        const quint32 length = qFromBigEndian<quint32>(data.constData() + at + 4);
        if (qint64(length) > qint64(data.size() - at - 8))
            return false;
        if (std::memcmp(data.constData() + at, "MTrk", 4) == 0)
            ++tracks;
        at += 8 + qsizetype(length);
    }
    return tracks > 0;
}
