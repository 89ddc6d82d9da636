#include "app/CommandLine.h"
#include "app/Form1.h"
#include "app/Translation.h"
#include "media/SoundModuleControl.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Help, version and mistakes are answered before the window system is needed, so they work
    // on a console without a display too; unless Qt's own options may be among the arguments.
    const QStringList rawArguments = commandLineArguments(argc, argv);
    if (const CommandLine early = parseCommandLine(rawArguments);
        early.action != CommandLine::Action::Play && !mayHoldQtOptions(rawArguments))
        return printCommandLineAnswer(early);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMO"));
    QApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));
    // Read again without the options Qt took for itself (-platform, -style, ...): QApplication
    // takes them out of argv, whose bytes name the quiz file.
    const CommandLine command = parseCommandLine(commandLineArguments(argc, argv));
    if (command.action != CommandLine::Action::Play)
        return printCommandLineAnswer(command);

    installItalianTranslation();

    SoundModuleControl sound;
    Form1 window(sound);
    window.setTimeFactor(command.timeFactor);
    window.show();
    if (!command.quizFile.isEmpty())
        window.openAtStart(command.quizFile);
    return app.exec();
}
