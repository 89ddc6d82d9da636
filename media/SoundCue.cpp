#include "media/SoundCue.h"

#include "quiz/SoundSignatures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

namespace {

// A failed attempt to open the audio output is repeated at the next "Open" only while attempts
// fail fast; after a slow one the program stays silent for the rest of the run.
constexpr qint64 kSlowFailureMs = 250;

// The General MIDI sound font: the first of these that exists.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// The synthesizer's loudness: the mixer's own MIDI playback at full music volume.
constexpr float kSynthGain = 1.2f;

// The audio output is process-wide in SDL: one for all SoundCue objects. So is the synthesizer
// for MIDI cues, made with its sound font at the first MIDI "Open" and kept with the output;
// each MIDI cue only makes a player for it. The synthesizer renders through the mixer's music
// hook, which is set only while a MIDI cue plays; the window's thread touches the synthesizer
// and the player only while the hook is unset (setting or unsetting it takes the audio lock, so
// the audio thread is then out of the hook and stays out).
struct Output
{
    int users = 0;
    bool sdlAudio = false;
    bool mixer = false;
    bool givenUp = false;
    int channels = 2;

    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    bool noSynth = false;
    // The MIDI cue that plays through the hook, and its player.
    const SoundCue* midiCue = nullptr;
    fluid_player_t* player = nullptr;
};

Output& output()
{
    static Output instance;
    return instance;
}

int fontLoads = 0;

void SDLCALL renderMidi(void* arg, Uint8* stream, int len)
{
    // The buffer holds silence: nothing to do once the tune and its last notes have faded.
    const Output& out = *static_cast<const Output*>(arg);
    if (fluid_player_get_status(out.player) != FLUID_PLAYER_PLAYING &&
        fluid_synth_get_active_voice_count(out.synth) == 0)
        return;
    // The mixer's format is 16-bit: left and right go to the first two channels, a mono output
    // gets the right one.
    auto* samples = reinterpret_cast<Sint16*>(stream);
    const int channels = out.channels;
    fluid_synth_write_s16(out.synth, len / int(sizeof(Sint16)) / channels, samples, 0, channels,
                          samples, channels > 1 ? 1 : 0, channels);
}

// Stops the MIDI cue that plays, if any, and silences the synthesizer.
void stopMidi()
{
    Output& out = output();
    if (!out.player)
        return;
    Mix_HookMusic(nullptr, nullptr);
    delete_fluid_player(out.player);
    out.player = nullptr;
    out.midiCue = nullptr;
    fluid_synth_system_reset(out.synth);
}

// Makes the synthesizer and loads the sound font, once while the output is open.
bool ensureSynth()
{
    Output& out = output();
    if (out.synth)
        return true;
    if (out.noSynth)
        return false;
    // The library reports to the standard error; the program reports nothing about sound.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        fluid_set_log_function(level, nullptr, nullptr);

    int frequency = 44100;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&frequency, &format, &out.channels);
    out.settings = new_fluid_settings();
    fluid_settings_setnum(out.settings, "synth.sample-rate", frequency);
    fluid_settings_setnum(out.settings, "synth.gain", kSynthGain);
    out.synth = new_fluid_synth(out.settings);
    for (const char* font : kSoundFonts) {
        if (!out.synth || !QFileInfo::exists(QString::fromLatin1(font)))
            continue;
        ++fontLoads;
        if (fluid_synth_sfload(out.synth, font, 1) != FLUID_FAILED)
            return true;
        break;
    }
    // No sound font, or one that does not load: MIDI cues stay silent for this output.
    if (out.synth)
        delete_fluid_synth(out.synth);
    delete_fluid_settings(out.settings);
    out.synth = nullptr;
    out.settings = nullptr;
    out.noSynth = true;
    return false;
}

// The desktop's sound client (PulseAudio's library, PipeWire's too) makes folders of its own
// while it looks for its server: $XDG_RUNTIME_DIR/pulse, or, without XDG_RUNTIME_DIR,
// ~/.config/pulse and a folder in /tmp that it links from there. Where that folder of the
// session is missing, no server of the session runs, and the one server that can still answer
// is the system-wide one: the client is sent straight to it, and creates nothing.
void keepSoundClientFromWriting()
{
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return;
    QString sessionFolder;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        sessionFolder = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse");
    } else {
        const QString config = !qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
                                   ? qEnvironmentVariable("XDG_CONFIG_HOME")
                                   : qEnvironmentVariable("HOME") + QStringLiteral("/.config");
        sessionFolder = config + QStringLiteral("/pulse");
    }
    if (!QFileInfo(sessionFolder).isDir())
        qputenv("PULSE_SERVER", "unix:/run/pulse/native");
}

