#include "Form1.h"
#include "SoundModuleControl.h"
#include "Translation.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMO"));
    QApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));

    installItalianTranslation();

    SoundModuleControl sound;
    Form1 window(sound);
    window.show();
    return app.exec();
}
