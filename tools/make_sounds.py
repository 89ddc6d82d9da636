#!/usr/bin/env python3
"""Writes the sound files of the sample quizzes: examples/Suoni/Campana.WAV, a bell stroke, and
examples/Suoni/Melodia.MID, a short tune. The output is the same on every run.

The names are upper case on purpose: the sample quizzes name them in other cases.

Usage: tools/make_sounds.py [output folder]   (default: examples/Suoni of this checkout)
"""

import math
import os
import struct
import sys
import wave

RATE = 22050

# Partials of a struck bell: (frequency ratio to the strike note, loudness, decay per second).
BELL_PARTIALS = [
    (0.5, 0.30, 2.0),  # hum
    (1.0, 1.00, 3.0),  # strike note
    (1.19, 0.45, 4.0),  # minor third
    (1.5, 0.35, 5.0),
    (2.0, 0.50, 6.0),
    (2.51, 0.25, 8.0),
    (3.01, 0.18, 10.0),
]


def bell_samples(note_hz=660.0, seconds=1.0, peak=0.8):
    count = int(RATE * seconds)
    raw = []
    for i in range(count):
        t = i / RATE
        value = sum(
            loud * math.exp(-decay * t) * math.sin(2 * math.pi * note_hz * ratio * t)
            for ratio, loud, decay in BELL_PARTIALS
        )
        # A 2 ms attack avoids a click at the start.
        raw.append(value * min(1.0, t / 0.002))
    # The last 50 ms fade to zero so the sound does not end with a click.
    fade = int(RATE * 0.05)
    for k in range(fade):
        raw[count - fade + k] *= 1.0 - k / fade
    scale = peak * 32767 / max(abs(v) for v in raw)
    return [int(round(v * scale)) for v in raw]


def write_bell(path):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in bell_samples()))


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


# (MIDI note, length in ticks at 480 per quarter note): a short rising call.
MELODY = [(67, 240), (72, 240), (76, 240), (79, 480), (76, 240), (79, 960)]


def write_melody(path):
    ticks_per_quarter = 480
    track = bytearray()
    track += variable_length(0) + b"\xff\x51\x03" + (500000).to_bytes(3, "big")  # 120 bpm
    track += variable_length(0) + bytes([0xC0, 10])  # music box
    for note, length in MELODY:
        track += variable_length(0) + bytes([0x90, note, 100])
        track += variable_length(length) + bytes([0x80, note, 64])
    track += variable_length(0) + b"\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_quarter)
    with open(path, "wb") as out:
        out.write(header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "examples", "Suoni")
    os.makedirs(folder, exist_ok=True)
    write_bell(os.path.join(folder, "Campana.WAV"))
    write_melody(os.path.join(folder, "Melodia.MID"))


if __name__ == "__main__":
    main()
