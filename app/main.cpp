#include "Form1.h"
#include "SoundModuleControl.h"
#include "TimeFactor.h"
#include "Translation.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMO"));
    QApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));

    QString problem;
    const std::optional<double> timeFactor =
        timeFactorFromArguments(QApplication::arguments(), &problem);
    if (!timeFactor) {
        std::fprintf(stderr, "velmo: %s\n", qPrintable(problem));
        return 2;
    }

    installItalianTranslation();

    SoundModuleControl sound;
    Form1 window(sound);
    window.player().setTimeFactor(*timeFactor);
    window.show();
    return app.exec();
}
