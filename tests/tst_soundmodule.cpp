// The sound control velmo links: the audio libraries stay unloaded until the first "Open", then
// the sound module plays what was set before it was loaded; without a usable module every
// command does nothing. This program does not link the audio libraries itself, so whether they
// are in the process says what the control loaded.

#include "media/SoundModuleControl.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

namespace {

bool inProcess(const char* library)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

const char* const kAudioLibraries[] = {"libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0",
                                       "libfluidsynth.so.3"};

} // namespace

class SoundModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void withoutUsableModuleEveryCommandDoesNothing_data();
    void withoutUsableModuleEveryCommandDoesNothing();
    void audioLoadedAtFirstOpenAndPlaysWhatWasSet();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void SoundModuleTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", path("output.raw").toLocal8Bit());
    qputenv("SDL_DISKAUDIODELAY", "4");
    writeFile(path("tone.wav"), fixture::toneWave(1.0));
    for (const char* library : kAudioLibraries)
        QVERIFY2(!inProcess(library), library);
}

void SoundModuleTest::withoutUsableModuleEveryCommandDoesNothing_data()
{
    QTest::addColumn<QString>("modulePath");

    writeFile(path("velmo_sound.so"), "not a library\n");
    Dl_info qtCore{};
    QVERIFY(dladdr(reinterpret_cast<void*>(&qVersion), &qtCore) != 0);

    // clang-format off
    QTest::newRow("missing")                   << path("nowhere/velmo_sound.so");
    QTest::newRow("not a library")             << path("velmo_sound.so");
    QTest::newRow("library of something else") << QString::fromLocal8Bit(qtCore.dli_fname);
    // clang-format on
}

void SoundModuleTest::withoutUsableModuleEveryCommandDoesNothing()
{
    QFETCH(QString, modulePath);

    SoundModuleControl sound(modulePath);
    for (int question = 0; question < 2; ++question) {
        sound.setWait(true);
        sound.setDeviceType("WaveAudio");
        sound.setFileName(path("tone.wav"));
        sound.setCommand("Open");
        sound.setCommand("Play");
        sound.setCommand("close");
        QVERIFY(!sound.loaded());
    }
    for (const char* library : kAudioLibraries)
        QVERIFY2(!inProcess(library), library);
}

void SoundModuleTest::audioLoadedAtFirstOpenAndPlaysWhatWasSet()
{
    // The module at its place relative to this program, as velmo finds it.
    SoundModuleControl sound;
    sound.setNotify(false);
    sound.setWait(true);
    sound.setShareable(false);
    sound.setDeviceType("WaveAudio");
    sound.setFileName(path("tone.wav"));
    // A question without sound closes the control and never opens it.
    sound.setCommand("close");
    sound.setCommand("Play");
    QVERIFY(!sound.loaded());
    for (const char* library : kAudioLibraries)
        QVERIFY2(!inProcess(library), library);

    sound.setCommand("Open");
    QVERIFY2(sound.loaded(), qPrintable(SoundModuleControl::defaultModulePath()));
    for (const char* library : kAudioLibraries)
        QVERIFY2(inProcess(library), library);

    // Device type and file name were set before the module was there.
    const QString output = path("output.raw");
    const qint64 from = fixture::outputSize(output);
    sound.setCommand("Play");
    const qint64 to = from + fixture::kOutputBytesPerSecond / 2;
    QVERIFY(QTest::qWaitFor([&] { return fixture::outputSize(output) >= to; }, 10000));
    QCOMPARE_GE(fixture::loudest(output, from, to), fixture::kAudible);
    sound.setCommand("close");
}

QTEST_GUILESS_MAIN(SoundModuleTest)
#include "tst_soundmodule.moc"
