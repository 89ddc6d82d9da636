#pragma once

#include "quiz/SoundControl.h"

#include <QByteArray>
#include <QString>

struct Mix_Chunk;
struct _Mix_Music; // NOLINT(bugprone-reserved-identifier): SDL_mixer names the type so

// The sound cue of a question, played through SDL_mixer: wave files are loaded whole, MIDI files
// play through one FluidSynth synthesizer with the General MIDI sound font. The audio output is
// opened on the first "Open" and shared by every SoundCue of the process, and so is the
// synthesizer, made at the first MIDI "Open"; both stay until the last SoundCue is destroyed.
// Without an audio output every command still returns at once and the cue stays silent. Nothing
// is ever reported to the caller.
class SoundCue : public SoundControl
{
public:
    // What the last "Open" loaded the file as.
    enum class Opened { Nothing, Wave, Midi, Stream };

    // Opens no audio output yet: that waits for the first "Open".
    SoundCue();
    // Stops and frees the cue; the last SoundCue of the process closes the audio output.
    ~SoundCue() override;
    SoundCue(const SoundCue&) = delete;
    SoundCue& operator=(const SoundCue&) = delete;

    // Stored only: no completion notice is ever sent.
    void setNotify(bool notify) override;
    // Stored for the next command only: "Open" always completes before returning and "Play"
    // never waits for the end of the sound.
    void setWait(bool wait) override;
    // Stored only: the output is shared with the rest of the desktop anyway.
    void setShareable(bool shareable) override;
    // Kept until set again, across opens and closes. "WaveAudio" (any case) opens wave files only,
    // "Sequencer" MIDI files only; any other text, the empty one included, decides by content.
    void setDeviceType(const QString& deviceType) override;
    // The file the next "Open" reads, as a path; it is not searched for under another case.
    void setFileName(const QString& fileName) override;
    // Runs "Open", "Play" or "close" in any case; every other command is ignored.
    void setCommand(const QString& command) override;

    // What is open now; Nothing after "close" or after an "Open" that failed.
    Opened opened() const { return m_opened; }
    bool sounding() const override;
    // How many times this process has loaded a sound font.
    static int soundFontLoads();

private:
    void open();
    void play();
    void close();

    bool m_notify = false;
    bool m_wait = false;
    bool m_shareable = false;
    QString m_deviceType;
    QString m_fileName;

    Opened m_opened = Opened::Nothing;
    Mix_Chunk* m_chunk = nullptr;
    _Mix_Music* m_music = nullptr;
    int m_channel = -1;
    // The file's bytes; a streamed sound reads them while it plays, a MIDI player at "Play".
    QByteArray m_data;
};
