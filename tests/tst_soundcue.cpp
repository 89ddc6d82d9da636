// The sound cue renders through SDL's disk audio driver into a file, so every test can check
// what was really heard. The driver runs faster than real time; positions in that file are
// audio time, which is what the checks measure.

#include "media/SoundCue.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using fixture::kAudible;
using fixture::kOutputBytesPerSecond;

// Sound mixed before a close may still reach the output file: the buffer the driver is writing
// (2048 frames of 4 bytes) and the file's own write buffer.
constexpr qint64 kInFlight = qint64(3) * 2048 * 4;

class SoundCueTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void playsWhatIsOpened_data();
    void playsWhatIsOpened();
    void longSoundStops_data();
    void longSoundStops();
    void badFileStaysSilentAndNextOnePlays_data();
    void badFileStaysSilentAndNextOnePlays();
    void deviceTypeKeptOrContentDecides_data();
    void deviceTypeKeptOrContentDecides();
    void commandNamesIgnoreCase_data();
    void commandNamesIgnoreCase();
    void soundFontLoadedOnceForEveryMidiCue();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void open(const QString& fileName, const QString& deviceType)
    {
        fixture::openSound(*m_cue, fileName, deviceType);
    }
    // The loudest sample of the `seconds` of output that follow byte offset `from`, once the
    // driver has written them; -1 when it does not within a few seconds.
    int listen(qint64 from, double seconds);
    int heard(qint64 from);
    qint64 outputSize() const { return fixture::outputSize(m_output); }

    QTemporaryDir m_dir;
    QString m_output;
    // One cue for the whole run, as the main window has: the output stays open meanwhile.
    std::unique_ptr<SoundCue> m_cue;
};

void SoundCueTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_output = path("output.raw");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", m_output.toLocal8Bit());
    // 4 ms per 46 ms buffer: about ten times real time.
    qputenv("SDL_DISKAUDIODELAY", "4");

    writeFile(path("tone.wav"), fixture::toneWave(1.0));
    writeFile(path("tone8.wav"), fixture::toneWave(1.0, 8000, 8));
    writeFile(path("long.wav"), fixture::toneWave(10.0, 8000, 8));
    writeFile(path("tune.mid"), fixture::midiTune());
    const QByteArray wave = fixture::toneWave(1.0);
    writeFile(path("half.wav"), wave.left(wave.size() / 2));
    writeFile(path("tone.aiff"), fixture::toneAiff(1.0));
    writeFile(path("billions.aiff"), fixture::toneAiff(1.0, 0x7fffffff));
    m_cue = std::make_unique<SoundCue>();
    // The output opens with the first sound played and stays open, as in the window: open it
    // here, so that each test listens to a running output whatever ran before it (a file that
    // opens nothing leaves an output that was never started silent and empty).
    open(path("tone.wav"), "WaveAudio");
    m_cue->setCommand("Play");
    QCOMPARE_GE(heard(0), kAudible);
    m_cue->setCommand("close");
}

void SoundCueTest::cleanupTestCase()
{
    m_cue.reset();
}

// The loudest sample written since `from`, once it is audible or five seconds of output have
// passed: the disk output runs ahead of real time, so on a busy machine a fixed window after
// "Play" can pass before the sound is queued.
int SoundCueTest::heard(qint64 from)
{
    const qint64 limit = from + 5 * kOutputBytesPerSecond;
    int peak = -1;
    (void)QTest::qWaitFor(
        [&] {
            const qint64 size = qMin(outputSize(), limit);
            peak = fixture::loudest(m_output, from, size);
            return peak >= kAudible || size >= limit;
        },
        10000);
    return peak;
}

int SoundCueTest::listen(qint64 from, double seconds)
{
    const qint64 to = from + qint64(seconds * kOutputBytesPerSecond);
    if (!QTest::qWaitFor([&] { return outputSize() >= to; }, 10000))
        return -1;
    return fixture::loudest(m_output, from, to);
}

