// velmo's start-up up to its first painted window: the same steps as app/main.cpp (keep them in
// step), then it quits.
#include "app/Form1.h"
#include "app/Translation.h"
#include "media/SoundModuleControl.h"
#include "tools/bench_startup/FirstPaint.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMO"));
    QApplication::setApplicationVersion(QStringLiteral("probe"));

    installItalianTranslation();

    SoundModuleControl sound;
    Form1 window(sound);
    window.show();
    new QuitAfterFirstPaint(window);
    return app.exec();
}
