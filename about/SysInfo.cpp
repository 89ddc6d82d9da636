#include "about/SysInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace {

// A 32-bit number as unsigned decimal digits, read little-endian from the value's bytes. The
// bytes may be fewer than four: the reader drops a trailing zero byte, which is a high byte.
QString dwordText(const QByteArray& bytes)
{
    quint32 value = 0;
    for (int i = 0; i < qMin(int(bytes.size()), 4); ++i)
        value |= quint32(quint8(bytes[i])) << (8 * i);
    return QString::number(value);
}

} // namespace

bool GetKeyValue(RegistryApi& registry, quint32 KeyRoot, const QString& KeyName,
                 const QString& SubKeyRef, QString& KeyVal)
{
    RegistryKey key = 0;
    if (registry.openKey(KeyRoot, KeyName.toLocal8Bit(), kKeyAccessReadWrite, &key) !=
        kRegSuccess) {
        KeyVal = QString();
        return false;
    }

    QByteArray buffer(int(kKeyValueBufferSize), '\0');
    quint32 size = kKeyValueBufferSize;
    quint32 type = 0;
    if (registry.queryValue(key, SubKeyRef.toLocal8Bit(), &type, buffer.data(), &size) !=
        kRegSuccess) {
        KeyVal = QString();
        registry.closeKey(key);
        return false;
    }

    // A text's size counts its terminating zero; that zero is not part of the text.
    buffer.truncate(int(qMin(size, kKeyValueBufferSize)));
    if (buffer.endsWith('\0'))
        buffer.chop(1);

    if (type == kRegSz)
        KeyVal = QString::fromLocal8Bit(buffer);
    else if (type == kRegDword)
        KeyVal = dwordText(buffer);

    registry.closeKey(key);
    return true;
}

bool DesktopSysInfoHost::isNormalFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool DesktopSysInfoHost::startProgram(const QString& path)
{
    return !path.isEmpty() && QProcess::startDetached(path, {});
}

void DesktopSysInfoHost::showMessage(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, m_dialogParent);
    box.exec();
}

namespace {

// Steps 2 to 5 of StartSysInfo: true once the program has been started.
bool startSysInfoProgram(RegistryApi& registry, SysInfoHost& host)
{
    QString program;
    if (GetKeyValue(registry, kHKeyLocalMachine, kSysInfoPathKey, kSysInfoPathValue, program))
        return host.startProgram(program);

    QString folder;
    if (!GetKeyValue(registry, kHKeyLocalMachine, kSysInfoFolderKey, kSysInfoFolderValue, folder))
        return false;
    program = folder + QDir::separator() + kSysInfoProgramName;
    return host.isNormalFile(program) && host.startProgram(program);
}

} // namespace

void StartSysInfo(RegistryApi& registry, SysInfoHost& host)
{
    bool started = false;
    // The backends reach into the platform; whatever goes wrong there, a throw included, ends
    // in the one message.
    try {
        started = startSysInfoProgram(registry, host);
    } catch (...) {
        started = false;
    }
    if (!started)
        host.showMessage(kAppTitle, kSysInfoUnavailable);
}
