#include "Form1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Plays nothing until the sound library is linked in.
class NullSound : public SoundControl
{
public:
    void setNotify(bool) override {}
    void setWait(bool) override {}
    void setShareable(bool) override {}
    void setDeviceType(const QString&) override {}
    void setFileName(const QString&) override {}
    void setCommand(const QString&) override {}
};

} // namespace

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

    NullSound sound;
    Form1 window(sound);
    window.show();
    return app.exec();
}
