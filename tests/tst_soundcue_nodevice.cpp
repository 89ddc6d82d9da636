// The sound cue on a machine where no audio output can be opened, and what happens when one
// becomes available later. SDL keeps its audio state for the whole process, so this runs apart
// from the tests that play through a working output.

#include "media/SoundCue.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

class SoundCueNoDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void silentWithoutOutput_data();
    void silentWithoutOutput();
    void outputOpenedOnALaterOpen();
    void alsaErrorsStayOffTheTerminal();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void openAndPlay(SoundCue& cue, const QString& fileName, const QString& deviceType);

    QTemporaryDir m_dir;
};

void SoundCueNoDeviceTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFile(path("tone.wav"), fixture::toneWave(1.0));
    writeFile(path("tune.mid"), fixture::midiTune());
}

void SoundCueNoDeviceTest::openAndPlay(SoundCue& cue, const QString& fileName,
                                       const QString& deviceType)
{
    fixture::openSound(cue, fileName, deviceType);
    cue.setCommand("Play");
}

void SoundCueNoDeviceTest::silentWithoutOutput_data()
{
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<QString>("diskFile");

    // SDL does not start at all, or starts but cannot open its output file.
    // clang-format off
    QTest::newRow("unknown driver")
        << QByteArray("velmo-no-such-driver") << QString();
    QTest::newRow("output cannot open")
        << QByteArray("disk")                 << path("missing/output.raw");
    // clang-format on
}

void SoundCueNoDeviceTest::silentWithoutOutput()
{
    QFETCH(QByteArray, driver);
    QFETCH(QString, diskFile);
    qputenv("SDL_AUDIODRIVER", driver);
    qputenv("SDL_DISKAUDIOFILE", diskFile.toLocal8Bit());

    SoundCue cue;
    cue.setCommand("close");
    openAndPlay(cue, path("tone.wav"), "WaveAudio");
    QCOMPARE(cue.opened(), SoundCue::Opened::Nothing);
    cue.setCommand("close");
    openAndPlay(cue, path("tune.mid"), "Sequencer");
    QCOMPARE(cue.opened(), SoundCue::Opened::Nothing);
    cue.setCommand("close");
}

void SoundCueNoDeviceTest::outputOpenedOnALaterOpen()
{
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", path("missing/output.raw").toLocal8Bit());
    SoundCue cue;
    openAndPlay(cue, path("tone.wav"), "WaveAudio");
    QCOMPARE(cue.opened(), SoundCue::Opened::Nothing);
    cue.setCommand("close");

    // The output can be opened now: the next question's cue plays.
    const QString output = path("output.raw");
    qputenv("SDL_DISKAUDIOFILE", output.toLocal8Bit());
    qputenv("SDL_DISKAUDIODELAY", "4");
    openAndPlay(cue, path("tone.wav"), "WaveAudio");
    QCOMPARE(cue.opened(), SoundCue::Opened::Wave);
    // The output may begin with silence written before the tone is queued (longer on a busy
    // machine), so the tone is looked for in everything written within the deadline.
    int peak = -1;
    (void)QTest::qWaitFor(
        [&] {
            peak = fixture::loudest(output, 0, fixture::outputSize(output));
            return peak >= fixture::kAudible;
        },
        10000);
    QCOMPARE_GE(peak, fixture::kAudible);
    cue.setCommand("close");
}

// ALSA's library reports a device it cannot open on the standard error, line after line, unless
// it is told otherwise; the program runs on in silence and keeps the terminal clean.
void SoundCueNoDeviceTest::alsaErrorsStayOffTheTerminal()
{
    qputenv("SDL_AUDIODRIVER", "alsa");
    qputenv("AUDIODEV", "velmo_no_such_device");
    const QString captured = path("stderr.txt");
    const int saved = ::dup(STDERR_FILENO);
    const int file =
        ::open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(saved >= 0 && file >= 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    SoundCue::Opened opened = SoundCue::Opened::Wave;
    {
        SoundCue cue;
        openAndPlay(cue, path("tone.wav"), "WaveAudio");
        opened = cue.opened();
        cue.setCommand("close");
    }
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    qunsetenv("AUDIODEV");
    QCOMPARE(opened, SoundCue::Opened::Nothing);
    QFile written(captured);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY2(!text.contains("ALSA lib"), text.constData());
}

QTEST_GUILESS_MAIN(SoundCueNoDeviceTest)
#include "tst_soundcue_nodevice.moc"