void SoundCueTest::playsWhatIsOpened_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<SoundCue::Opened>("opened");

    // clang-format off
    QTest::newRow("16-bit wave")
        << path("tone.wav")                    << "WaveAudio" << SoundCue::Opened::Wave;
    QTest::newRow("8-bit wave")
        << path("tone8.wav")                   << "WaveAudio" << SoundCue::Opened::Wave;
    QTest::newRow("midi")
        << path("tune.mid")                    << "Sequencer" << SoundCue::Opened::Midi;
    // Its data chunk says a second: the half that is there plays.
    QTest::newRow("wave cut in half")
        << path("half.wav")                    << "WaveAudio" << SoundCue::Opened::Wave;
    QTest::newRow("aiff")
        << path("tone.aiff")                   << "WaveAudio" << SoundCue::Opened::Wave;
    // Its header says two billion frames (4 GB, which the loader would allocate): the second
    // that is there plays.
    QTest::newRow("aiff saying 2 billion frames")
        << path("billions.aiff")               << "WaveAudio" << SoundCue::Opened::Wave;
    QTest::newRow("sample bell")
        << VELMO_EXAMPLES "/Suoni/Campana.WAV" << "WaveAudio" << SoundCue::Opened::Wave;
    QTest::newRow("sample melody")
        << VELMO_EXAMPLES "/Suoni/Melodia.MID" << "Sequencer" << SoundCue::Opened::Midi;
    // clang-format on
}

void SoundCueTest::playsWhatIsOpened()
{
    QFETCH(QString, fileName);
    QFETCH(QString, deviceType);
    QFETCH(SoundCue::Opened, opened);

    open(fileName, deviceType);
    QCOMPARE(m_cue->opened(), opened);
    const int beforePlay = listen(outputSize(), 0.2);
    QCOMPARE_GE(beforePlay, 0);
    QCOMPARE_LT(beforePlay, kAudible);

    const qint64 from = outputSize();
    m_cue->setCommand("Play");
    QCOMPARE_GE(heard(from), kAudible);
    m_cue->setCommand("close");
    QCOMPARE(m_cue->opened(), SoundCue::Opened::Nothing);
}

void SoundCueTest::longSoundStops_data()
{
    QTest::addColumn<bool>("openAnother");
    // While a ten-second tone plays, the cue is closed, or the next sound is opened (and not
    // played).
    // clang-format off
    QTest::newRow("closed")         << false;
    QTest::newRow("another_opened") << true;
    // clang-format on
}

void SoundCueTest::longSoundStops()
{
    QFETCH(bool, openAnother);
    open(path("long.wav"), "WaveAudio");
    const qint64 from = outputSize();
    m_cue->setCommand("Play");
    QCOMPARE_GE(heard(from), kAudible);

    if (openAnother) {
        open(path("tune.mid"), "Sequencer");
        QCOMPARE(m_cue->opened(), SoundCue::Opened::Midi);
    } else {
        m_cue->setCommand("close");
    }
    const qint64 stoppedAt = outputSize();
    // Past what was already on its way, half a second of output is silent, well before the
    // ten-second tone would have ended.
    const int after = listen(stoppedAt + kInFlight, 0.5);
    m_cue->setCommand("close");
    QCOMPARE_GE(after, 0);
    QCOMPARE_LT(after, kAudible);
}

