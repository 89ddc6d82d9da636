/*
 * Loads Qt's "qtbase" texts for a fixed Italian locale and installs them; the application object
 * must exist first, as it owns the translator.
 */
#include "app/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installItalianTranslation()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise the unused translator would stay until the application ends.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
