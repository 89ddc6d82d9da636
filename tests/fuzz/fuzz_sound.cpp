// A question's sound cue over any sound file: the input is written as the file a cue opens (in a
// folder of the run's own), opened by its content and then as each kind of device, played and
// closed, through SDL's dummy audio output. Whatever the bytes, every command returns, and a cue
// opens only what its bytes say it is.

#include "tests/fuzz/FuzzSupport.h"

#include "media/SoundCue.h"
#include "quiz/SoundSignatures.h"

#include <QTemporaryDir>

namespace {

struct SoundFolder
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velmo-fuzz-sound-XXXXXX")};
    QString path;

    SoundFolder()
    {
        FUZZ_EXPECT(dir.isValid());
        path = dir.filePath(QStringLiteral("suono"));
    }
};

// One cue for the run, as the window has: the output stays open.
SoundCue& fuzzCue()
{
    static SoundCue cue;
    return cue;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // No sound device, and no sound server to reach: the mixer mixes for nobody.
    qputenv("SDL_AUDIODRIVER", "dummy");
    // The output and the synthesizer with its sound font (a second or more) are made before the
    // first input: they are no input's time.
    SoundCue& cue = fuzzCue();
    cue.setFileName(QStringLiteral(VELMO_EXAMPLES "/Suoni/Melodia.MID"));
    cue.setCommand(QStringLiteral("Open"));
    FUZZ_EXPECT(cue.opened() == SoundCue::Opened::Midi);
    cue.setCommand(QStringLiteral("close"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const SoundFolder folder;
    SoundCue& cue = fuzzCue();
    const QByteArray bytes = fuzzBytes(data, size);
    QFile file(folder.path);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_EXPECT(file.write(bytes) == bytes.size());
    file.close();

    cue.setFileName(folder.path);
    for (const char* device : {"", "WaveAudio", "Sequencer"}) {
        cue.setDeviceType(QString::fromLatin1(device));
        cue.setCommand(QStringLiteral("Open"));
        const SoundCue::Opened opened = cue.opened();
        if (opened == SoundCue::Opened::Midi)
            FUZZ_EXPECT(isMidiSound(bytes) && midiChunksFit(bytes) && qstrcmp(device, "WaveAudio"));
        if (opened == SoundCue::Opened::Wave)
            FUZZ_EXPECT(!isMidiSound(bytes) && qstrcmp(device, "Sequencer"));
        if (opened == SoundCue::Opened::Stream)
            FUZZ_EXPECT(*device == '\0');
        cue.setCommand(QStringLiteral("Play"));
        cue.setCommand(QStringLiteral("close"));
        FUZZ_EXPECT(cue.opened() == SoundCue::Opened::Nothing);
    }
    return 0;
}