void SoundCueTest::badFileStaysSilentAndNextOnePlays_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("deviceType");

    const QByteArray wave = fixture::toneWave(0.5);
    const QByteArray midi = fixture::midiTune();

    writeFile(path("Bell.WAV"), wave);
    writeFile(path("empty.wav"), QByteArray());
    writeFile(path("truncated.wav"), wave.left(30));
    QByteArray badFormat = wave;
    badFormat[20] = '\x34'; // an unknown format tag
    badFormat[21] = '\x12';
    writeFile(path("badformat.wav"), badFormat);
    QByteArray badMidi = midi.left(14) + "MTrk\xff\xff\xff\xff";
    for (int i = 0; i < 1024; ++i)
        badMidi.append(char(i * 37));
    writeFile(path("corrupt.mid"), badMidi);
    writeFile(path("half.mid"), midi.left(midi.size() / 2));
    writeFile(path("notes.wav"), "Domanda 1: quanto fa 2 + 2?\r\n");
    // 255 channels of 16 bits, and 16 bytes of samples: not one whole frame.
    QByteArray noFrame = fixture::toneAiff(8.0 / 22050);
    noFrame[21] = char(0xff);
    writeFile(path("noframe.aiff"), noFrame);
    QVERIFY(QDir(m_dir.path()).mkdir("folder.wav"));
    // Reading a pipe that nobody writes would wait for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.wav")).constData(), 0600), 0);
    // A valid tone at the start of a file beyond the size the cue reads.
    QVERIFY(QFile::resize(writeFile(path("big.wav"), wave), qint64(40) * 1024 * 1024));

    // clang-format off
    QTest::newRow("missing")             << path("nowhere.wav")   << "WaveAudio";
    QTest::newRow("other case")          << path("bell.wav")      << "WaveAudio";
    QTest::newRow("empty")               << path("empty.wav")     << "WaveAudio";
    QTest::newRow("truncated wave")      << path("truncated.wav") << "WaveAudio";
    QTest::newRow("unknown wave format") << path("badformat.wav") << "WaveAudio";
    QTest::newRow("corrupt midi")        << path("corrupt.mid")   << "Sequencer";
    // The synthesizer refuses a track shorter than its header says.
    QTest::newRow("midi cut in half")    << path("half.mid")      << "Sequencer";
    QTest::newRow("text as wave")        << path("notes.wav")     << "WaveAudio";
    QTest::newRow("aiff without a frame") << path("noframe.aiff") << "WaveAudio";
    QTest::newRow("text by content")     << path("notes.wav")     << "";
    QTest::newRow("folder")              << path("folder.wav")    << "WaveAudio";
    QTest::newRow("pipe")                << path("pipe.wav")      << "WaveAudio";
    QTest::newRow("too big")             << path("big.wav")       << "WaveAudio";
    // Reports a size of 0 but never ends: read whole, it took memory until none was left.
    QTest::newRow("size 0, never ends")  << "/proc/self/pagemap"     << "";
    // clang-format on
}

void SoundCueTest::badFileStaysSilentAndNextOnePlays()
{
    QFETCH(QString, fileName);
    QFETCH(QString, deviceType);

    open(fileName, deviceType);
    qint64 from = outputSize();
    m_cue->setCommand("Play");
    const int bad = listen(from, 0.3);
    m_cue->setCommand("close");
    QCOMPARE_GE(bad, 0);
    QCOMPARE_LT(bad, kAudible);

    open(path("tone.wav"), "WaveAudio");
    from = outputSize();
    m_cue->setCommand("Play");
    QCOMPARE_GE(heard(from), kAudible);
    m_cue->setCommand("close");
}

void SoundCueTest::deviceTypeKeptOrContentDecides_data()
{
    QTest::addColumn<QString>("earlierType");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<SoundCue::Opened>("opened");

    writeFile(path("tone.snd"), fixture::toneWave(0.2));
    writeFile(path("tune.midi"), fixture::midiTune());
    writeFile(path("notes.mp3"), "not a sound");

    using O = SoundCue::Opened;
    // clang-format off
    QTest::newRow("wave kept, wave content")      << "WaveAudio" << path("tone.snd")  << O::Wave;
    QTest::newRow("wave kept, midi content")      << "WaveAudio" << path("tune.midi") << O::Nothing;
    QTest::newRow("sequencer kept, midi content") << "Sequencer" << path("tune.midi") << O::Midi;
    QTest::newRow("sequencer kept, wave content") << "Sequencer" << path("tone.snd")  << O::Nothing;
    QTest::newRow("lower-case sequencer kept")    << "sequencer" << path("tune.midi") << O::Midi;
    QTest::newRow("none, wave content")           << QString()   << path("tone.snd")  << O::Wave;
    QTest::newRow("none, midi content")           << QString()   << path("tune.midi") << O::Midi;
    QTest::newRow("none, not a sound")            << QString()   << path("notes.mp3") << O::Nothing;
    // clang-format on
}

