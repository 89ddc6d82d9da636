#pragma once

#include <QByteArrayView>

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
