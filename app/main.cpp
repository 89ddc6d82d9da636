#include "Form1.h"
#include "SoundCue.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMO"));
    QApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));

    // The whole program speaks Italian, Qt's own dialogs included, whatever the user's locale.
    QTranslator qtItalian;
    if (qtItalian.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtItalian);

    SoundCue sound;
    Form1 window(sound);
    window.show();
    return app.exec();
}