void SoundCueTest::deviceTypeKeptOrContentDecides()
{
    QFETCH(QString, earlierType);
    QFETCH(QString, fileName);
    QFETCH(SoundCue::Opened, opened);

    // A cue of its own, to start without a device type; the output stays open for m_cue.
    SoundCue cue;
    if (!earlierType.isNull()) {
        // An earlier question sets the type and plays its sound.
        cue.setDeviceType(earlierType);
        cue.setFileName(path(earlierType.startsWith('W') ? "tone.wav" : "tune.mid"));
        cue.setCommand("Open");
        QVERIFY(cue.opened() != SoundCue::Opened::Nothing);
        cue.setCommand("close");
    }
    // This question's name ends neither in wav nor in mid: it sets no device type.
    cue.setFileName(fileName);
    cue.setCommand("Open");
    QCOMPARE(cue.opened(), opened);
}

void SoundCueTest::commandNamesIgnoreCase_data()
{
    QTest::addColumn<QStringList>("openPlayClose");

    // clang-format off
    QTest::newRow("upper case") << QStringList{"OPEN", "PLAY", "CLOSE"};
    QTest::newRow("lower case") << QStringList{"open", "play", "close"};
    QTest::newRow("mixed case") << QStringList{"oPeN", "pLaY", "Close"};
    // clang-format on
}

void SoundCueTest::commandNamesIgnoreCase()
{
    QFETCH(QStringList, openPlayClose);

    m_cue->setDeviceType("WAVEAUDIO");
    m_cue->setFileName(path("long.wav"));
    m_cue->setCommand(openPlayClose[0]);
    QCOMPARE(m_cue->opened(), SoundCue::Opened::Wave);
    // Commands the control does not know change nothing.
    m_cue->setCommand("Stop");
    m_cue->setCommand(QString());
    QCOMPARE(m_cue->opened(), SoundCue::Opened::Wave);

    const qint64 from = outputSize();
    m_cue->setCommand(openPlayClose[1]);
    QCOMPARE_GE(heard(from), kAudible);
    m_cue->setCommand(openPlayClose[2]);
    QCOMPARE(m_cue->opened(), SoundCue::Opened::Nothing);
    // A second close, and a play with nothing open, are harmless.
    m_cue->setCommand(openPlayClose[2]);
    m_cue->setCommand(openPlayClose[1]);
    QCOMPARE(m_cue->opened(), SoundCue::Opened::Nothing);
}

void SoundCueTest::soundFontLoadedOnceForEveryMidiCue()
{
    // The output stays open for m_cue all along, so one load serves every MIDI cue of the run,
    // other cues in between and cues of other SoundCue objects included.
    const QStringList midiFiles = {path("tune.mid"), VELMO_EXAMPLES "/Suoni/Melodia.MID"};
    for (int round = 0; round < 2; ++round) {
        for (const QString& fileName : midiFiles) {
            open(fileName, "Sequencer");
            QCOMPARE(m_cue->opened(), SoundCue::Opened::Midi);
            const qint64 from = outputSize();
            m_cue->setCommand("Play");
            QCOMPARE_GE(heard(from), kAudible);
            QCOMPARE(SoundCue::soundFontLoads(), 1);
            open(path("tone.wav"), "WaveAudio");
            m_cue->setCommand("Play");
        }
        SoundCue other;
        other.setFileName(path("tune.mid"));
        other.setCommand("Open");
        QCOMPARE(other.opened(), SoundCue::Opened::Midi);
    }
    m_cue->setCommand("close");
    QCOMPARE(SoundCue::soundFontLoads(), 1);
}

QTEST_GUILESS_MAIN(SoundCueTest)
#include "tst_soundcue.moc"
