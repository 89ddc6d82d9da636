#include "app/Form1.h"
#include "media/SoundCue.h"
#include "tests/support/FakeScreen.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

// Plays the sample quizzes in the real window, opening each through Qt's own file dialog, with
// the home folder and every XDG folder in a fresh scratch tree, and with the samples copied into
// it: afterwards, and again once the application is gone, the tree is exactly as it was. Then
// plays a sample sound, with the session's runtime folder and without one: the sound client
// must leave no folder in the tree or in /tmp either.
namespace {

// Every entry below root: its path, its kind, its size, its permissions and, for a file, its
// contents' hash and its modification time.
QStringList snapshot(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString entry = info.filePath().mid(root.size()) + u' ' +
                        (info.isSymLink() ? u'l'
                         : info.isDir()   ? u'd'
                                          : u'f') +
                        u' ' + QString::number(int(info.permissions()), 16);
        if (info.isFile() && !info.isSymLink()) {
            QFile file(info.filePath());
            QCryptographicHash hash(QCryptographicHash::Sha1);
            if (file.open(QIODevice::ReadOnly))
                hash.addData(&file);
            entry += u' ' + QString::number(info.size()) + u' ' +
                     QString::fromLatin1(hash.result().toHex()) + u' ' +
                     QString::number(info.lastModified().toMSecsSinceEpoch());
        }
        entries << entry;
    }
    entries.sort();
    return entries;
}

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString target = to + info.filePath().mid(from.size());
        if (info.isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(info.filePath(), target))
            qFatal("cannot copy %s", qPrintable(info.filePath()));
    }
}

// The entries added ("+ ...") and gone or changed ("- ...") between two snapshots.
QStringList changes(const QStringList& before, const QStringList& after)
{
    QStringList changed;
    for (const QString& entry : after)
        if (!before.contains(entry))
            changed << QStringLiteral("+ ") + entry;
    for (const QString& entry : before)
        if (!after.contains(entry))
            changed << QStringLiteral("- ") + entry;
    return changed;
}

QString g_scratch;
QStringList g_before;

} // namespace

class TestNothingWritten : public QObject
{
    Q_OBJECT
private slots:
    void samplesLeaveNoTrace();
    void playedSoundLeavesNoTrace_data();
    void playedSoundLeavesNoTrace();
};

namespace {

QStringList soundClientFoldersInTmp()
{
    return QDir(QStringLiteral("/tmp"))
        .entryList({QStringLiteral("pulse-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace

void TestNothingWritten::playedSoundLeavesNoTrace_data()
{
    QTest::addColumn<bool>("runtimeFolder"); // XDG_RUNTIME_DIR set, as in a desktop session
    QTest::newRow("session runtime folder") << true;
    QTest::newRow("no runtime folder") << false;
}

void TestNothingWritten::playedSoundLeavesNoTrace()
{
    QFETCH(bool, runtimeFolder);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtimeFolder)
        qunsetenv("XDG_RUNTIME_DIR");
    // Each row finds the environment the program was started with.
    qunsetenv("PULSE_SERVER");
    const QStringList tmpBefore = soundClientFoldersInTmp();
    {
        SoundCue cue;
        cue.setFileName(g_scratch + QStringLiteral("/quiz/Suoni/Campana.WAV"));
        cue.setCommand(QStringLiteral("Open"));
        cue.setCommand(QStringLiteral("Play"));
        cue.setCommand(QStringLiteral("close"));
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    QCOMPARE(changes(g_before, snapshot(g_scratch)), QStringList());
    QCOMPARE(soundClientFoldersInTmp(), tmpBefore);
}

void TestNothingWritten::samplesLeaveNoTrace()
{
    const QString quizFolder = g_scratch + QStringLiteral("/quiz");
    const QStringList samples = QDir(quizFolder).entryList({"*.vlm"}, QDir::Files, QDir::Name);
    QCOMPARE(samples.size(), 3);

    for (const QString& sample : samples) {
        FakeSound sound;
        auto form = std::make_unique<Form1>(sound);
        QStringList messages;
        form->dialogs().setMessageBoxHandler([&](const QString& text) { messages << text; });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        // Qt's own dialog, answered the way a user does: the file chosen, then "Apri".
        int dialogsSeen = 0;
        QTimer answerDialog;
        connect(&answerDialog, &QTimer::timeout, form.get(), [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++dialogsSeen;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            if (!name || !buttons)
                return dialog->reject();
            name->setText(quizFolder + u'/' + sample);
            buttons->button(QDialogButtonBox::Open)->click();
        });
        answerDialog.start(20);
        auto* command1 = form->findChild<QPushButton*>("Command1");
        QTest::mouseClick(command1, Qt::LeftButton);
        answerDialog.stop();
        QCOMPARE(dialogsSeen, 1);
        QCOMPARE(form->player().state().fileName, quizFolder + u'/' + sample);

        // Every question answered with its first option, also inside timed waits.
        auto* cmdOK = form->findChild<QPushButton*>("cmdOK");
        auto* next = form->findChild<QPushButton*>("cmdNewVelmo");
        auto* option1 = form->findChild<QRadioButton*>("Option1");
        const auto answer = [&] {
            if (!cmdOK->isVisible() || !option1->isVisible() || !option1->isEnabled())
                return;
            QTest::mouseClick(option1, Qt::LeftButton, {}, QPoint(8, option1->height() / 2));
            QTest::mouseClick(cmdOK, Qt::LeftButton);
        };
        QTimer answerInWaits;
        connect(&answerInWaits, &QTimer::timeout, form.get(), answer);
        answerInWaits.start(50);
        for (int step = 0; step < 50 && (cmdOK->isVisible() || next->isVisible()); ++step) {
            answer();
            if (next->isVisible())
                QTest::mouseClick(next, Qt::LeftButton);
        }
        answerInWaits.stop();
        QVERIFY2(form->quizScreen().caption(Control::lblVelmo).contains(u"TERMINATE"),
                 qPrintable(sample));
        QCOMPARE(messages, QStringList());
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(changes(g_before, snapshot(g_scratch)), QStringList());
}

int main(int argc, char* argv[])
{
    // The scratch tree is made and its folders named before Qt reads any of them.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        qFatal("no scratch folder");
    g_scratch = scratch.path();
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "/home"},
        {"XDG_CONFIG_HOME", "/home/.config"},
        {"XDG_DATA_HOME", "/home/.local/share"},
        {"XDG_CACHE_HOME", "/home/.cache"},
        {"XDG_STATE_HOME", "/home/.local/state"},
        {"XDG_RUNTIME_DIR", "/runtime"},
    };
    for (const auto& [variable, folder] : folders) {
        const QString path = g_scratch + QLatin1String(folder);
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
    QFile::setPermissions(g_scratch + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    copyTree(QStringLiteral(VELMO_EXAMPLES), g_scratch + QStringLiteral("/quiz"));
    g_before = snapshot(g_scratch);

    int result = 0;
    {
        QApplication app(argc, argv);
        TestNothingWritten test;
        result = QTest::qExec(&test, argc, argv);
    }
    // What is written when the application ends counts too.
    const QStringList changed = changes(g_before, snapshot(g_scratch));
    if (!changed.isEmpty()) {
        std::fprintf(stderr, "FAIL!  : the scratch tree changed after the application ended\n");
        for (const QString& entry : changed)
            std::fprintf(stderr, "   %s\n", qPrintable(entry));
        result = 1;
    }
    return result;
}

#include "tst_nothingwritten.moc"
