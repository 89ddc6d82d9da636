// velmo's start-up up to its first painted window: the same steps as app/main.cpp (keep them in
// step), then it quits.
#include "FirstPaint.h"
#include "Form1.h"
#include "SoundModuleControl.h"
#include "Translation.h"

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