// ALSA's library writes its own errors to the standard error: eight lines each time SDL tries it
// on a machine without a sound card, which the program then plays on in silence anyway. They go
// to this category, quiet unless asked for (QT_LOGGING_RULES="velmo.sound.alsa.debug=true").
Q_LOGGING_CATEGORY(lcAlsa, "velmo.sound.alsa", QtInfoMsg)

extern "C" void alsaMessage(const char* file, int line, const char* function, int error,
                            const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    qCDebug(lcAlsa, "%s:%d (%s) %s (%d)", file, line, function, text, error);
}

// Gives ALSA's library the handler above before SDL loads it: the library is loaded here and
// kept, so that SDL's own load of it finds the same library with the handler set. Where there
// is no ALSA library, SDL cannot use it either, and nothing is done.
void routeAlsaMessages()
{
    static bool routed = false;
    if (routed)
        return;
    routed = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (const auto setHandler =
            reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(alsaMessage);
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
        keepSoundClientFromWriting();
        routeAlsaMessages();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "VELMO");
        out.sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (out.sdlAudio)
        out.mixer = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) == 0;
    if (!out.mixer && timer.elapsed() > kSlowFailureMs)
        out.givenUp = true;
    return out.mixer;
}

void releaseOutput()
{
    stopMidi();
    Output& out = output();
    if (out.synth)
        delete_fluid_synth(out.synth);
    if (out.settings)
        delete_fluid_settings(out.settings);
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

// The bytes of the sound file at path; empty when it is not a regular file, cannot be read or
// holds more than kLargestSoundFile bytes. It is opened without waiting and judged by the opened
// descriptor, so that a pipe or a device at its place (swapped in after any earlier look)
// neither blocks nor floods; and it is never read past the limit, so that a file that reports
// a size of 0 but never ends (/proc/self/pagemap) cannot fill the memory.
QByteArray readSoundFile(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    struct stat info = {};
    QByteArray data;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestSoundFile) {
        data.resize(qsizetype(info.st_size) + 1);
        qsizetype at = 0;
        for (;;) {
            if (at == data.size()) {
                if (at > kLargestSoundFile)
                    break;
                data.resize(qMin(at * 2, qsizetype(kLargestSoundFile) + 1));
            }
            const ssize_t got = ::read(fd, data.data() + at, size_t(data.size() - at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got < 0)
                    at = kLargestSoundFile + 1;
                break;
            }
            at += got;
        }
        data.resize(at > kLargestSoundFile ? 0 : at);
    }
    ::close(fd);
    return data;
}

// SDL's wave loader allocates a chunk's size as its header gives it: a wave file of 146 bytes
// whose data chunk says 4 GB took 4 GB. Each chunk that says it runs past the end of the file
// is told to end there, as a wave cut short is played as far as it goes.
void fitWaveChunks(QByteArray& data)
{
    const auto length = [&](qsizetype at) {
        quint32 value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(data.at(at + i));
        return qint64(value);
    };
    const auto setLength = [&](qsizetype at, qint64 value) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    if (data.size() < 12)
        return;
    if (length(4) > data.size() - 8)
        setLength(4, data.size() - 8);
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const qint64 room = data.size() - at - 8;
        if (length(at + 4) > room) {
            setLength(at + 4, room);
            return;
        }
        at += 8 + length(at + 4) + (length(at + 4) & 1);
    }
}

