#include "about/RegistryBackends.h"

#include "about/SysInfo.h"

#include <QStandardPaths>

#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Non-zero, so a key variable still at its initial 0 is refused by queryValue and closeKey.
// Nothing is allocated per open, so repeated opens share this number.
constexpr RegistryKey kSysInfoPathHandle = 1;

} // namespace

QStringList defaultSystemTools()
{
    return {QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor"), QStringLiteral("mate-system-monitor"),
            QStringLiteral("xfce4-taskmanager")};
}

SystemToolRegistry::SystemToolRegistry(QStringList tools, ProgramFinder findProgram)
    : m_tools(std::move(tools)), m_findProgram(std::move(findProgram))
{
    // Calling an empty std::function would throw, so the PATH search takes its place here.
    if (!m_findProgram)
        m_findProgram = [](const QString& name) { return QStandardPaths::findExecutable(name); };
}

long SystemToolRegistry::openKey(quint32 root, const QByteArray& subKey, quint32 /*access*/,
                                 RegistryKey* key)
{
    // Registry names are case-insensitive.
    if (root != kHKeyLocalMachine ||
        QString::fromLocal8Bit(subKey).compare(kSysInfoPathKey, Qt::CaseInsensitive) != 0)
        return kRegFileNotFound;
    *key = kSysInfoPathHandle;
    return kRegSuccess;
}

long SystemToolRegistry::queryValue(RegistryKey key, const QByteArray& name, quint32* type,
                                    char* data, quint32* size)
{
    if (key != kSysInfoPathHandle ||
        QString::fromLocal8Bit(name).compare(kSysInfoPathValue, Qt::CaseInsensitive) != 0)
        return kRegFileNotFound;

    QString path;
    // The search runs anew on every query and the first hit wins, so list order is preference.
    for (const QString& tool : m_tools) {
        path = m_findProgram(tool);
        if (!path.isEmpty())
            break;
    }
    // GetKeyValue turns this into false; startSysInfoProgram then tries the folder key, which
    // openKey refuses here.
    if (path.isEmpty())
        return kRegFileNotFound;

    // Stored like a system text value: with its terminating zero.
    const QByteArray bytes = path.toLocal8Bit();
    // "/usr/bin/hardinfo" has 17 bytes, so 18 are needed; GetKeyValue chops the zero again.
    const quint32 needed = quint32(bytes.size()) + 1;
    // *size carries the capacity in and the needed size out, so it must be read before being
    // overwritten.
    const quint32 capacity = *size;
    *type = kRegSz;
    *size = needed;
    if (needed > capacity)
        return kRegMoreData;
    std::memcpy(data, bytes.constData(), bytes.size());
    data[bytes.size()] = '\0';
    return kRegSuccess;
}

long SystemToolRegistry::closeKey(RegistryKey key)
{
    return key == kSysInfoPathHandle ? kRegSuccess : kRegFileNotFound;
}

#ifdef Q_OS_WIN

namespace {

// advapi32 in its single-byte form, so names and texts are in the system code page.
class WindowsRegistry : public RegistryApi
{
public:
    long openKey(quint32 root, const QByteArray& subKey, quint32 access, RegistryKey* key) override
    {
        // Predefined roots are 32-bit values that a 64-bit handle holds sign-extended.
        const HKEY rootKey =
            reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
        // For example, 0x80000002 becomes 0xFFFFFFFF80000002 in a 64-bit build.
        HKEY opened = nullptr;
        const LONG rc = RegOpenKeyExA(rootKey, subKey.constData(), 0, access, &opened);
        if (rc == ERROR_SUCCESS)
            *key = reinterpret_cast<RegistryKey>(opened);
        return rc;
    }

    long queryValue(RegistryKey key, const QByteArray& name, quint32* type, char* data,
                    quint32* size) override
    {
        // DWORD and quint32 are distinct types, so locals receive the results and are copied back,
        // even on failure: with ERROR_MORE_DATA the size tells what is needed.
        DWORD valueType = 0;
        DWORD valueSize = *size;
        const LONG rc = RegQueryValueExA(reinterpret_cast<HKEY>(key), name.constData(), nullptr,
                                         &valueType, reinterpret_cast<LPBYTE>(data), &valueSize);
        *type = valueType;
        *size = valueSize;
        return rc;
    }

    long closeKey(RegistryKey key) override { return RegCloseKey(reinterpret_cast<HKEY>(key)); }
};

} // namespace

std::unique_ptr<RegistryApi> makeSystemRegistry()
{
    return std::make_unique<WindowsRegistry>();
}

#else

std::unique_ptr<RegistryApi> makeSystemRegistry()
{
    return std::make_unique<SystemToolRegistry>();
}

#endif
