#pragma once

#include "about/Registry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Desktop tools that show system information, tried in this order where there is no registry:
// hardinfo (system profiler), kinfocenter (KDE), gnome-system-monitor (GNOME),
// mate-system-monitor (MATE), xfce4-taskmanager (Xfce).
QStringList defaultSystemTools();

// Registry for systems without one. It holds a single value, the full path of the system
// information program: key kSysInfoPathKey, value kSysInfoPathValue under kHKeyLocalMachine,
// answered with the first of `tools` that `findProgram` finds (by default on the PATH).
// Every other key is missing, as is the value when no tool is found.
class SystemToolRegistry : public RegistryApi
{
public:
    using ProgramFinder = std::function<QString(const QString& name)>;

    explicit SystemToolRegistry(QStringList tools = defaultSystemTools(),
                                ProgramFinder findProgram = {});

    long openKey(quint32 root, const QByteArray& subKey, quint32 access, RegistryKey* key) override;
    long queryValue(RegistryKey key, const QByteArray& name, quint32* type, char* data,
                    quint32* size) override;
    long closeKey(RegistryKey key) override;

private:
    QStringList m_tools;
    ProgramFinder m_findProgram;
};

// The registry of this platform: the system's own on Windows, SystemToolRegistry elsewhere.
std::unique_ptr<RegistryApi> makeSystemRegistry();