// SDL's AIFF loader allocates what the COMM chunk's frame count says, times the frame's size,
// and only then reads the samples: a 70-byte file that said two billion frames asked for 4 GB.
// The count is cut to the frames that the file holds after the start of the SSND samples (a
// file cut short plays as far as it goes), and chunks that say they run past the end of the
// file are told to end there. The chunks are walked both with and without the pad byte after
// an odd length, so that whichever way a loader walks them, the COMM chunk it finds is cut.
// False when the first COMM chunk leaves no whole frame to play (no frames, no channels, or no
// samples where they should start): the loader fails such a file when it reads nothing, and
// loses its reader and buffer on that path, so it is not handed over.
bool fitAiffChunks(QByteArray& data)
{
    const auto be = [&](qsizetype at, int bytes) {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | static_cast<unsigned char>(data.at(at + i));
        return qint64(value);
    };
    const auto setBe32 = [&](qsizetype at, qint64 value) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = char((value >> (8 * (3 - i))) & 0xFF);
    };
    if (data.size() < 12)
        return false;
    if (be(4, 4) > data.size() - 8)
        setBe32(4, data.size() - 8);
    qsizetype firstComm = -1; // the COMM chunk's fields, as a loader that pads finds it first
    for (const bool padded : {true, false}) {
        qsizetype samples = -1; // where the first SSND chunk's samples start; -1 when none
        QList<qsizetype> comms;
        for (qsizetype at = 12; at + 8 <= data.size();) {
            const qint64 room = data.size() - at - 8;
            if (be(at + 4, 4) > room)
                setBe32(at + 4, room);
            const qint64 length = be(at + 4, 4);
            const char* type = data.constData() + at;
            if (qstrncmp(type, "COMM", 4) == 0 && length >= 8)
                comms << at + 8;
            else if (qstrncmp(type, "SSND", 4) == 0 && samples < 0)
                samples = at + 16 <= data.size()
                              ? qsizetype(qMin<qint64>(at + 16 + be(at + 8, 4), data.size()))
                              : data.size();
            at += 8 + length + (padded ? length & 1 : 0);
        }
        const qint64 held = samples >= 0 ? data.size() - samples : 0;
        for (const qsizetype comm : comms) {
            const qint64 frameBytes = be(comm, 2) * qMax<qint64>(1, be(comm + 6, 2) / 8);
            if (frameBytes > 0 && be(comm + 2, 4) > held / frameBytes)
                setBe32(comm + 2, held / frameBytes);
        }
        if (padded && !comms.isEmpty())
            firstComm = comms.first();
    }
    return firstComm >= 0 && be(firstComm, 2) > 0 && be(firstComm + 6, 2) >= 8 &&
           be(firstComm + 2, 4) > 0;
}

SDL_RWops* reader(const QByteArray& data)
{
    return SDL_RWFromConstMem(data.constData(), int(data.size()));
}

} // namespace

int SoundCue::soundFontLoads()
{
    return fontLoads;
}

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

    if (m_fileName.isEmpty())
        return;
    QByteArray data = readSoundFile(m_fileName);
    if (isWaveSound(data))
        fitWaveChunks(data);
    else if (isWaveLoaderFormat(data) && data.startsWith("FORM") && !fitAiffChunks(data))
        data.clear();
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
        // The tune is read by its player at "Play"; the synthesizer is ready from here on.
        if (midiChunksFit(data) && ensureSynth()) {
            m_data = data;
            m_opened = Opened::Midi;
        }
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

bool SoundCue::sounding() const
{
    if (m_chunk)
        return m_channel >= 0 && Mix_Playing(m_channel) != 0 && Mix_GetChunk(m_channel) == m_chunk;
    if (m_music)
        return Mix_PlayingMusic() != 0;
    if (m_opened == Opened::Midi) {
        const Output& out = output();
        return out.midiCue == this && out.player &&
               (fluid_player_get_status(out.player) == FLUID_PLAYER_PLAYING ||
                fluid_synth_get_active_voice_count(out.synth) > 0);
    }
    return false;
}

void SoundCue::play()
{
    if (m_chunk) {
        if (m_channel >= 0 && Mix_GetChunk(m_channel) == m_chunk)
            Mix_HaltChannel(m_channel);
        m_channel = Mix_PlayChannel(-1, m_chunk, 0);
    } else if (m_music) {
        // One music plays at a time, as in the mixer: a stream ends a MIDI cue and the reverse.
        stopMidi();
        Mix_PlayMusic(m_music, 0);
    } else if (m_opened == Opened::Midi) {
        stopMidi();
        Mix_HaltMusic();
        Output& out = output();
        out.player = new_fluid_player(out.synth);
        if (!out.player)
            return;
        out.midiCue = this;
        fluid_player_add_mem(out.player, m_data.constData(), size_t(m_data.size()));
        fluid_player_play(out.player);
        Mix_HookMusic(renderMidi, &out);
    }
}

void SoundCue::close()
{
    // Freeing a chunk or a music also stops it where it plays.
    if (output().midiCue == this)
        stopMidi();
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
