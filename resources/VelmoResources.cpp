/*
 * Builds the icon anew from its Qt resource on each call.
 */
#include "resources/VelmoResources.h"

#include <QString>

QIcon velmoIcon()
{
    return QIcon(QString::fromLatin1(kVelmoIconPath));
}
