#pragma once

#include "about/Registry.h"

#include <QString>

class QWidget;

// Title of the program, caption of its message boxes and of the about box.
inline const QString kAppTitle = QStringLiteral("VELMO");
inline const QString kSysInfoUnavailable =
    QStringLiteral("System Information Is Unavailable At This Time");

// Where StartSysInfo looks for the system information program, both under kHKeyLocalMachine:
// first the program's full path, then the folder that holds MSINFO32.EXE.
inline const QString kSysInfoPathKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
inline const QString kSysInfoPathValue = QStringLiteral("PATH");
inline const QString kSysInfoFolderKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
inline const QString kSysInfoFolderValue = QStringLiteral("MSINFO");
inline const QString kSysInfoProgramName = QStringLiteral("MSINFO32.EXE");

// Size of the buffer a value is read into; larger values are not read.
inline constexpr quint32 kKeyValueBufferSize = 1024;

// Reads value SubKeyRef of key KeyName under KeyRoot. True when it was read: a text value
// (its terminating zero dropped) or a 32-bit number (as unsigned decimal digits) lands in
// KeyVal; a value of any other type leaves KeyVal as it was. False, with KeyVal empty, when
// the key cannot be opened or the value cannot be read (missing, over 1024 bytes). The key is
// always closed again.
bool GetKeyValue(RegistryApi& registry, quint32 KeyRoot, const QString& KeyName,
                 const QString& SubKeyRef, QString& KeyVal);

// What StartSysInfo needs of the desktop besides the registry.
class SysInfoHost
{
public:
    virtual ~SysInfoHost() = default;

    // True when path names an existing normal file (not a folder).
    virtual bool isNormalFile(const QString& path) = 0;
    // Starts path with no arguments as a new process with its own window, without a shell and
    // without waiting for it; false when it could not be started.
    virtual bool startProgram(const QString& path) = 0;
    // Shows text in a modal box captioned title, with only an OK button and no icon; returns
    // when the user has closed it.
    virtual void showMessage(const QString& title, const QString& text) = 0;
};

// The real desktop: QFileInfo, QProcess::startDetached and a QMessageBox over dialogParent.
class DesktopSysInfoHost : public SysInfoHost
{
public:
    explicit DesktopSysInfoHost(QWidget* dialogParent = nullptr) : m_dialogParent(dialogParent) {}

    bool isNormalFile(const QString& path) override;
    bool startProgram(const QString& path) override;
    void showMessage(const QString& title, const QString& text) override;

private:
    QWidget* m_dialogParent;
};

// Starts the system information program found through the registry (its full path, else
// MSINFO32.EXE in the folder given, if that file exists) and returns at once. Any failure on
// the way, a program that does not start included, shows kSysInfoUnavailable instead.
void StartSysInfo(RegistryApi& registry, SysInfoHost& host);
