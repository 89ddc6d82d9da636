#include "SoundCue.h"

#include "QuizFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

// A cue is a few seconds of sound; a bigger file is not read, so that a wrongly named video or
// disk image cannot hold the window while it loads.
constexpr qint64 kMaxFileSize = qint64(32) * 1024 * 1024;

// A failed attempt to open the audio output is repeated at the next "Open" only while attempts
// fail fast; after a slow one the program stays silent for the rest of the run.
constexpr qint64 kSlowFailureMs = 250;

// Debian's build of the mixer looks for a sound font that no package installs by default.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// The audio output is process-wide in SDL: one for all SoundCue objects.
struct Output
{
    int users = 0;
    bool sdlAudio = false;
    bool mixer = false;
    bool givenUp = false;
};

Output& output()
{
    static Output instance;
    return instance;
}

bool ensureOutput()
{
    Output& out = output();
    if (out.mixer)
        return true;
    if (out.givenUp)
        return false;

    QElapsedTimer timer;
    timer.start();
    if (!out.sdlAudio) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "VELMO");
        out.sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (out.sdlAudio)
        out.mixer = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) == 0;
    if (out.mixer) {
        for (const char* font : kSoundFonts) {
            if (QFileInfo::exists(QString::fromLatin1(font))) {
                Mix_SetSoundFonts(font);
                break;
            }
        }
    } else if (timer.elapsed() > kSlowFailureMs) {
        out.givenUp = true;
    }
    return out.mixer;
}

void releaseOutput()
{
    Output& out = output();
    if (out.mixer)
        Mix_CloseAudio();
    if (out.sdlAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    out = Output();
}

bool isWaveLoaderFormat(const QByteArray& data)
{
    const QByteArray kind = data.mid(8, 4);
    return isWaveSound(data) || (data.startsWith("FORM") && (kind == "AIFF" || kind == "AIFC")) ||
           data.startsWith("Creative Voice File");
}

SDL_RWops* reader(const QByteArray& data)
{
    return SDL_RWFromConstMem(data.constData(), int(data.size()));
}

} // namespace

SoundCue::SoundCue()
{
    ++output().users;
}

SoundCue::~SoundCue()
{
    close();
    if (--output().users == 0)
        releaseOutput();
}

void SoundCue::setNotify(bool notify)
{
    m_notify = notify;
}

void SoundCue::setWait(bool wait)
{
    m_wait = wait;
}

void SoundCue::setShareable(bool shareable)
{
    m_shareable = shareable;
}

void SoundCue::setDeviceType(const QString& deviceType)
{
    m_deviceType = deviceType;
}

void SoundCue::setFileName(const QString& fileName)
{
    m_fileName = fileName;
}

void SoundCue::setCommand(const QString& command)
{
    if (command.compare(u"Open", Qt::CaseInsensitive) == 0)
        open();
    else if (command.compare(u"Play", Qt::CaseInsensitive) == 0)
        play();
    else if (command.compare(u"close", Qt::CaseInsensitive) == 0)
        close();
    m_wait = false;
}

void SoundCue::open()
{
    close();

    // Only regular files: a pipe or a device could block the read for ever.
    const QFileInfo info(m_fileName);
    if (m_fileName.isEmpty() || !info.isFile() || info.size() > kMaxFileSize)
        return;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray data = file.readAll();
    file.close();
    if (data.isEmpty() || !ensureOutput())
        return;

    const bool waveDevice = m_deviceType.compare(u"WaveAudio", Qt::CaseInsensitive) == 0;
    const bool midiDevice = m_deviceType.compare(u"Sequencer", Qt::CaseInsensitive) == 0;
    if (isWaveLoaderFormat(data) && !midiDevice) {
        // Loaded whole and converted to the output format, freed of the file's bytes.
        m_chunk = Mix_LoadWAV_RW(reader(data), 1);
        if (m_chunk)
            m_opened = Opened::Wave;
    } else if (isMidiSound(data) && !waveDevice) {
        m_data = data;
        m_music = Mix_LoadMUSType_RW(reader(m_data), MUS_MID, 1);
        if (m_music)
            m_opened = Opened::Midi;
    } else if (!waveDevice && !midiDevice) {
        // Compressed formats stream from memory rather than being decoded whole here.
        m_data = data;
        m_music = Mix_LoadMUS_RW(reader(m_data), 1);
        if (m_music)
            m_opened = Opened::Stream;
    }
    if (m_opened == Opened::Nothing)
        m_data.clear();
}

void SoundCue::play()
{
    if (m_chunk) {
        if (m_channel >= 0 && Mix_GetChunk(m_channel) == m_chunk)
            Mix_HaltChannel(m_channel);
        m_channel = Mix_PlayChannel(-1, m_chunk, 0);
    } else if (m_music) {
        Mix_PlayMusic(m_music, 0);
    }
}

void SoundCue::close()
{
    // Freeing a chunk or a music also stops it where it plays.
    if (m_chunk)
        Mix_FreeChunk(m_chunk);
    if (m_music)
        Mix_FreeMusic(m_music);
    m_chunk = nullptr;
    m_music = nullptr;
    m_channel = -1;
    m_data.clear();
    m_opened = Opened::Nothing;
}
